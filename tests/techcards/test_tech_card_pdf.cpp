// A technological card printed to PDF as the «PDF» entries print it: the PDF beside its workbook, its pages
// holding the dish's name, the card's headings and its nutrition figures.
#include "costing/export_pdf.h"
#include "platform/office_pdf.h"
#include "recipes/dish_texts.h"
#include "techcards/tech_card.h"
#include "techcards_fixture.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <optional>

using namespace techcards;
using techtest::Fixture;
using techtest::kDate;

namespace {

QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Texts on a PDF page are spaced as they are drawn: compared without the spaces.
QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

class TechCardPdfTest : public QObject {
    Q_OBJECT

private slots:
    void aTtkInPdf()
    {
        if (platform::findLibreOffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-calc-nogui");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed: scripts/setup.sh installs poppler-utils");
        Fixture f;
        f.threeProducts();
        f.settings.setValue(QStringLiteral("User"), QStringLiteral("Name_Org"), QStringLiteral("ООО «Вкусный двор»"));
        f.addDishBase(techtest::kSbornik, QStringLiteral("bl_sb"));
        recipes::DishTexts texts;
        texts.technology = QStringLiteral("Свеклу отваривают.");
        recipes::storeTexts(f.ctx, QStringLiteral("bl_sb"), QStringLiteral("Гуляш со свеклой"), texts);
        f.addDish();

        int written = 0;
        std::optional<costing::PdfExport> outcome;
        costing::exportAsPdf(
            f.ctx, [&] { written = f.shown([&] { return exportTechCards(f.ctx, CardKind::Ttk, 1, 1, kDate); }); },
            [&](const costing::PdfExport &done) { outcome = done; });
        // LibreOffice prints in a worker thread; the outcome comes back through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 180000);
        const costing::PdfExport &pdf = *outcome;
        QCOMPARE(written, 1);
        QVERIFY2(pdf.problems.isEmpty(), qPrintable(pdf.problems.value(0).text));
        QCOMPARE(pdf.pdfs.size(), 1);
        const QFileInfo file(pdf.pdfs[0]);
        QCOMPARE(file.fileName(), QStringLiteral("ТТК Гуляш со свеклой 22.12.2026.pdf"));
        QCOMPARE(file.absolutePath(), f.outputFolder());
        QVERIFY(QFileInfo::exists(f.outputFolder() + QStringLiteral("/ТТК Гуляш со свеклой 22.12.2026.xlsx")));

        const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf.pdfs[0]});
        const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() >= 1, qPrintable(info));
        const QString text = squeezed(popplerOutput(QStringLiteral("pdftotext"), {pdf.pdfs[0], QStringLiteral("-")}));
        for (const QString &shown :
             {QStringLiteral("ТЕХНИКО-ТЕХНОЛОГИЧЕСКАЯ КАРТА № 412"), QStringLiteral("Гуляш со свеклой"),
              QStringLiteral("ООО «Вкусный двор»"), QStringLiteral("4. Рецептура"),
              QStringLiteral("Свеклу отваривают."), QStringLiteral("8. Пищевая и энергетическая ценность"),
              QStringLiteral("Говядина 1 категории")})
            QVERIFY2(text.contains(squeezed(shown)), qPrintable(shown + QStringLiteral(" not in ") + text));
        // The protein of one portion, as the cell's format shows it: 11.092 with one decimal.
        QVERIFY2(text.contains(QStringLiteral("11,1")) || text.contains(QStringLiteral("11.1")), qPrintable(text));
    }
};

NORVENA_TEST(TechCardPdfTest)

#include "test_tech_card_pdf.moc"
