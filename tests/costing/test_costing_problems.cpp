// The costing core shows nothing: what the user is to be told comes back with the result, as problems, and
// the front end shows them (here: the menu window's commands).
#include "costing/costing_card.h"
#include "costing/menu_export.h"
#include "costing/menu_window_commands.h"
#include "costing/price_correction.h"
#include "costing_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::Fixture;
using costingtest::kDate;
using startup::Problem;

class CostingProblemsTest : public QObject {
    Q_OBJECT

private slots:
    // Each command's failure is a problem of its result; no box is shown until the front end shows it.
    void missingTemplatesAreProblemsOfTheResult()
    {
        Fixture f;
        f.addBorsch(1);
        f.removeTemplate(QStringLiteral("calc.xltx"));
        f.removeTemplate(QStringLiteral("menucalc.xltx"));

        const WrittenWorkbooks cards = exportCostingCards(f.ctx, 1, 0, kDate);
        QCOMPARE(cards.count, 0);
        QCOMPARE(cards.problems,
                 (startup::Problems{Problem::report(QStringLiteral("Нет шаблона калькуляции"),
                                                    QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc"))}));
        const WrittenWorkbooks menus = exportMenu(f.ctx, kDate);
        QCOMPARE(menus.count, 0);
        QCOMPARE(menus.problems,
                 (startup::Problems{Problem::report(QStringLiteral("Нет шаблона меню"), QStringLiteral("frmMenu"),
                                                    QStringLiteral("Preview_Menu"))}));
        QVERIFY(f.dialogs.boxes.isEmpty());

        // The menu window's command shows them as the error report.
        const menu::MenuCommands commands = menuWindowCommands();
        commands.exportMenu(f.ctx, kDate, QString());
        QCOMPARE(f.dialogs.texts(), QStringList{errReport(QStringLiteral("Нет шаблона меню"), QStringLiteral("frmMenu"),
                                                          QStringLiteral("Preview_Menu"))});
        QCOMPARE(f.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(f.dialogs.last().icon, platform::Icon::Critical);
    }

    // A setting the cards cannot use is one warning for the whole command, however many cards it makes.
    void aSettingIsOneWarningPerCommand()
    {
        Fixture f;
        f.addBorsch(1);
        f.addBorsch(1);
        f.setCalc(QStringLiteral("dKoefNorm"), QStringLiteral("много"));
        const WrittenWorkbooks cards = exportAllCostingCards(f.ctx, kDate);
        QCOMPARE(cards.count, 2);
        QCOMPARE(cards.problems.size(), 1);
        QCOMPARE(cards.problems[0].kind, Problem::Kind::Warning);
        QVERIFY2(cards.problems[0].text.startsWith(QStringLiteral("Неверное значение настройки Calc\\dKoefNorm")),
                 qPrintable(cards.problems[0].text));
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(f.written().size(), 2);
    }

    // The price correction's question and answer: asked by the window, never by the core.
    void priceCorrectionAsksThroughTheWindow()
    {
        Fixture f;
        f.addDish(1, QStringLiteral("Суп"), {{QStringLiteral("Вода"), 0.3, 20}, {QStringLiteral("Мясо"), 0.1, 30}}, 10);
        const PriceQuestion q = priceQuestion(f.ctx.menu, 1, 1);
        QCOMPARE(q.correction.result, CorrectionResult::Asking);
        QCOMPARE(q.prompt, QStringLiteral("Введите стоимость готового изделия:"));
        QCOMPARE(q.title, QStringLiteral("Корректировка цены"));
        QCOMPARE(q.defaultAnswer, QStringLiteral("55,00"));
        QCOMPARE(q.cost, 50.0);

        const Correction letters = applyTypedPrice(f.ctx.menu, 1, 1, q.cost, QStringLiteral("сорок"));
        QCOMPARE(letters.result, CorrectionResult::NotANumber);
        QCOMPARE(letters.problems,
                 (startup::Problems{Problem::report(QStringLiteral("Цена может быть указана только числом!"))}));
        const Correction done = applyTypedPrice(f.ctx.menu, 1, 1, q.cost, QStringLiteral("45"));
        QCOMPARE(done.result, CorrectionResult::Changed);
        QVERIFY(done.problems.isEmpty());
        QCOMPARE(f.ctx.menu.variant(1).dishes[0].extraMarkup, -10.0);
        // The dish gone meanwhile: nothing changes, nothing to say.
        QCOMPARE(applyTypedPrice(f.ctx.menu, 1, 7, q.cost, QStringLiteral("45")).result, CorrectionResult::NotFound);

        const PriceQuestion none = priceQuestion(f.ctx.menu, 2, 1);
        QCOMPARE(none.correction.result, CorrectionResult::NotFound);
        QCOMPARE(none.correction.problems,
                 (startup::Problems{Problem::report(QStringLiteral("Рецептура не обнаружена в массиве!"))}));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // Every kind of problem becomes the box it stands for.
    void problemsShowAsTheirBoxes()
    {
        platform::RecordingDialogs dialogs;
        startup::showProblems(
            dialogs,
            {Problem::error(QStringLiteral("ошибка")), Problem::warning(QStringLiteral("внимание")),
             Problem::information(QStringLiteral("сведения"), kCorrectionTitle),
             Problem::note(QStringLiteral("заметка")),
             Problem::report(QStringLiteral("отчёт"), QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc"), 3)});
        QCOMPARE(dialogs.boxes.size(), 5);
        const QList<platform::Icon> icons{platform::Icon::Critical, platform::Icon::Warning,
                                          platform::Icon::Information, platform::Icon::None, platform::Icon::Critical};
        const QStringList titles{platform::kAppTitle, platform::kAppTitle, kCorrectionTitle, platform::kAppTitle,
                                 QStringLiteral("Норвена")};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(dialogs.boxes[i].icon, icons[i]);
            QCOMPARE(dialogs.boxes[i].title, titles[i]);
            QCOMPARE(dialogs.boxes[i].buttons, platform::Buttons::Ok);
        }
        QCOMPARE(dialogs.boxes[4].text, QStringLiteral("отчёт\rfrmMenu\rPreview_Calc\rКод: 3"));
    }
};

NORVENA_TEST(CostingProblemsTest)
#include "test_costing_problems.moc"
