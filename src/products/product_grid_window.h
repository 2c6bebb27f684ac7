#pragma once
// What the three grids of the product window (price list, markup rules, processing variants) share: the
// card they belong to, the number entry, the popup look and the box for a refused entry.
#include "platform/settings_keys.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QLineEdit;
class QPoint;
class QWidget;

namespace platform {
class EditableGrid;
class PopupMenu;
} // namespace platform

namespace startup {
class AppContext;
}

namespace products {

inline const QString kNoAssociation = QStringLiteral("Для данной функции нет ассоциаций");
inline const QString kEnterNumber = QStringLiteral("Введите число, например 120 или 45,50");

// The product card a grid shows the rows of.
class ProductGridHost {
public:
    // The code of the product shown; 0 when none.
    virtual qint32 currentCode() const = 0;
    // The product shown is the cursor's current record again; false (reported) when it is gone.
    virtual bool holdProduct() = 0;
    // Another copy changed or deleted the product shown: the card and the grids show it as it is now.
    virtual void showProductAgain() = 0;

protected:
    ~ProductGridHost() = default;
};

// What the markup rules and processing variants grids share: the card they belong to, the grid and its
// popup, and the user's input reaching them (editing a cell, the right button or the context-menu key, the
// Delete and Backspace keys, the popup's items), each through the action guard.
class GridController : public QObject {
public:
    platform::PopupMenu *popup() const { return m_popup; }

protected:
    GridController(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid, QWidget *parent);
    // Builds the popup (a child of the window): the items (caption, status tip) numbered from 1 in order,
    // the window's popup look.
    void makePopup(const QString &objectName, const QList<std::pair<QString, QString>> &items);

    virtual void editRequested(int row, int column) = 0;
    virtual void editEnded(int row, int column, const QString &text) = 0;
    virtual void openPopup(const QPoint &globalPos) = 0;
    virtual void popupClicked(int item) = 0;
    virtual void deleteKeyPressed() = 0;

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    QWidget *m_window;
    platform::EditableGrid *m_grid;
    platform::PopupMenu *m_popup = nullptr;
};

// A column of a grid: its key, header, default width in pixels and whether it shows.
struct GridColumn {
    const char *key;
    QString header;
    int width;
    bool visible;
};

// A number of the window's section of the settings; the default when it is missing or not a number.
int storedNumber(startup::AppContext &ctx, platform::settings::Place place, int defaultValue);
// Adds the columns, each as wide as `widths` (numbered from 1) stored it last.
void addGridColumns(startup::AppContext &ctx, platform::EditableGrid *grid, const QList<GridColumn> &columns,
                    const platform::settings::Key &widths);
// Stores the width the user gave a column of the grid, under `widths` numbered from 1.
void keepColumnWidths(startup::AppContext &ctx, platform::EditableGrid *grid, const platform::settings::Key &widths);

// Office XP look and gradient highlight of a popup, as the window's section of the settings holds them.
void applyPopupLook(startup::AppContext &ctx, platform::PopupMenu *popup);

// Runs a write of a row the window shows. When another copy changed or deleted the row since it was read
// (EngineError kRowChanged), or held it longer than the busy timeout (kDatabaseBusy), that is said and
// `reload` shows the rows as they are stored; false then. Other errors go on to the caller.
bool writeShownRow(startup::AppContext &ctx, const std::function<void()> &write, const std::function<void()> &reload);

// Shows the box for a refused entry; the entry stays in the editor for correcting.
void badEntry(startup::AppContext &ctx, const QString &text, platform::EditableGrid *grid, QLineEdit *editor, int row,
              int column, const QString &allowed, const QString &title);

} // namespace products
