#pragma once
// The lines of a delivery note as a table model: product, quantity, unit, price per unit, sum, VAT rate.
// Every edit is written to the note at once (a draft is kept as typed) and shown only once written; a
// typed number that cannot be stored is refused with a message and changes nothing. Typing a price works
// out the sum, typing a sum works out the price, a quantity changes the sum.
#include "deliveries/delivery_notes.h"

#include <QAbstractTableModel>
#include <functional>

namespace deliveries {

class NoteLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Product, Quantity, UnitColumn, Price, Sum, Vat, ColumnCount };
    // The product code or unit ID of a cell (Product and UnitColumn), for editors.
    static constexpr int KeyRole = Qt::UserRole + 1;

    NoteLinesModel(startup::AppContext &ctx, QObject *parent = nullptr);

    // The note shown (its lines, read from the base) and the units and product names it uses.
    void setNote(const Note &note);
    void setUnits(const QList<Unit> &units);
    void setProductName(qint32 code, const QString &name);
    QString productName(qint32 code) const { return m_names.value(code); }
    const QList<Unit> &unitList() const { return m_units; }
    // The stored note the lines belong to; called before the first line is added to a new note.
    std::function<qint64()> noteId;
    void setNoteId(qint64 id) { m_note = id; }
    // The window's: shows a typed value that cannot be stored, and runs a write showing what stopped it
    // (false then). The model shows nothing itself.
    std::function<void(const QString &)> refuse;
    std::function<bool(const std::function<void()> &)> run;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    const QList<NoteLine> &lines() const { return m_lines; }
    double total() const;
    double vatTotal() const;

    // Adds an empty line (written at once); its row, or -1 when it could not be written (shown).
    int appendLine();
    // Removes a line (written at once); false when it could not be (shown).
    bool removeLineAt(int row);
    // Writes a product into a line; while the line has no unit it gets the one the product's price rows are in.
    bool setProduct(int row, qint32 code);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Product and UnitColumn take a code or unit ID; the number columns take the typed text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool write(int row, const NoteLine &line);
    bool attempt(const std::function<void()> &work);
    void tell(const QString &text);

    startup::AppContext &m_ctx;
    QList<NoteLine> m_lines;
    QList<Unit> m_units;
    QHash<qint32, QString> m_names;
    bool m_readOnly = false;
    qint64 m_note = 0;
};

// Number texts of the note windows.
QString quantityText(double value);
QString priceText(double value);
QString moneyText(double value);

} // namespace deliveries
