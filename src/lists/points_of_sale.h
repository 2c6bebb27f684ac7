#pragma once
// The points of sale: the rows of the points-of-sale table (connection 1) in stored order. Every change is
// written to the database at once, to the row it was read from.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace startup {
class AppContext;
}

namespace lists {

// Shown for a point of sale whose name is null.
inline const QString kNoName = QStringLiteral("(без имени)");
// A point of sale the list shows that is no longer in the table.
inline const QString kPointOfSaleGone = QStringLiteral("Точка реализации отсутствует в базе. Откройте список заново.");

// One row of the points-of-sale table as it was read.
struct PointOfSale {
    QVariant id;       // `ID`, assigned by the database; null only in a table that does not assign it
    QVariant name;     // `l1`, may be null
    int position = -1; // the row's place in stored order when it was read, from 0; -1 when not known

    // The name as lists show it: kNoName for a null name.
    QString shownName() const { return name.isNull() ? kNoName : name.toString(); }
};

class PointsOfSale {
public:
    explicit PointsOfSale(startup::AppContext &ctx) : m_ctx(ctx) {}

    // Selects connection 1 and opens the whole points-of-sale table ("SELECT * FROM" it, stored order).
    // A missing table throws data::EngineError naming it.
    void openTable();
    // Every row in stored order.
    QList<PointOfSale> rows();
    // The names in stored order, as lists show them (kNoName for a null name).
    QStringList names();
    // Writes `l1` of that point of sale and nothing else. The row is the one at its position when that
    // still holds its ID, else the row with its ID; none of them throws data::EngineError kPointOfSaleGone.
    void rename(const PointOfSale &point, const QString &name);
    // Deletes that point of sale (found as rename finds it); markup rules and stored menus that refer to
    // it stay.
    void remove(const PointOfSale &point);
    // Adds a row with that name and gives it as stored, with the ID the database assigned (its position is
    // not known here).
    PointOfSale add(const QString &name);

private:
    // Makes the point of sale's row the current record of connection 1.
    void goTo(const PointOfSale &point);

    startup::AppContext &m_ctx;
};

} // namespace lists
