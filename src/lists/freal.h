#pragma once
// fReal "Точки реализации": the points of sale, added, renamed and deleted in place.
#include "lists/list_window.h"
#include "lists/points_of_sale.h"

namespace lists {

class fReal : public ListWindow {
    Q_OBJECT
public:
    explicit fReal(startup::AppContext &ctx, QWidget *parent = nullptr);

protected:
    void addItem() override;
    void deleteItem() override;
    void renameItem() override;

private:
    void load();

    PointsOfSale m_points;
};

} // namespace lists
