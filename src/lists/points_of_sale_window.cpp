/*
 * Sets up the shared list window with the texts and the row model for points of sale, and hands
 * that model back under its own type.
 */
#include "lists/points_of_sale_window.h"

#include "lists/points_of_sale_model.h"

namespace lists {

namespace {
ListWindowTexts pointsOfSaleTexts()
{
    return {QStringLiteral("Точки реализации"), QStringLiteral("lReal"), QStringLiteral("Точки реализации"),
            QStringLiteral("Меню"), QStringLiteral("точка реализации")};
}
} // namespace

PointsOfSaleWindow::PointsOfSaleWindow(startup::AppContext &ctx, QWidget *parent)
    : ListWindow(ctx, pointsOfSaleTexts(), new PointsOfSaleModel(ctx), parent)
{
    setObjectName(QStringLiteral("fReal"));
}

PointsOfSaleModel *PointsOfSaleWindow::points() const
{
    // The constructor gives ListWindow a PointsOfSaleModel, which is what this unchecked cast
    // relies on.
    return static_cast<PointsOfSaleModel *>(model());
}

} // namespace lists
