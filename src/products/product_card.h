#pragma once
// The product cursor behind the product card: connection 2's current record on the products table.
// Browsing, storing the names, adding, deleting and the seasonal flag. No widgets here.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

// Notes connection 2's current record (the product shown) as the card read it: the values its writes
// overwrite, compared by writeShownProduct.
void noteProductShown(startup::AppContext &ctx);
// Runs a write of connection 2's current record in one write transaction: first the row as it is now
// must be as the card read it, else EngineError kRowChanged (another copy changed or deleted it) and
// nothing is written; afterwards the row as written is what the next write compares with. `deletes`: the
// write deletes the row, which is read no more.
void writeShownProduct(startup::AppContext &ctx, const std::function<void()> &write, bool deletes = false);

// The current record as the card shows it.
struct ProductRecord {
    qint32 code = 0;
    QString fullName;  // Имя2, empty for null
    QString shortName; // Имя
    bool seasonal = false;
};

// Where the cursor stands, 1-based; position 0 when there is no current record.
struct CursorPlace {
    int position = 0;
    int count = 0;
    bool atFirst() const { return position <= 1; }
    bool atLast() const { return position <= 0 || position >= count; }
};

class ProductCursor {
public:
    explicit ProductCursor(startup::AppContext &ctx) : m_ctx(ctx) {}

    // Opens the whole products table on connection 2 and stands on the first product.
    void open();
    // The current record, nullopt when there is none.
    std::optional<ProductRecord> current();
    CursorPlace place();

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    // Stands on the product at that position (1-based) of the whole table.
    void goTo(int position);

    // Makes the product with that code the current record again when something else has moved the
    // cursor meanwhile (the menu composition reopens and searches it). False when no product has it.
    bool hold(qint32 code);
    // Finds the product by code on the whole table; false when there is none.
    bool find(qint32 code);

    // Writes both names into the current record (an empty full name is stored as null). This and the
    // other writes of the current record throw EngineError kRowChanged, writing nothing, when another
    // copy changed or deleted it since the card read it (writeShownProduct).
    void storeNames(const QString &shortName, const QString &fullName);
    // Adds a product with the largest code + 1 (1 in an empty table) and Out 100, makes it current
    // and returns its code.
    qint32 addProduct(const QString &shortName, const QString &fullName);
    // Deletes the current record and stands on the first product when it was the first, else on the
    // one before it; on none when it was the only one.
    void deleteCurrent();
    // l72 = 1 or 0 on the current record.
    void setSeasonal(bool seasonal);

    // Takes the cursor's current record as the product shown (after the picker has moved it).
    void adopt() { remember(); }
    // After another copy changed or deleted the product shown: reads the products table again and stands
    // on it, or, when it is gone, on the product now at its place (the last one past the end).
    void reread();

private:
    void select();
    void remember();

    startup::AppContext &m_ctx;
    // What the cursor looked like after this window last moved it, to notice that someone else moved it.
    qint32 m_code = 0;
    int m_position = 0;
    int m_count = 0;
};

} // namespace products
