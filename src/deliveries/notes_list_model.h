#pragma once
// The list of delivery notes as a table model: date, number, supplier, sum, posted or draft. The notes come
// a page at a time from a source (newest first): the first page when the source is set, the next ones as the
// view asks for them (canFetchMore / fetchMore, when it is scrolled to the end).
#include "deliveries/delivery_notes.h"

#include <QAbstractTableModel>
#include <functional>

namespace deliveries {

class NotesListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Number, Supplier, Sum, State, ColumnCount };
    static constexpr int IdRole = Qt::UserRole + 1;

    // Notes `offset` .. `offset + limit - 1` of the list; fewer at its end.
    using Source = std::function<QList<NoteSummary>(int offset, int limit)>;
    static constexpr int kPageSize = 100;

    explicit NotesListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    // The whole list at once.
    void setNotes(const QList<NoteSummary> &notes);
    // The list from a source: its first page, or at least `atLeast` notes (a list shown again keeps the rows
    // the user had scrolled to).
    void setSource(Source source, int atLeast = 0);
    // The notes read so far.
    const QList<NoteSummary> &notes() const { return m_notes; }
    // Whether the source has more notes than were read.
    bool hasMore() const { return m_more; }

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Up to `count` notes from `offset`, one more asked to know whether the list goes on.
    QList<NoteSummary> read(int offset, int count);

    QList<NoteSummary> m_notes;
    Source m_source;
    bool m_more = false;
};

inline const QString kPostedText = QStringLiteral("проведена");
inline const QString kDraftText = QStringLiteral("черновик");

} // namespace deliveries
