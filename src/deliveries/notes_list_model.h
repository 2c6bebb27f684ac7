#pragma once
// The list of delivery notes as a table model: date, number, supplier, sum, posted or draft.
#include "deliveries/delivery_notes.h"

#include <QAbstractTableModel>

namespace deliveries {

class NotesListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Number, Supplier, Sum, State, ColumnCount };
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit NotesListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setNotes(const QList<NoteSummary> &notes);
    const QList<NoteSummary> &notes() const { return m_notes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<NoteSummary> m_notes;
};

inline const QString kPostedText = QStringLiteral("проведена");
inline const QString kDraftText = QStringLiteral("черновик");

} // namespace deliveries
