#pragma once
// The menu variants as a list model: a row per variant in order, its number in NumberRole. Every change
// stores the whole list again (renumbered from "Menu1") and re-reads the program's variant list.
#include "lists/menu_variants.h"
#include "lists/name_list_model.h"

namespace lists {

class MenuVariantsModel : public NameListModel {
    Q_OBJECT
public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // the variant's number, from 1
    };

    explicit MenuVariantsModel(startup::AppContext &ctx, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MenuVariant> &variants() const { return m_rows; }
    // The names in order.
    QStringList names() const;

    void load() override;
    void rename(int row, const QString &name) override;
    void remove(int row) override;
    // More than kMaxMenuVariants variants throw std::invalid_argument (windows check canAddVariant first).
    int append(const QString &name) override;

protected:
    int count() const override { return int(m_rows.size()); }

private:
    startup::AppContext &m_ctx;
    QList<MenuVariant> m_rows;
};

} // namespace lists
