/*
 * Connects the menu window's command hooks to the costing functions and presents their results
 * through the context's dialogs and status bar. menuWindowCommands fills the hooks; the ones for
 * «PDF» and for the price correction lead to the two functions below it, which need more than one
 * step.
 */
#include "costing/menu_window_commands.h"

#include "costing/costing_card.h"
#include "costing/export_pdf.h"
#include "costing/menu_export.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

namespace costing {

menu::MenuCommands menuWindowCommands()
{
    menu::MenuCommands commands;
    commands.exportMenu = [](startup::AppContext &c, const QDate &date, const QString &pointOfSale) {
        startup::showProblems(c.dialogs, exportMenu(c, date, pointOfSale).problems);
    };
    commands.costingOfSelection = [](startup::AppContext &c, int variant, int dishId, const QDate &date) {
        writeCostingCards(c, variant, dishId, date);
    };
    commands.costingOfAll = [](startup::AppContext &c, const QDate &date) { writeAllCostingCards(c, date); };
    // True only when the markup was really set; a cancelled or refused correction gives false.
    commands.correctPrice = [](startup::AppContext &c, int variant, int dishId) {
        return correctPrice(c, variant, dishId) == CorrectionResult::Changed;
    };
    commands.asPdf = [](startup::AppContext &c, const std::function<void()> &command) { printAsPdf(c, command); };
    return commands;
}

void printAsPdf(startup::AppContext &ctx, const std::function<void()> &command)
{
    // Printing goes on in the background, so the callback may run after this function has
    // returned. It holds ctx by reference, which must live until then, and brings its own guard.
    const QStringList printing = exportAsPdf(ctx, command, [&ctx](const PdfExport &outcome) {
        startup::guarded(ctx.dialogs, [&] {
            // The last PDF is preferred, then the first workbook when no PDF came out, then no
            // path.
            const QString shown = !outcome.pdfs.isEmpty()        ? outcome.pdfs.last()
                                  : !outcome.workbooks.isEmpty() ? outcome.workbooks.first()
                                                                 : QString();
            ctx.showStatus(pdfDoneText(outcome), shown);
            startup::showProblems(ctx.dialogs, outcome.problems);
        });
    });
    if (!printing.isEmpty())
        ctx.showStatus(pdfProgressText(printing.size()), QString());
}

CorrectionResult correctPrice(startup::AppContext &ctx, int variant, int dishId)
{
    const PriceQuestion question = priceQuestion(ctx.menu, variant, dishId);
    // Any result but Asking is final, so the user is told why and no input box opens.
    if (question.correction.result != CorrectionResult::Asking) {
        startup::showProblems(ctx.dialogs, question.correction.problems);
        return question.correction.result;
    }
    const std::optional<QString> answer = ctx.dialogs.input(question.prompt, question.title, question.defaultAnswer);
    if (!answer)
        return CorrectionResult::Cancelled;
    // The input box ran the event loop: the dish is looked up again rather than trusted to be where it was.
    const Correction done = applyTypedPrice(ctx.menu, variant, dishId, question.cost, *answer);
    // The markup was worked out from question.cost, the cost behind the default answer.
    startup::showProblems(ctx.dialogs, done.problems);
    return done.result;
}

} // namespace costing
