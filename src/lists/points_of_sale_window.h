#pragma once
// "Точки реализации": the points of sale, added, renamed and deleted in place (object name "fReal").
#include "lists/list_window.h"

namespace lists {

class PointsOfSaleModel;

class PointsOfSaleWindow : public ListWindow {
    Q_OBJECT
public:
    explicit PointsOfSaleWindow(startup::AppContext &ctx, QWidget *parent = nullptr);

    PointsOfSaleModel *points() const;
};

} // namespace lists
