#include "locale_scope.h"
#include "platform/calendar_language.h"
#include "platform/dialogs.h"
#include "platform/keyboard_layout.h"
#include "platform/layout_mnemonics.h"
#include "platform/qt_dialogs.h"
#include "test_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <functional>

namespace {

// Runs `act` on the modal box once it is up (the box blocks the caller until then).
void whenModal(const std::function<void(QWidget *)> &act)
{
    if (QWidget *w = QApplication::activeModalWidget())
        act(w);
    else
        QTimer::singleShot(10, [act] { whenModal(act); });
}

// The message box «Меню не сохранено. Сохранить?» as the program asks it, answered by one key.
platform::Button answerByKey(int key, Qt::KeyboardModifiers modifiers)
{
    platform::QtDialogs dialogs;
    QTimer::singleShot(0, [key, modifiers] {
        whenModal([key, modifiers](QWidget *box) {
            // As a window manager gives the new box the keyboard.
            QApplication::setActiveWindow(box);
            QWidget *focus = QApplication::focusWidget();
            const QString text = QString(QChar(char16_t(key))).toLower();
            QTest::sendKeyEvent(QTest::Click, focus && box->isAncestorOf(focus) ? focus : box, Qt::Key(key), text,
                                modifiers);
            // A key that no button took leaves the box open; Escape then answers Отмена.
            QTimer::singleShot(300, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        });
    });
    return dialogs.message(QStringLiteral("Меню не сохранено. Сохранить?"), platform::kAppTitle,
                           platform::Icon::Question, platform::Buttons::YesNoCancel, platform::Button::Yes);
}

} // namespace

// Access keys typed while the Latin layout of us,ru is active: the key that carries the Russian letter acts as
// that letter wherever the Latin one is nobody's access key.
class LayoutMnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_translator = platform::installRussianQtTexts();
        platform::installLayoutMnemonics();
        platform::installRussianCalendars();
    }
    void cleanupTestCase() { delete m_translator; }

    void russianLetterOnTheKey_data()
    {
        QTest::addColumn<int>("latinKey");
        QTest::addColumn<uint>("scanCode");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Y: Н") << int(Qt::Key_Y) << 29u << "Н";
        QTest::newRow("L: Д") << int(Qt::Key_L) << 46u << "Д";
        QTest::newRow("J: О") << int(Qt::Key_J) << 44u << "О";
        QTest::newRow("Q: Й") << int(Qt::Key_Q) << 24u << "Й";
        QTest::newRow(", : Б") << int(Qt::Key_Comma) << 59u << "Б";
        QTest::newRow(". : Ю") << int(Qt::Key_Period) << 60u << "Ю";
        QTest::newRow("; : Ж") << int(Qt::Key_Semicolon) << 47u << "Ж";
        QTest::newRow("' : Э") << int(Qt::Key_Apostrophe) << 48u << "Э";
        QTest::newRow("[ : Х") << int(Qt::Key_BracketLeft) << 34u << "Х";
        QTest::newRow("` : Ё") << int(Qt::Key_QuoteLeft) << 49u << "Ё";
    }
    void russianLetterOnTheKey()
    {
        QFETCH(int, latinKey);
        QFETCH(uint, scanCode);
        QFETCH(QString, letter);
        QCOMPARE(platform::russianLetterOnLatinKey(latinKey), int(letter.at(0).unicode()));
        QCOMPARE(platform::russianLetterOnScanCode(scanCode), int(letter.at(0).unicode()));
        QKeyEvent event(QEvent::KeyPress, latinKey, Qt::AltModifier);
        QCOMPARE(platform::russianLetterOf(event), int(letter.at(0).unicode()));
    }
    void noLetterOnOtherKeys()
    {
        QCOMPARE(platform::russianLetterOnLatinKey(Qt::Key_1), 0);
        QCOMPARE(platform::russianLetterOnLatinKey(Qt::Key_F1), 0);
        QCOMPARE(platform::russianLetterOnLatinKey(0x41d), 0); // Н itself: the Russian layout is active
        QCOMPARE(platform::russianLetterOnScanCode(10), 0);    // the key of 1
        QCOMPARE(platform::russianLetterOnScanCode(0), 0);
    }

    // «Меню не сохранено. Сохранить?» answered from the Latin layout: Alt+Н is Alt and the key Y.
    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<platform::Button>("answer");
        QTest::newRow("Alt+Y: Нет") << int(Qt::Key_Y) << Qt::KeyboardModifiers(Qt::AltModifier) << platform::Button::No;
        QTest::newRow("Alt+L: Да") << int(Qt::Key_L) << Qt::KeyboardModifiers(Qt::AltModifier) << platform::Button::Yes;
        QTest::newRow("Y alone: Нет") << int(Qt::Key_Y) << Qt::KeyboardModifiers() << platform::Button::No;
        QTest::newRow("Alt+Н itself: Нет") << 0x41d << Qt::KeyboardModifiers(Qt::AltModifier) << platform::Button::No;
        // A key of no button's letter does nothing.
        QTest::newRow("Alt+X: nothing") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier)
                                        << platform::Button::Cancel;
    }
    void messageBoxButtons()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(platform::Button, answer);
        QCOMPARE(answerByKey(key, modifiers), answer);
    }

    // A label's letter gives the focus to its field, a button's presses it; a Latin letter that is an access
    // key keeps its own meaning.
    void labelsAndButtonsOfAWindow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("&Дата"), &window);
        auto *date = new QLineEdit(&window);
        label->setBuddy(date);
        auto *load = new QPushButton(QStringLiteral("Загру&зить меню"), &window);
        auto *latin = new QPushButton(QStringLiteral("&PDF"), &window);
        auto *other = new QLineEdit(&window);
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(date), static_cast<QWidget *>(load),
                           static_cast<QWidget *>(latin), static_cast<QWidget *>(other)})
            layout->addWidget(w);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QSignalSpy loaded(load, &QPushButton::clicked);
        QSignalSpy pdf(latin, &QPushButton::clicked);
        QTest::keyClick(other, Qt::Key_L, Qt::AltModifier); // Д
        QCOMPARE(QApplication::focusWidget(), date);
        QTest::keyClick(date, Qt::Key_P, Qt::AltModifier); // «&PDF» itself, not З
        QTRY_COMPARE(pdf.size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(pdf.size(), 2);
        QCOMPARE(loaded.size(), 0);
        // The letter on P is З in the Russian layout, and «&PDF» takes P; «Загру&зить» answers Alt+З itself.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x417), QStringLiteral("з"),
                            Qt::AltModifier);
        QTRY_COMPARE(loaded.size(), 1);
        // A disabled button is nobody's key.
        latin->setEnabled(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(pdf.size(), 2);
    }

    // In a multiple-document window the active child's letters come before the menu bar's: Alt+Б on the key
    // «,» goes to «&Блюда» of the child, a letter the child does not use opens the menu bar's menu, and in an
    // open menu the letter alone picks its item.
    void childBeforeMenuBarAndMenuItems()
    {
        QMainWindow main;
        auto *mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        QMenu *bases = main.menuBar()->addMenu(QStringLiteral("&Базы"));
        QAction *products = bases->addAction(QStringLiteral("&Продукты"));
        QMenu *help = main.menuBar()->addMenu(QStringLiteral("С&правка"));
        QAction *guide = help->addAction(QStringLiteral("&Руководство"));
        auto *child = new QWidget;
        auto *childLayout = new QVBoxLayout(child);
        auto *dishesLabel = new QLabel(QStringLiteral("&Блюда"), child);
        auto *dishes = new QLineEdit(child);
        dishesLabel->setBuddy(dishes);
        auto *other = new QLineEdit(child);
        childLayout->addWidget(dishesLabel);
        childLayout->addWidget(dishes);
        childLayout->addWidget(other);
        QMdiSubWindow *sub = mdi->addSubWindow(child);
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        sub->show();
        mdi->setActiveSubWindow(sub);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Comma, Qt::AltModifier); // Б
        QCOMPARE(QApplication::focusWidget(), dishes);
        QVERIFY(!bases->isVisible());

        QSignalSpy opened(guide, &QAction::triggered);
        QTest::keyClick(dishes, Qt::Key_G, Qt::AltModifier); // П: С&правка
        QTRY_VERIFY(help->isVisible());
        QTest::keyClick(help, Qt::Key_H); // Р: &Руководство
        QTRY_COMPARE(opened.size(), 1);
        QSignalSpy chosen(products, &QAction::triggered);
        QCOMPARE(chosen.size(), 0);
    }

    // The calendar of a date box names the months and week days in Russian under any locale.
    void calendarInRussian_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
        QTest::newRow("en_US.UTF-8") << QByteArray("en_US.UTF-8");
        QTest::newRow("ru_RU.UTF-8") << QByteArray("ru_RU.UTF-8");
    }
    void calendarInRussian()
    {
        QFETCH(QByteArray, locale);
        testing::LocaleScope scope(locale.constData());
        QVERIFY(scope.ok());
        QDateEdit edit;
        edit.setCalendarPopup(true);
        edit.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit.setDate(QDate(2027, 1, 3));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QCalendarWidget *calendar = edit.calendarWidget();
        QVERIFY(calendar);
        calendar->ensurePolished();
        QCOMPARE(calendar->locale().language(), QLocale::Russian);
        auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("январь"));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        // The date box itself keeps its form.
        QCOMPARE(edit.text(), QStringLiteral("03.01.2027"));
    }

private:
    QTranslator *m_translator = nullptr;
};

NORVENA_TEST(LayoutMnemonicsTest)
#include "test_layout_mnemonics.moc"
