#pragma once
// What the controllers of the three grids of the product window (price list, markup rules, processing
// variants) share in the window: the view and its delegate, the popup, the column widths in the window's
// settings and the popup look.
#include "platform/settings_keys.h"
#include "products/product_grid.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace platform {
class EntryDelegate;
} // namespace platform

namespace startup {
class AppContext;
}

namespace products {

class ProductGridView;

// What the markup rules and processing variants grids share: the card they belong to, the view, its
// delegate and its popup, and the user's input reaching them (the right button or the context-menu key,
// the Delete and Backspace keys, the popup's commands), each through the action guard.
class GridController : public QObject {
public:
    QMenu *popup() const { return m_popup; }

protected:
    GridController(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view, QWidget *parent);
    // Builds the popup (a child of the window) with the window's popup look.
    void makePopup(const QString &objectName);
    // A command of the popup (caption, status tip), run through the action guard.
    QAction *addCommand(const QString &caption, const QString &tip, std::function<void()> run);

    virtual void openPopup(const QPoint &globalPos) = 0;
    virtual void deleteKeyPressed() = 0;

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    QWidget *m_window;
    ProductGridView *m_view;
    platform::EntryDelegate *m_delegate;
    QMenu *m_popup = nullptr;
};

// Runs a write of a row the window shows (writeShownRow); when another copy changed or deleted the row
// meanwhile, that is said and `reload` shows the rows as they are stored. False then.
bool storeShownRow(const startup::AppContext &ctx, const std::function<void()> &write,
                   const std::function<void()> &reload);

// A number of the window's section of the settings; the default when it is missing or not a number.
int storedNumber(const startup::AppContext &ctx, platform::settings::Place place, int defaultValue);
// Gives the view's columns the widths `widths` (numbered from 1) stored last, the columns' own by default,
// and hides the columns that do not show.
void setUpColumns(const startup::AppContext &ctx, ProductGridView *view, const QList<GridColumn> &columns,
                  const platform::settings::Key &widths);
// Stores the width the user gives a column of the view, under `widths` numbered from 1.
void keepColumnWidths(startup::AppContext &ctx, ProductGridView *view, const platform::settings::Key &widths);

// Office XP look and gradient highlight of a popup, as the window's section of the settings holds them.
void applyPopupLook(startup::AppContext &ctx, QMenu *popup);

} // namespace products
