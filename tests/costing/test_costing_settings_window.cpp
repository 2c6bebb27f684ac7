/*
 * Drives the costing settings window through its real controls and checks what it shows, what it
 * writes to the Calc settings and which message boxes it raises. Each test builds a fresh Feat,
 * puts stored values and units in place, and then opens the window, which reads them on opening or
 * on activation. Simulated keys and clicks change a control, after which the test compares the
 * control with the stored text; the two may differ, above all in the markup box, where an entry is
 * formatted only when it is finished. Message boxes are recorded in the test context, so a test
 * can check their text and that none appeared. The last test opens the window inside the main
 * window instead, to switch between child windows.
 */
#include "costing/costing_settings_window.h"
#include "fixtures.h"
#include "window_controls.h"
#include "locale_scope.h"
#include "startup/helpers.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Marks a key that has no value at all, so that a test can tell it from a key stored with an empty
// text, such as the one a cleared text box leaves.
const QString kAbsent = QStringLiteral("<absent>");

// Types a text key by key, Cyrillic letters included (keyClicks handles only Latin ones).
void type(QWidget *widget, const QString &text)
{
    // Qt's key code for a letter is the Unicode value of its capital, so "б" is sent with the code
    // of "Б" while the text stays in lower case; an edit box inserts the text, not the code.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// A test's program with its databases open and units whose IDs are not their positions.
struct Feat {
    // Declared before w, and so destroyed after it: the window is built on t.ctx and must be gone
    // before the context is.
    testing::TestContext t;
    std::unique_ptr<costing::CostingSettingsWindow> w;
    // The window's controls, found by their object names once it is open.
    QCheckBox *chkBrutto = nullptr;
    QGroupBox *fraCalc = nullptr;
    QPlainTextEdit *summ100bl = nullptr;
    QPlainTextEdit *DirTit = nullptr;
    QLineEdit *GlobalNac = nullptr;
    QWidget *UpDown1 = nullptr;
    QToolButton *upButton = nullptr;
    QToolButton *downButton = nullptr;
    QCheckBox *chkReCalc = nullptr;
    QComboBox *cEDI = nullptr;

    // With withUnits false the units table is left as openDatabases() made it, for the tests that
    // need it empty or want to drop it.
    explicit Feat(bool withUnits = true)
    {
        t.openDatabases();
        if (withUnits)
            for (auto [id, pref] : {std::pair{1, "кг"}, {2, "г"}, {3, "л"}, {7, "шт"}, {9, "уп"}})
                addUnit(id, QString::fromUtf8(pref));
    }
    // Writes straight to the table, so a window that is already open does not learn of the new
    // unit; unitAddedSinceTheListWasFilled depends on that.
    void addUnit(int id, const QString &pref)
    {
        // The table name is quoted into the statement because SQL cannot bind an identifier; the
        // ID and the designation are bound as values.
        t.exec(1,
               QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (?, ?, 1)")
                   .arg(data::quoteName(t.ctx.paths.tables.tbEDI)),
               {id, pref});
    }
    // Goes past the window: called before open() it sets the starting state, called later it is
    // seen only when the window reads its settings again.
    void calc(const QString &key, const QString &value) { t.settings.setValue(QStringLiteral("Calc"), key, value); }
    // Reads the settings, not the control, so comparing its result with a control's text tests
    // both sides separately.
    QString stored(const QString &key) const { return t.settings.value(QStringLiteral("Calc"), key).value_or(kAbsent); }
    // Opens the window and makes it the active window, as opening it from the main menu does.
    void open()
    {
        w = std::make_unique<costing::CostingSettingsWindow>(t.ctx);
        findControls(*w);
        w->show();
        QApplication::setActiveWindow(w.get());
        // The wait is needed because a widget has keyboard focus only while its window is active,
        // and the tests check hasFocus(). The window also reads the recalculation switch on
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Kept apart from open() so that a window created by the main window can fill the same
    // pointers. In that case w stays null, and only the helpers that do not use w may be called.
    void findControls(QWidget &window)
    {
        using testing::control;
        chkBrutto = control<QCheckBox>(window, "chkBrutto");
        fraCalc = control<QGroupBox>(window, "fraCalc");
        summ100bl = control<QPlainTextEdit>(window, "summ100bl");
        DirTit = control<QPlainTextEdit>(window, "DirTit");
        GlobalNac = control<QLineEdit>(window, "GlobalNac");
        UpDown1 = control<QWidget>(window, "UpDown1");
        upButton = control<QToolButton>(window, "UpDown1Up");
        downButton = control<QToolButton>(window, "UpDown1Down");
        chkReCalc = control<QCheckBox>(window, "chkReCalc");
        cEDI = control<QComboBox>(window, "cEDI");
    }
    // Gives the texts in list order as the combo box holds them, so it shows what the window
    // loaded rather than what the table holds now.
    QStringList units() const
    {
        QStringList out;
        for (int i = 0; i < cEDI->count(); ++i)
            out << cEDI->itemText(i);
        return out;
    }
    // The user picks item `index` of the unit list from the keyboard.
    void chooseUnit(int index)
    {
        cEDI->setFocus();
        // Selects the item before the wanted one, then lets the Down key make the last step,
        // because QComboBox reports a user's choice (activated) for the key but not for
        // setCurrentIndex(). For index 3 it sets 2 and steps to 3; for index 0 it sets -1, no
        // selection, and steps to 0.
        cEDI->setCurrentIndex(index - 1);
        QTest::keyClick(cEDI, Qt::Key_Down);
    }
    void focusMarkup()
    {
        GlobalNac->setFocus();
        QTRY_VERIFY(GlobalNac->hasFocus());
        // Waits for the selection as well as the focus: a key sent before the text is selected
        // would be inserted into the old text instead of replacing it.
        QTRY_COMPARE(GlobalNac->selectedText(), GlobalNac->text());
    }
    // Moves the focus away from the markup box, as leaving it with the mouse or Tab does.
    void leaveMarkup()
    {
        // The text box is only focused, not edited, so a change in the settings after this comes
        // from leaving the markup box.
        summ100bl->setFocus();
        QTRY_VERIFY(summ100bl->hasFocus());
    }
};

} // namespace

// QtTest runs each private slot as a test, except those ending in _data, which supply the rows for
// the test of the same name. Each test makes its own Feat, so no setting or unit carries over from
// one test or row to the next.
class CostingSettingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstOpeningWithNothingStored()
    {
        Feat f;
        f.open();
        QVERIFY(!f.chkBrutto->isChecked());
        QCOMPARE(f.summ100bl->toPlainText(), QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "sale1bl")->toPlainText(),
                 QStringLiteral("Продажная цена одного блюда"));
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "out")->toPlainText(), QStringLiteral("Выход в готовом виде"));
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "ZavTit")->toPlainText(), QStringLiteral("Зав. производством"));
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "EconTit")->toPlainText(),
                 QStringLiteral("Экономист по ценам"));
        QCOMPARE(f.DirTit->toPlainText(), QStringLiteral("УТВЕРЖДАЮ: Директор"));
        // A missing markup counts as zero and is shown with two decimals, like a stored one.
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("0,00"));
        QVERIFY(!f.chkReCalc->isChecked());
        // With recalculation off the unit list is disabled beside the unchecked box, and empty.
        QVERIFY(!f.cEDI->isEnabled());
        QCOMPARE(f.cEDI->count(), 0);
        // Opening stores nothing.
        QVERIFY(f.t.settings.values.isEmpty());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void storedValuesAreShown()
    {
        Feat f;
        // The stored flag is the opposite of the check box, so "False" must open as checked.
        f.calc("boolProcUseInBase", "False");
        f.calc("ZavTit", "Шеф-повар");
        // An empty stored text is not a missing one: the box must stay empty instead of showing
        // its default "Выход в готовом виде".
        f.calc("out", "");
        f.calc("GlobalNac", "12,5");
        f.open();
        QVERIFY(f.chkBrutto->isChecked());
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "ZavTit")->toPlainText(), QStringLiteral("Шеф-повар"));
        QCOMPARE(testing::control<QPlainTextEdit>(*f.w, "out")->toPlainText(), QString());
        // Only the display is formatted; the checks below show that the setting keeps the shorter
        // "12,5".
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("12,50"));
        // Showing the values writes none of them back.
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("12,5"));
        QCOMPARE(f.stored("boolProcUseInBase"), QStringLiteral("False"));
    }

    void layoutNamesLabelsAndTips()
    {
        Feat f;
        f.open();
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Настройки"));
        // These names are more than labels: the tests find the controls by them, and the six text
        // boxes and the markup box use theirs as settings keys, so a renamed box would no longer
        // find its stored value. The name is passed as the message to say which control is
        // missing.
        for (const char *name : {"chkBrutto", "fraCalc", "summ100bl", "sale1bl", "out", "ZavTit", "EconTit", "DirTit",
                                 "GlobalNac", "UpDown1", "chkReCalc", "cEDI"})
            QVERIFY2(f.w->findChild<QWidget *>(QString::fromLatin1(name)), name);
        QCOMPARE(f.chkBrutto->text(), QStringLiteral("Использовать вместо сохранности массу &брутто в базе продуктов"));
        QCOMPARE(f.fraCalc->title(), QStringLiteral("Шаблон калькуляции"));
        QCOMPARE(f.chkReCalc->text(), QStringLiteral("Пересчитывать стоимость"));
        QCOMPARE(f.chkReCalc->toolTip(),
                 QStringLiteral("Пересчитывать стоимость за 1 ед. в калькуляции из базовых единиц"));
        // alignment() also carries the vertical part, which the mask removes before the
        // comparison.
        QCOMPARE(f.GlobalNac->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Each box has its label as buddy, so the access key reaches it.
        const QHash<QString, QString> labels{{"summ100bl", "Строка - '&Общая стоимость 100 блюд':"},
                                             {"sale1bl", "Строка '&Продажная цена 1 блюда':"},
                                             {"out", "Строка - 'В&ыход в готовом виде':"},
                                             {"ZavTit", "Строка - '&Зав. производством':"},
                                             {"EconTit", "Строка - '&Экономист по ценам':"},
                                             {"DirTit", "Строка - '&Директор':"},
                                             {"GlobalNac", "Общая на&ценка"}};
        const QList<QLabel *> all = f.w->findChildren<QLabel *>();
        for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
            // Stays null when no label has this box as its buddy, and the check after the loop
            // then names the box.
            QLabel *label = nullptr;
            for (QLabel *l : all)
                if (l->buddy() && l->buddy()->objectName() == it.key())
                    label = l;
            QVERIFY2(label, qPrintable(it.key()));
            QCOMPARE(label->text(), it.value());
        }
        // The six boxes lie in the frame in their order, one above the other.
        const QList<QPlainTextEdit *> boxes = f.w->textBoxes();
        for (int i = 0; i < boxes.size(); ++i) {
            // y() is measured from the parent, so the comparison with the box before it means
            // something only because both lie in the same frame.
            QCOMPARE(boxes[i]->parentWidget(), f.fraCalc);
            QCOMPARE(boxes[i]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            if (i > 0)
                QVERIFY(boxes[i]->y() > boxes[i - 1]->y());
        }
        QVERIFY(f.fraCalc->y() > f.chkBrutto->y());
        QVERIFY(f.GlobalNac->y() > f.fraCalc->y());
        QVERIFY(f.chkReCalc->y() > f.GlobalNac->y());
        QVERIFY(f.UpDown1->x() > f.GlobalNac->x());
    }

    void accessKeyReachesItsBox()
    {
        Feat f;
        f.open();
        // The focus starts in another box, so the final check can pass only if the access key
        // moved it. The code 0x0426 sent below is the capital "Ц", the letter marked in
        // "на&ценка".
        f.DirTit->setFocus();
        QTRY_VERIFY(f.DirTit->hasFocus());
        // "Общая на&ценка": Alt with the Cyrillic letter moves to the markup box.
        QTest::sendKeyEvent(QTest::Click, f.w.get(), Qt::Key(0x0426), QStringLiteral("ц"), Qt::AltModifier);
        QTRY_VERIFY(f.GlobalNac->hasFocus());
    }

    void bruttoCheckBoxStoresTheOppositeFlag()
    {
        Feat f;
        f.open();
        // Clicks near the left edge, on the box itself: the default point is the middle of the
        // widget, which can lie beyond the end of the text when the layout stretches it.
        QTest::mouseClick(f.chkBrutto, Qt::LeftButton, {}, QPoint(8, f.chkBrutto->height() / 2));
        QVERIFY(f.chkBrutto->isChecked());
        QCOMPARE(f.stored("boolProcUseInBase"), QStringLiteral("False"));
        f.chkBrutto->setFocus();
        // The first change was made with the mouse; this one uses the keyboard, so both ways must
        // store the flag.
        QTest::keyClick(f.chkBrutto, Qt::Key_Space);
        QVERIFY(!f.chkBrutto->isChecked());
        QCOMPARE(f.stored("boolProcUseInBase"), QStringLiteral("True"));
    }

    void textEditsAreStoredUnderTheBoxName_data()
    {
        // Gives one row for each text box; the name serves both to find the box and as the key to
        // look up.
        QTest::addColumn<QString>("name");
        for (const char *name : {"summ100bl", "sale1bl", "out", "ZavTit", "EconTit", "DirTit"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void textEditsAreStoredUnderTheBoxName()
    {
        QFETCH(QString, name);
        Feat f;
        f.open();
        auto *box = f.w->findChild<QPlainTextEdit *>(name);
        QVERIFY(box);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Clearing the box stores an empty text under its key.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // QString() equals an empty text but not kAbsent, so this passes only if the key was
        // really written.
        QCOMPARE(f.stored(name), QString());
        type(box, QStringLiteral("Итого"));
        QCOMPARE(f.stored(name), QStringLiteral("Итого"));
        // No other key was touched.
        QCOMPARE(f.t.settings.values.size(), 1);
    }

    void typedMarkupIsStoredAtEachKeyAndFormattedOnLeaving()
    {
        Feat f;
        f.open();
        f.focusMarkup();
        QTRY_COMPARE(f.GlobalNac->selectedText(), QStringLiteral("0,00")); // the whole text is selected
        QStringList seen;
        // The first key replaces the selected "0,00", so the stored texts start with "1". Reading
        // the setting after each key shows that "12," is stored too, since an unfinished fraction
        // still reads as a number.
        for (QChar c : QStringLiteral("12,5")) {
            QTest::keyClick(f.GlobalNac, c.toLatin1());
            seen << f.stored("GlobalNac");
        }
        QCOMPARE(seen, (QStringList{"1", "12", "12,", "12,5"}));
        f.leaveMarkup();
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("12,50"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("12,50"));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void enterFormatsTheMarkupToo()
    {
        Feat f;
        f.open();
        f.focusMarkup();
        QTest::keyClicks(f.GlobalNac, QStringLiteral("7"));
        // The focus is not moved here, so the formatting and the second write come from the Return
        // key alone.
        QTest::keyClick(f.GlobalNac, Qt::Key_Return);
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("7,00"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("7,00"));
    }

    // The point and the minus are refused because of where they are typed, at the end of "5,00".
    // In an empty box typedMarkupInEachLocale has "12.5" and a leading minus accepted.
    void keysOtherThanDigitsAndCommaHaveNoEffect_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letter") << "a";
        QTest::newRow("Cyrillic letter") << "б";
        QTest::newRow("point") << ".";
        QTest::newRow("minus") << "-";
        QTest::newRow("space") << " ";
    }
    void keysOtherThanDigitsAndCommaHaveNoEffect()
    {
        QFETCH(QString, typed);
        Feat f;
        f.calc("GlobalNac", "5");
        f.open();
        f.focusMarkup();
        // Drops the selection and puts the cursor at the end; otherwise an accepted key would
        // replace the whole text instead of adding to it.
        f.GlobalNac->end(false);
        type(f.GlobalNac, typed);
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("5,00"));
        // Still "5" and not "5,00": neither entering the box nor a refused key writes the setting.
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("5"));
        // Editing keys still work.
        QTest::keyClick(f.GlobalNac, Qt::Key_Backspace);
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("5,0"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("5,0"));
    }

    // Typed key by key into the emptied box, in each locale: what is stored while typing (only texts
    // that read back), what the box and the setting hold after leaving it, and the message if any.
    void typedMarkupInEachLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("typed");
        // Holds one entry for each typed character, refused ones included, so a refused key
        // repeats the entry before it.
        QTest::addColumn<QStringList>("whileTyping");
        QTest::addColumn<double>("value"); // the markup after leaving (5 when refused)
        QTest::addColumn<QString>("message");
        const QString notNumber = QStringLiteral("Общая наценка может быть указана только числом!");
        const QString outOfRange = QStringLiteral("Общая наценка должна быть больше -100% и не больше 1000000%!");
        // Both decimal separators are tried in each locale, since what may be typed does not
        // depend on the locale; only the final form does.
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
            const QByteArray l(loc);
            QTest::addRow("%s 12,5", loc) << l << "12,5" << QStringList{"1", "12", "12,", "12,5"} << 12.5 << "";
            QTest::addRow("%s 12.5", loc) << l << "12.5" << QStringList{"1", "12", "12.", "12.5"} << 12.5 << "";
            // A negative markup is a discount; the half-typed "-" never reaches the settings.
            QTest::addRow("%s -15", loc) << l << "-15" << QStringList{"", "-1", "-15"} << -15.0 << "";
            // The typographic minus is stored as typed and reads as -15; after leaving, the box
            // has the same form as with the plain minus.
            QTest::addRow("%s −15", loc) << l << "−15" << QStringList{"", "−1", "−15"} << -15.0 << "";
            // Spaces and letters are not taken while typing.
            QTest::addRow("%s 1 234,5", loc)
                << l << "1 234,5" << QStringList{"1", "1", "12", "123", "1234", "1234,", "1234,5"} << 1234.5 << "";
            // No key is taken, so the box stays empty, and an empty box becomes a markup of 0 on
            // leaving, without a message.
            QTest::addRow("%s abc", loc) << l << "abc" << QStringList{"", "", ""} << 0.0 << "";
            QTest::addRow("%s empty", loc) << l << "" << QStringList{} << 0.0 << "";
            // The letter is a key like any other letter: not taken (pasted, "1e308" is refused, below).
            QTest::addRow("%s 1e308", loc)
                << l << "1e308" << QStringList{"1", "1", "13", "130", "1308"} << 1308.0 << "";
            // "-10" is within the range and is stored, but the next key makes "-100", which is
            // not, so the setting stays at "-10". Leaving the box then restores 5, the markup from
            // when it was entered, and not the last text stored while typing.
            QTest::addRow("%s -100", loc) << l << "-100" << QStringList{"", "-1", "-10", "-10"} << 5.0 << outOfRange;
            // Unlike an empty box, a lone minus is not taken as 0: it is refused and 5 comes back.
            QTest::addRow("%s minus alone", loc) << l << "−" << QStringList{""} << 5.0 << notNumber;
        }
    }
    void typedMarkupInEachLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, typed);
        QFETCH(QStringList, whileTyping);
        QFETCH(double, value);
        QFETCH(QString, message);
        // Must come before the Feat, so that the window is built and formats its numbers in this
        // locale.
        NORVENA_IN_LOCALE(locale.constData());
        Feat f;
        f.calc("GlobalNac", "5");
        f.open();
        f.focusMarkup();
        // Emptying the box stores an empty text at once, which is why the rows that begin with a
        // minus or a letter expect "" first.
        QTest::keyClick(f.GlobalNac, Qt::Key_Delete); // the whole text was selected
        QStringList seen;
        for (QChar c : typed) {
            type(f.GlobalNac, QString(c));
            seen << f.stored("GlobalNac");
        }
        QCOMPARE(seen, whileTyping);
        f.leaveMarkup();
        QLocale plain; // the locale's own form, without group separators
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // The expected text is built from the number by QLocale, so 1234.5 gives "1234,50" where
        // the decimal sign is a comma and "1234.50" where it is a point.
        const QString shown = plain.toString(value, 'f', 2);
        QCOMPARE(f.GlobalNac->text(), shown);
        QCOMPARE(f.stored("GlobalNac"), shown);
        QCOMPARE(f.t.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Reads the setting back as a number through a function outside the window, so the text
        // left behind must be readable as well as look right.
        QCOMPARE(startup::globalMarkup(f.t.ctx.settings), value);
    }

    // Pasted values too large or not finite are refused with the range.
    void pastedMarkupOutOfRange_data()
    {
        // "1e308" is a finite number far above the limit, 2000000 is twice the limit, and -150
        // lies below the lower bound of -100.
        QTest::addColumn<QString>("pasted");
        QTest::newRow("1e308") << "1e308";
        QTest::newRow("two million") << "2000000";
        QTest::newRow("-150") << "-150";
    }
    void pastedMarkupOutOfRange()
    {
        QFETCH(QString, pasted);
        Feat f;
        f.calc("GlobalNac", "5");
        f.open();
        f.focusMarkup();
        // Replaces the selected text in one step, as a paste does, so the "e" that would be
        // dropped when typed gets into the box.
        f.GlobalNac->insert(pasted);
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("5")); // never stored while in the box
        f.leaveMarkup();
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{QStringLiteral("Общая наценка должна быть больше -100% и не больше 1000000%!")});
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("5,00"));
        // Refusing an entry still writes: the restored markup is stored in its formatted form, so
        // "5" becomes "5,00".
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("5,00"));
    }

    void pastedTextThatIsNotANumberIsRefusedOnLeaving()
    {
        Feat f;
        f.calc("GlobalNac", "5");
        f.open();
        f.focusMarkup();
        f.GlobalNac->insert(QStringLiteral("1,2,3")); // as a paste would
        f.leaveMarkup();
        QCOMPARE(f.t.dialogs.texts(), QStringList{QStringLiteral("Общая наценка может быть указана только числом!")});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        // The markup in force when the box was entered comes back.
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("5,00"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("5,00"));
    }

    void storedMarkupThatIsNotANumber()
    {
        Feat f;
        f.calc("GlobalNac", "много");
        f.open();
        // The bad value is reported once, while the window opens, and does not stop it from
        // opening.
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(f.t.dialogs.last().text, QStringLiteral("Неверное значение настройки Calc\\GlobalNac: \"много\""));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        // Shown as stored; the rest of the window is filled all the same.
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("много"));
        QCOMPARE(f.DirTit->toPlainText(), QStringLiteral("УТВЕРЖДАЮ: Директор"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("много"));
        // Entering and leaving without typing is enough to replace the bad text. There was no
        // valid markup to go back to, so 0 is used and stored.
        f.focusMarkup();
        f.leaveMarkup();
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("0,00"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("0,00"));
    }

    void upDownSteps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up") << "12,5" << true << "13,50";
        QTest::newRow("down") << "12,5" << false << "11,50";
        // The steps stop at 0 and at 10000, a narrower range than typing allows. A step that would
        // pass a limit ends on it: 9999,5 plus 1 gives 10000,00 and not 10000,50.
        QTest::newRow("down at 0") << "0" << false << "0,00";
        QTest::newRow("up at 10000") << "10000" << true << "10000,00";
        QTest::newRow("up to the top") << "9999,5" << true << "10000,00";
        // A missing markup counts as 0, so the first step up gives 1.
        QTest::newRow("from nothing stored") << kAbsent << true << "1,00";
    }
    void upDownSteps()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        Feat f;
        // The key must really be missing for this row; storing kAbsent would put the text
        // "<absent>" into the setting.
        if (start != kAbsent)
            f.calc("GlobalNac", start);
        f.open();
        f.DirTit->setFocus();
        QTRY_VERIFY(f.DirTit->hasFocus());
        QToolButton *button = up ? f.upButton : f.downButton;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.GlobalNac->text(), shown);
        // The result is stored even when the number does not change: "0" stepped down is written
        // back as "0,00".
        QCOMPARE(f.stored("GlobalNac"), shown);
        // The focus moves to the markup box, its text selected.
        QTRY_VERIFY(f.GlobalNac->hasFocus());
        QTRY_COMPARE(f.GlobalNac->selectedText(), shown);
        // Nothing but the markup was stored.
        QCOMPARE(f.t.settings.values.size(), 1);
    }

    void arrowKeysStepTheMarkup()
    {
        Feat f;
        f.calc("GlobalNac", "3");
        f.open();
        f.focusMarkup();
        // The arrow keys step by 1 as the buttons do: 3 goes up to 4 and 5, then down to 4.
        QTest::keyClick(f.GlobalNac, Qt::Key_Up);
        QTest::keyClick(f.GlobalNac, Qt::Key_Up);
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("5,00"));
        QTest::keyClick(f.GlobalNac, Qt::Key_Down);
        QCOMPARE(f.GlobalNac->text(), QStringLiteral("4,00"));
        QCOMPARE(f.stored("GlobalNac"), QStringLiteral("4,00"));
    }

    void checkingRecalcSelectsTheStoredUnitWithoutStoringIt()
    {
        Feat f;
        f.calc("lCodeReCalc", "3");
        f.open();
        // The switch is not stored, so the window opens with it off and the list empty; this click
        // both stores the switch and fills the list from the table.
        QTest::mouseClick(f.chkReCalc, Qt::LeftButton, {}, QPoint(8, f.chkReCalc->height() / 2));
        QVERIFY(f.chkReCalc->isChecked());
        QCOMPARE(f.stored("bReCalcPrice"), QStringLiteral("1"));
        QVERIFY(f.cEDI->isEnabled());
        QCOMPARE(f.units(), (QStringList{"кг", "г", "л", "шт", "уп"}));
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("л"));
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("3"));
        // Selecting the stored unit while filling the list must not count as a choice by the user.
        // The two settings are the unit put in above and the switch.
        QCOMPARE(f.t.settings.values.size(), 2);
    }

    void noStoredUnitSelectsNone()
    {
        Feat f;
        f.open();
        f.chkReCalc->click();
        QCOMPARE(f.cEDI->count(), 5);
        // No unit is preselected: showing "кг" here would suggest a choice that the settings do
        // not hold.
        QCOMPARE(f.cEDI->currentIndex(), -1);
        QCOMPARE(f.stored("lCodeReCalc"), kAbsent);
    }

    void clearingRecalcDisablesTheListAndKeepsIt()
    {
        Feat f;
        f.calc("bReCalcPrice", "1");
        f.calc("lCodeReCalc", "7");
        f.open();
        QVERIFY(f.chkReCalc->isChecked()); // set on activation
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("шт"));
        f.chkReCalc->click();
        QCOMPARE(f.stored("bReCalcPrice"), QStringLiteral("0"));
        QVERIFY(!f.cEDI->isEnabled());
        // The list is filled only when recalculation is turned on, but turning it off disables it
        // without emptying it, and the stored unit stays too.
        QCOMPARE(f.units().size(), 5);
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("шт"));
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("7"));
    }

    void choosingAUnitStoresItsId()
    {
        Feat f;
        // The starting unit differs from both units chosen below, so each comparison proves a new
        // write.
        f.calc("lCodeReCalc", "1");
        f.open();
        f.chkReCalc->click();
        f.chooseUnit(3); // "шт", ID 7
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("шт"));
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("7"));
        f.chooseUnit(4); // "уп", ID 9
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("9"));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void unitAddedSinceTheListWasFilled()
    {
        Feat f;
        f.calc("lCodeReCalc", "2");
        f.open();
        f.chkReCalc->click();
        QCOMPARE(f.cEDI->count(), 5);
        // The table now has six units while the open list still has five, and the next choice must
        // notice it.
        f.addUnit(12, QStringLiteral("бут"));
        f.chooseUnit(0);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        // The "6-5" in the message is the number of units in the table followed by the number in
        // the list.
        QCOMPARE(f.t.dialogs.last().text,
                 QStringLiteral("База ед. измерений была модифицирована!\nПовторите действие\n6-5\r\r\rКод: 0"));
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        // The list is filled again, showing the unit still stored.
        QCOMPARE(f.cEDI->count(), 6);
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("г"));
        // The refused choice was "кг", ID 1; nothing of it may reach the settings.
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("2"));
        // Now the choice can be made.
        f.chooseUnit(5);
        QCOMPARE(f.stored("lCodeReCalc"), QStringLiteral("12"));
    }

    void emptyUnitsTable()
    {
        Feat f(false);
        f.open();
        f.chkReCalc->click();
        QCOMPARE(f.cEDI->count(), 0);
        // With no items there is nothing to step to, so the key must neither store a unit nor
        // raise a message.
        QTest::keyClick(f.cEDI, Qt::Key_Down);
        QCOMPARE(f.stored("lCodeReCalc"), kAbsent);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void missingUnitsTableIsReported()
    {
        Feat f(false);
        // Dropped before the window opens, yet the message is due to the click: with recalculation
        // off, opening does not fill the list.
        f.t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(f.t.ctx.paths.tables.tbEDI)));
        f.open();
        f.chkReCalc->click();
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(f.t.dialogs.last().text, QStringLiteral("В базе нет таблицы \"dt105\""));
        QCOMPARE(f.cEDI->count(), 0);
        // The window goes on working.
        f.chkBrutto->click();
        QCOMPARE(f.stored("boolProcUseInBase"), QStringLiteral("False"));
    }

    void everyActivationRereadsTheRecalcSwitch()
    {
        Feat f;
        // Declared after f, so it is destroyed first, together with its child windows, while the
        // context they use still exists.
        startup::MainWindow main(f.t.ctx);
        main.registerWindow(QStringLiteral("frmFeat"), [](startup::AppContext &ctx, startup::MainWindow &) {
            return new costing::CostingSettingsWindow(ctx);
        });
        main.resize(900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmFeat"));
        auto *w = qobject_cast<costing::CostingSettingsWindow *>(sub->widget());
        QVERIFY(w);
        f.findControls(*w);
        QVERIFY(!f.chkReCalc->isChecked());
        // Opening a second child window takes activation away from the first, so that showing the
        // first again counts as an activation.
        QMdiSubWindow *other = main.showWindow(QStringLiteral("frmPostavshiki")); // any other child window
        QCOMPARE(main.mdiArea()->activeSubWindow(), other);

        // Changed in the settings while the window is open but not active, so only its next
        // activation can pick the values up.
        f.calc("bReCalcPrice", "1");
        f.calc("lCodeReCalc", "9");
        main.showWindow(QStringLiteral("frmFeat"));
        // The name refers to the window already open: it is activated again rather than created a
        // second time, and the pointers found above stay valid.
        QCOMPARE(main.mdiArea()->activeSubWindow(), sub);
        QVERIFY(f.chkReCalc->isChecked());
        QCOMPARE(f.cEDI->currentText(), QStringLiteral("уп"));

        // Unchanged on the next activation: the list is not filled again.
        f.cEDI->clear();
        main.showWindow(QStringLiteral("frmPostavshiki"));
        main.showWindow(QStringLiteral("frmFeat"));
        QCOMPARE(f.cEDI->count(), 0);

        f.calc("bReCalcPrice", "0");
        main.showWindow(QStringLiteral("frmPostavshiki"));
        main.showWindow(QStringLiteral("frmFeat"));
        QVERIFY(!f.chkReCalc->isChecked());
        QVERIFY(!f.cEDI->isEnabled());
        QCOMPARE(f.stored("bReCalcPrice"), QStringLiteral("0"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// here, after the class.
NORVENA_TEST(CostingSettingsWindowTest)
#include "test_costing_settings_window.moc"
