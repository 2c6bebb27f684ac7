#pragma once
// The model under a reference list: one row per entry, its name in the display and edit roles. Every
// change is written through to where the list is kept before the model shows it, so a change that fails
// leaves the list showing what is stored.
#include <QAbstractListModel>

namespace lists {

class NameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The edit role renames the row through rename(); anything else is refused. What the store refuses is
    // thrown to the caller (views of these models never edit in place; windows call it inside the action
    // guard).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The name the list shows in that row.
    QString shownName(int row) const { return data(index(row), Qt::DisplayRole).toString(); }

    // Reads the entries again; what cannot be read is thrown and leaves the model empty.
    virtual void load() = 0;
    // Writes the row's new name.
    virtual void rename(int row, const QString &name) = 0;
    // Deletes the row.
    virtual void remove(int row) = 0;
    // Adds an entry with that name after the last; gives its row.
    virtual int append(const QString &name) = 0;

protected:
    virtual int count() const = 0;
};

} // namespace lists
