#pragma once
// What the three grids of the product window (price list, markup rules, processing variants) share
// below the widgets: the card they belong to, the write of a row they show, their columns and how their
// numbers read and are typed.
#include "platform/numbers.h"
#include "startup/problem.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

inline const QString kProductsCaption = QStringLiteral("Продукты");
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

// A column of a grid: its key (given by the model as ColumnKeyRole of the heading), heading, default
// width in twips and whether it shows.
struct GridColumn {
    const char *key;
    QString header;
    int width;
    bool visible;
};
inline constexpr int ColumnKeyRole = Qt::UserRole + 1;

// Runs a write of a row the window shows. When another copy changed or deleted the row since it was read
// (EngineError kRowChanged), or held it longer than the busy timeout (kDatabaseBusy), nothing is written and
// the problem that says so comes back (a warning in a box of that title); the window shows it and the rows as
// they are stored. Other errors go on to the caller.
std::optional<startup::Problem> writeShownRow(const std::function<void()> &write,
                                              const QString &title = kProductsCaption);

// Runs a step of an edit that a grid model takes from its view, which has no one to hand an exception to:
// one that ends the step comes back as the problem that says so, as the action guard would show it (none
// for data::ReportedError, whose box the registry has shown, and startup::SettingsNotWritten, which the
// settings store reports itself). The models hand their problems to the window (problemsMet).
startup::Problems editStep(const std::function<void()> &step);

// A number as a grid shows it, in the user's format: at least two decimals and as many more as its first
// six significant digits need, so that a stored 0.0045 reads "0,0045", 12.345 "12,345" and 34.5 "34,50";
// empty for none.
QString shownNumber(std::optional<double> value);
// A number the user typed, as the grid shows it until the rows are read again: all its digits, and at least two
// decimals, so that it stands even beside the others ("34,5" shows "34,50", "12,3456" stays).
QString typedNumberShown(double value);
// A stored number as an editor offers it: as shown when that reads back as exactly the value, else the
// shortest text that does; empty for none.
QString editedNumber(std::optional<double> value);
// What a model's setData got for a number: a number, or a text as the user typed it (parseUserNumber).
platform::UserNumber enteredNumber(const QVariant &value);

} // namespace products
