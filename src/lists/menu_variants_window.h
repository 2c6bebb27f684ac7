#pragma once
// "Варианты меню": the menu variants, added, renamed and deleted; every change renumbers the stored keys
// (object name "frmRenameMenu").
#include "lists/list_window.h"

namespace lists {

class MenuVariantsModel;

class MenuVariantsWindow : public ListWindow {
    Q_OBJECT
public:
    explicit MenuVariantsWindow(startup::AppContext &ctx, QWidget *parent = nullptr);

    MenuVariantsModel *variants() const;

protected:
    // Refuses the 101st variant with a message.
    bool mayAdd() override;
};

} // namespace lists
