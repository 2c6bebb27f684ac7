/*
 * Takes the products of a menu requirement off the stock. The requirement is turned into issue
 * lines, an earlier issue with the same date, point of sale and variant is looked for, and only
 * then are the lines posted and the result told.
 */
#include "deliveries/menu_issue.h"

#include "deliveries/stock_documents.h"
#include "platform/dialogs.h"
#include "startup/app_context.h"

namespace deliveries {

QString issuedMessage(const costing::RequirementIssue &issue, int products)
{
    return QStringLiteral("Меню на %1 для \"%2\" (%3) списано со склада, продуктов: %4")
        .arg(issue.date.toString(QStringLiteral("dd.MM.yyyy")), issue.pointOfSale, issue.variantName)
        .arg(products);
}

void issueRequirement(startup::AppContext &ctx, qint32 pointOfSale, const costing::RequirementIssue &issue)
{
    const QString title = costing::RequirementDialog::title();
    QList<IssueLine> lines = issueOf(issue.requirement);
    // Lines of 0 are dropped first, so they are neither posted nor counted in the closing message.
    lines.removeIf([](const IssueLine &l) { return l.quantity == 0; });
    if (lines.isEmpty()) {
        ctx.dialogs.message(QStringLiteral("В требовании нет продуктов базы с количеством больше 0: списывать нечего"),
                            title, platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    // The question comes before postIssue, so any answer but Yes leaves the earlier issue as it
    // was.
    if (hasIssue(ctx, issue.date, pointOfSale, issue.variant) &&
        ctx.dialogs.message(replaceIssueQuestion(issue.date, issue.pointOfSale, issue.variantName), title,
                            platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    postIssue(ctx, issue.date, pointOfSale, issue.variant, lines);
    ctx.dialogs.message(issuedMessage(issue, int(lines.size())), title, platform::Icon::Information,
                        platform::Buttons::Ok);
}

} // namespace deliveries
