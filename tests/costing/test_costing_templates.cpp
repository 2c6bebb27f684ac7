// The costing template of an export command: read once for all the cards of the command, read again when
// it changes on the way, and a template part past the size limit said to be too large.
#include "costing/costing_card.h"
#include "costing_fixture.h"
#include "test_runner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <zip.h>

#include <cstring>

using namespace costing;
using costingtest::Fixture;
using costingtest::kDate;
using platform::xlsx::Workbook;

namespace {

// The bytes of a part made on the fly as a head, a unit repeated and a tail, so that a part of hundreds of
// megabytes never has to be held in memory.
struct GeneratedPart {
    QByteArray head, unit, tail;
    qint64 units = 0;
    qint64 at = 0;

    qint64 size() const { return head.size() + units * unit.size() + tail.size(); }

    zip_int64_t read(char *out, zip_uint64_t length)
    {
        zip_uint64_t done = 0;
        const qint64 body = units * unit.size();
        while (done < length && at < size()) {
            const QByteArray *piece;
            qint64 offset;
            if (at < head.size()) {
                piece = &head;
                offset = at;
            } else if (at < head.size() + body) {
                piece = &unit;
                offset = (at - head.size()) % unit.size();
            } else {
                piece = &tail;
                offset = at - head.size() - body;
            }
            const qint64 n = std::min<qint64>(piece->size() - offset, qint64(length - done));
            std::memcpy(out + done, piece->constData() + offset, size_t(n));
            done += zip_uint64_t(n);
            at += n;
        }
        return zip_int64_t(done);
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        auto *self = static_cast<GeneratedPart *>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            self->at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return self->read(static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(self->size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    }
};

// The built costing template with its shared strings grown past `bytes`: every other part as it is.
bool writeTemplateWithHugeSharedStrings(const QString &target, qint64 bytes)
{
    int err = 0;
    zip_t *from = zip_open(QFile::encodeName(costingtest::builtTemplate(QStringLiteral("calc.xltx"))).constData(),
                           ZIP_RDONLY, &err);
    zip_t *to = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!from || !to)
        return false;
    GeneratedPart sst;
    sst.head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    sst.unit = QStringLiteral("<si><t>Строка справочника</t></si>").toUtf8();
    sst.tail = "</sst>";
    sst.units = bytes / sst.unit.size() + 1;
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(from, 0); ++i) {
        const char *name = zip_get_name(from, zip_uint64_t(i), 0);
        const bool strings = std::strcmp(name, "xl/sharedStrings.xml") == 0;
        zip_source_t *s = strings ? zip_source_function(to, &GeneratedPart::callback, &sst)
                                  : zip_source_zip(to, from, zip_uint64_t(i), 0, 0, -1);
        const zip_int64_t idx = s ? zip_file_add(to, name, s, ZIP_FL_ENC_UTF_8) : -1;
        ok = idx >= 0;
        if (ok && strings)
            zip_set_file_compression(to, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    ok = ok && zip_close(to) == 0;
    if (!ok)
        zip_discard(to);
    zip_discard(from);
    return ok;
}

void touchLater(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(file));
}

} // namespace

class CostingTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    // A template whose parts unpack to more than a template may take: the export says it is too large,
    // naming the file and the part, and writes nothing. The template is read once for all the cards.
    void tooLargeTemplateIsSaidToBeTooLarge()
    {
        Fixture f;
        const QString calc = f.templatesFolder() + QStringLiteral("/calc.xltx");
        QVERIFY(writeTemplateWithHugeSharedStrings(calc, qint64(512) * 1024 * 1024));
        QVERIFY(QFileInfo(calc).size() < 16 * 1024 * 1024); // made small on disk: it only unpacks large
        f.addBorsch(1);
        f.addBorsch(2);

        QCOMPARE(writeAllCostingCards(f.ctx, kDate), 0);
        const QString expected = QStringLiteral("Шаблон слишком велик: %1 — часть xl/sharedStrings.xml больше 512 МБ "
                                                "вместе с предыдущими частями")
                                     .arg(QDir::toNativeSeparators(calc));
        QCOMPARE(f.dialogs.boxes.size(), 2); // once per card, as for every template failure
        for (const auto &box : f.dialogs.boxes) {
            QCOMPARE(box.text, expected);
            QVERIFY(!box.text.contains(QStringLiteral("испорчена")));
            QCOMPARE(box.icon, platform::Icon::Critical);
            QCOMPARE(box.title, platform::kAppTitle);
        }
        QVERIFY(f.written().isEmpty());
        QVERIFY(!QFileInfo::exists(f.outputFolder()) || QDir(f.outputFolder()).isEmpty());

        CostingRun run(f.ctx);
        QVERIFY(!exportCostingCard(run, 1, kDate, 0, QString()));
        QVERIFY(!exportCostingCard(run, 2, kDate, 0, QString()));
        QCOMPARE(run.templates.reads(), 1);
    }

    // One command reads the template once; every card is its own workbook all the same.
    void templateReadOnceForTheCardsOfACommand()
    {
        Fixture f;
        const int borsch = f.addBorsch(1);
        const int shchi = f.addDish(1, QStringLiteral("Щи"), {{QStringLiteral("Капуста"), 0.1, 9}});
        const int kasha = f.addDish(2, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 4}}, 10);
        CostingRun run(f.ctx);
        QVERIFY(exportCostingCard(run, borsch, kDate, 0, QString()));
        QVERIFY(exportCostingCard(run, shchi, kDate, 0, QString()));
        QVERIFY(exportCostingCard(run, kasha, kDate, 10, QString()));
        QCOMPARE(run.templates.reads(), 1);
        QCOMPARE(run.problems.size(), 0);
        QCOMPARE(f.written().size(), 3);

        const Workbook first = f.writtenWorkbook(0);
        const Workbook second = f.writtenWorkbook(1);
        const Workbook third = f.writtenWorkbook(2);
        QCOMPARE(first.cell("F4").text, QStringLiteral("Борщ"));
        QCOMPARE(first.cell("B10").text, QStringLiteral("Говядина"));
        QCOMPARE(second.cell("F4").text, QStringLiteral("Щи"));
        QCOMPARE(second.cell("B8").text, QStringLiteral("Капуста"));
        QCOMPARE(second.cell("B10").type, platform::xlsx::CellType::Empty);
        QCOMPARE(third.cell("F4").text, QStringLiteral("Каша"));
        QCOMPARE(third.cell("L8").number, 400.0);
        // The template's own headings are in every card.
        for (const Workbook *wb : {&first, &second, &third})
            QCOMPARE(wb->cell("B7").text, QStringLiteral("Наименование продукта"));
    }

    // A template replaced while a command runs is read again for the cards after it.
    void templateChangedDuringACommandIsReadAgain()
    {
        Fixture f;
        const int borsch = f.addBorsch(1);
        const int shchi = f.addDish(1, QStringLiteral("Щи"), {{QStringLiteral("Капуста"), 0.1, 9}});
        CostingRun run(f.ctx);
        QVERIFY(exportCostingCard(run, borsch, kDate, 0, QString()));

        const QString calc = f.templatesFolder() + QStringLiteral("/calc.xltx");
        Workbook changed = Workbook::open(calc);
        changed.setText("B7", QStringLiteral("Продукт"));
        changed.save(calc);
        touchLater(calc);
        QVERIFY(exportCostingCard(run, shchi, kDate, 0, QString()));
        QCOMPARE(run.templates.reads(), 2);
        QCOMPARE(f.writtenWorkbook(0).cell("B7").text, QStringLiteral("Наименование продукта"));
        QCOMPARE(f.writtenWorkbook(1).cell("B7").text, QStringLiteral("Продукт"));
        QCOMPARE(f.writtenWorkbook(1).cell("F4").text, QStringLiteral("Щи"));
    }
};

NORVENA_TEST(CostingTemplatesTest)
#include "test_costing_templates.moc"
