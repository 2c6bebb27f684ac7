#pragma once
// The demo kitchen opened by the program's main window, with every working window registered as the
// program registers them.
#include "fixtures.h"
#include "startup/main_window.h"
#include "windows.h"

#include <QStringList>
#include <QTest>

namespace appfx {

// The demo kitchen's bases, opened, with the given menu variants configured.
class DemoKitchen : public testing::TestContext {
public:
    explicit DemoKitchen(const QStringList &variants)
    {
        openDatabases();
        loadDemoData();
        ctx.menuVariants = variants;
    }
};

struct DemoMainWindow {
    explicit DemoMainWindow(const QStringList &variants = {QStringLiteral("Основное меню")}) : t(variants), main(t.ctx)
    {
        registerWindows(main, QStringLiteral(NORVENA_SOURCE_DIR "/data/help"));
    }
    // Shows the main window; false when it never reached the screen.
    bool show()
    {
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }

    DemoKitchen t;
    startup::MainWindow main;
};

} // namespace appfx
