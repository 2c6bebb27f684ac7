#include "windows.h"

#include "lists/freal.h"
#include "lists/frm_rename_menu.h"
#include "menu/frm_menu.h"
#include "startup/main_window.h"

void registerWindows(startup::MainWindow &mainWindow)
{
    mainWindow.registerWindow(QStringLiteral("fReal"),
                              [](startup::AppContext &ctx, startup::MainWindow &) { return new lists::fReal(ctx); });
    mainWindow.registerWindow(QStringLiteral("frmMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new menu::frmMenu(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmRenameMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new lists::frmRenameMenu(ctx);
    });
}
