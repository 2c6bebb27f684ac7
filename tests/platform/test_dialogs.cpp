/*
 * Drives the real Qt message and input boxes from within the thread that opens them. A call that
 * shows a box does not return until the box closes, so each test first queues an action; it runs
 * inside the box's event loop, copies what is shown into the test's variables and closes the box.
 * Then the blocked call returns and the checks run. The Russian Qt texts are installed before the
 * first box opens, because the tests find and compare buttons by their Russian captions.
 */
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "test_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>

namespace {
// Runs `act` on the modal box once it is up, looking again every 10 ms. Each look is a timer of its own
// holding a copy of `act`, so nothing keeps itself alive after the box has been handled.
void actWhenModal(const std::function<void(QWidget *)> &act)
{
    if (QWidget *w = QApplication::activeModalWidget())
        act(w);
    else
        QTimer::singleShot(10, [act] { actWhenModal(act); });
}

// Runs `act` on the modal box as soon as it is up (the box blocks the caller until then).
void onModal(std::function<void(QWidget *)> act)
{
    // The timer fires only when events are processed, which the box's own loop does, so this has
    // to be called before the blocking call. The action must close the box, or that call never
    // returns.
    QTimer::singleShot(0, [act = std::move(act)] { actWhenModal(act); });
}

// Captions come without the access key mark and sorted, so the result does not depend on the
// button order of the desktop style. Expects a box that contains a QDialogButtonBox.
QStringList buttonTexts(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->findChild<QDialogButtonBox *>()->buttons())
        texts << b->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

// Compares the whole caption, leaving out the access key mark; gives null when no button has it.
QAbstractButton *buttonWithText(QWidget *box, const QString &text)
{
    for (QAbstractButton *b : box->findChild<QDialogButtonBox *>()->buttons())
        if (b->text().remove(QLatin1Char('&')) == text)
            return b;
    return nullptr;
}
// What a message box showed, read as it comes up; `answer` then closes it.
struct ShownBox {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// `shown` is held by reference and must outlive the blocking call that follows; `answer` is copied
// into the action.
void readMessageBox(ShownBox &shown, std::function<void(QMessageBox *)> answer)
{
    onModal([&shown, answer](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // Any other kind of modal is closed unread, so the test goes on and fails on the empty
        // fields instead of hanging. The comma with void() gives this return the same type as the
        // lambda's normal end.
        if (!box)
            return w->close(), void();
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = buttonTexts(box);
        // Last, because the answer closes the box that was just read.
        answer(box);
    });
}
} // namespace

// The real boxes the program shows: Russian standard buttons, the caller's title, icon and lines.
class QtDialogsTest : public QObject {
    Q_OBJECT
    QTranslator *m_translator = nullptr;

private slots:
    void initTestCase()
    {
        m_translator = platform::installRussianQtTexts();
        // A failure here makes Qt Test skip the test slots, which would otherwise look for
        // captions that are not there.
        QVERIFY2(m_translator, "qtbase_ru is not installed (qt6-translations-l10n)");
    }
    void cleanupTestCase()
    {
        // The translator belongs to this class, so it is taken out of the application and then
        // deleted.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }

    void questionBox()
    {
        platform::QtDialogs qtDialogs;
        platform::Dialogs &dialogs = qtDialogs;
        ShownBox shown;
        readMessageBox(shown, [](QMessageBox *box) { buttonWithText(box, QStringLiteral("Нет"))->click(); });
        const platform::Button answer =
            dialogs.message(QStringLiteral("Удалить - 'Столовая' ?"), QStringLiteral("Калькуляция"),
                            platform::Icon::Question, platform::Buttons::YesNo);
        QCOMPARE(answer, platform::Button::No);
        QCOMPARE(shown.title, QStringLiteral("Калькуляция"));
        QCOMPARE(shown.text, QStringLiteral("Удалить - 'Столовая' ?"));
        QCOMPARE(shown.icon, QMessageBox::Question);
        QCOMPARE(shown.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    }

    // The error report's lines are separated by carriage returns; the box shows them as lines.
    void errorReportShowsFourLines()
    {
        platform::QtDialogs qtDialogs;
        platform::Dialogs &dialogs = qtDialogs;
        ShownBox shown;
        // Return presses the default button, here OK, the only one.
        readMessageBox(shown, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        platform::reportError(dialogs, QStringLiteral("Нет полного комплекта баз"), QStringLiteral("Start_UP"),
                             QStringLiteral("Main"), 0);
        // The call passes no title or icon: reportError supplies both, and puts "Код: " before the
        // number.
        QCOMPARE(shown.title, QStringLiteral("Норвена"));
        QCOMPARE(shown.text, QStringLiteral("Нет полного комплекта баз\nStart_UP\nMain\nКод: 0"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QStringList{QStringLiteral("OK")});
    }

    void escapeOnYesNoIsNo()
    {
        platform::QtDialogs qtDialogs;
        platform::Dialogs &dialogs = qtDialogs;
        // The box has no Cancel button, so Escape has to count as No.
        onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(dialogs.message(QStringLiteral("Программа уже запущена! Продолжить загрузку дополнительной копии?"),
                                 QStringLiteral("Ошибка"), platform::Icon::Critical, platform::Buttons::YesNo),
                 platform::Button::No);
    }

    void inputBoxAnswers()
    {
        platform::QtDialogs qtDialogs;
        platform::Dialogs &dialogs = qtDialogs;
        QString title, prompt, shown;
        QStringList buttons;
        // Capturing by reference works because input() returns only after the box has closed,
        // while these locals still exist.
        onModal([&](QWidget *w) {
            auto *box = qobject_cast<QInputDialog *>(w);
            if (!box)
                return w->close(), void();
            title = box->windowTitle();
            prompt = box->labelText();
            // Read before setText below replaces the suggested text.
            shown = box->textValue();
            buttons = buttonTexts(box);
            box->findChild<QLineEdit *>()->setText(QStringLiteral("Буфет"));
            QTest::keyClick(box->findChild<QLineEdit *>(), Qt::Key_Return);
        });
        const auto answer = dialogs.input(QStringLiteral("Введите наименование:"), QStringLiteral("Меню"),
                                          QStringLiteral("точка реализации"));
        QCOMPARE(answer, std::optional<QString>(QStringLiteral("Буфет")));
        QCOMPARE(title, QStringLiteral("Меню"));
        QCOMPARE(prompt, QStringLiteral("Введите наименование:"));
        QCOMPARE(shown, QStringLiteral("точка реализации"));
        // Sorted by code point, Latin "OK" comes before Cyrillic "Отмена".
        QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
    }

    void inputBoxCancelled()
    {
        platform::QtDialogs qtDialogs;
        platform::Dialogs &dialogs = qtDialogs;
        onModal([](QWidget *w) { buttonWithText(w, QStringLiteral("Отмена"))->click(); });
        // Cancelling gives no value at all, not the suggested text that stood in the field.
        QCOMPARE(dialogs.input(QStringLiteral("Введите новое название:"), QStringLiteral("Меню"),
                               QStringLiteral("Основное меню")),
                 std::nullopt);
    }
};

NORVENA_TEST(QtDialogsTest)
#include "test_dialogs.moc"
