// The settings window says in the status bar what it has just stored, and only what the store took.
#include "costing/costing_settings_window.h"
#include "data/connection_registry.h"
#include "fixtures.h"
#include "window_controls.h"
#include "test_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

// Drives the costing settings window with simulated clicks and key presses and compares the text
// it passes to showStatus with the expected sentence. StatusFeat opens the test databases, fills
// the units table, hooks showStatus to a list and then builds and shows the window. The first test
// changes one control after another and reads the newest list entry after a change. The second
// makes the settings refuse writes and expects the list to stay empty.
struct StatusFeat {
    testing::TestContext t;
    QStringList statuses;
    // Declared after t and statuses, so it is destroyed before the context it was built on and the
    // list its messages go to.
    std::unique_ptr<costing::CostingSettingsWindow> w;

    StatusFeat()
    {
        t.openDatabases();
        t.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'г', 1)")
                      .arg(data::quoteName(t.ctx.paths.tables.tbEDI)));
        t.ctx.showStatus = [this](const QString &text, const QString &) { statuses << text; };
        w = std::make_unique<costing::CostingSettingsWindow>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    template <class T> T *control(const char *name) { return testing::control<T>(*w, name); }
    QString last() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// Types a text key by key, Cyrillic letters included.
void type(QWidget *widget, const QString &text)
{
    // Qt numbers letter keys by their upper-case code, while the text argument keeps the real
    // case: "а" is sent as the key of "А" with the text "а".
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

class SettingsStatusTest : public QObject {
    Q_OBJECT

private slots:
    void eachChangeIsTold()
    {
        StatusFeat f;
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        QCOMPARE(f.statuses, QStringList()); // opening stores nothing and says nothing

        QTest::mouseClick(f.control<QCheckBox>("chkBrutto"), Qt::LeftButton);
        QCOMPARE(f.last(), QStringLiteral("Настройка сохранена: «Использовать вместо сохранности массу "
                                          "брутто в базе продуктов» — да"));

        auto *dirTit = f.control<QPlainTextEdit>("DirTit");
        dirTit->setFocus();
        // The letter has to go to the end: "Директор" plus "а" gives the expected "Директора".
        dirTit->moveCursor(QTextCursor::End);
        type(dirTit, QStringLiteral("а"));
        QCOMPARE(f.last(), QStringLiteral("Настройка сохранена: «Строка - 'Директор'» — «УТВЕРЖДАЮ: Директора»"));

        auto *markup = f.control<QLineEdit>("GlobalNac");
        markup->setFocus();
        markup->selectAll();
        type(markup, QStringLiteral("12,5"));
        QCOMPARE(f.last(), QStringLiteral("Настройка сохранена: «Общая наценка» — «12,5»"));

        QTest::mouseClick(f.control<QCheckBox>("chkReCalc"), Qt::LeftButton);
        QCOMPARE(f.last(), QStringLiteral("Настройка сохранена: «Пересчитывать стоимость» — да"));
        auto *units = f.control<QComboBox>("cEDI");
        units->setFocus();
        units->setCurrentIndex(0);
        // Starting from index 0, one Down reaches «г», and the stored value expected below is 2,
        // its ID in the inserted rows.
        QTest::keyClick(units, Qt::Key_Down);
        QCOMPARE(f.last(), QStringLiteral("Настройка сохранена: «Пересчитывать стоимость» в «г»"));
        QCOMPARE(f.t.settings.value(QStringLiteral("Calc"), QStringLiteral("lCodeReCalc")).value_or(QString()),
                 QStringLiteral("2"));
        QCOMPARE(f.t.dialogs.texts(), QStringList());
    }

    // A settings file that cannot be written: its message, and no word of a setting stored.
    void nothingToldOfAWriteRefused()
    {
        StatusFeat f;
        // Set after the window is built, so it is the write caused by the click that is refused.
        f.t.settings.readOnly = true;
        QTest::mouseClick(f.control<QCheckBox>("chkBrutto"), Qt::LeftButton);
        QCOMPARE(f.statuses, QStringList());
    }
};

NORVENA_TEST(SettingsStatusTest)
#include "test_settings_status.moc"
