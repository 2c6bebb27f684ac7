#pragma once
// frmRenameMenu "Варианты меню": the menu variants, added, renamed and deleted; every change renumbers
// the stored keys.
#include "lists/list_window.h"

namespace lists {

class frmRenameMenu : public ListWindow {
    Q_OBJECT
public:
    explicit frmRenameMenu(startup::AppContext &ctx, QWidget *parent = nullptr);

    // The names the list shows, in order.
    QStringList items() const;

protected:
    void addItem() override;
    void deleteItem() override;
    void renameItem() override;

private:
    void load();
};

} // namespace lists
