#pragma once
// The points-of-sale list: rows of the points-of-sale table in stored order; list item k (from 0) is the
// row at position k + 1 of "SELECT * FROM" the table. Every change is written to the database at once.
#include <QString>
#include <QStringList>

namespace startup {
class AppContext;
}

namespace lists {

// Shown for a point of sale whose name is null.
inline const QString kNoName = QStringLiteral("(без имени)");

class PointsOfSale {
public:
    explicit PointsOfSale(startup::AppContext &ctx) : m_ctx(ctx) {}

    // Selects connection 1 and opens the whole points-of-sale table. Called before every read or change.
    void Activate_Base();
    // The names in stored order, kNoName for a null name.
    QStringList names();
    // Writes the name of the row at position index + 1.
    void rename(int index, const QString &name);
    // Deletes the row at position index + 1; markup rules and stored menus that refer to it stay.
    void remove(int index);
    // Adds a row with that name; the database assigns its ID.
    void add(const QString &name);

private:
    void goToRow(int index);

    startup::AppContext &m_ctx;
};

} // namespace lists
