#include "windows.h"

#include "costing/costing_card.h"
#include "costing/frm_feat.h"
#include "costing/menu_export.h"
#include "costing/price_correction.h"
#include "lists/freal.h"
#include "lists/frm_rename_menu.h"
#include "menu/frm_menu.h"
#include "products/frm_postavshiki.h"
#include "products/frm_prod_new.h"
#include "startup/main_window.h"

void registerWindows(startup::MainWindow &mainWindow)
{
    mainWindow.registerWindow(QStringLiteral("fReal"),
                              [](startup::AppContext &ctx, startup::MainWindow &) { return new lists::fReal(ctx); });
    mainWindow.registerWindow(QStringLiteral("frmMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
        // The costing code builds on the menu library, so its commands are handed to the menu window here.
        menu::MenuCommands commands;
        commands.exportMenu = [](startup::AppContext &c, const QDate &date) { costing::Preview_Menu(c, date); };
        commands.costingOfSelection = [](startup::AppContext &c, const QString &key, const QDate &date) {
            costing::Calc_Prev(c, key, date);
        };
        commands.costingOfAll = [](startup::AppContext &c, const QStringList &keys, const QDate &date) {
            costing::Calc_Prev_All(c, keys, date);
        };
        commands.correctPrice = [](startup::AppContext &c, const QString &key) {
            return costing::CorPrice(c, key) == costing::CorrectionResult::Changed;
        };
        return new menu::frmMenu(ctx, std::move(commands));
    });
    mainWindow.registerWindow(QStringLiteral("frmProdNew"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new products::frmProdNew(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmPostavshiki"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new products::frmPostavshiki(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmFeat"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new costing::frmFeat(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmRenameMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new lists::frmRenameMenu(ctx);
    });
}
