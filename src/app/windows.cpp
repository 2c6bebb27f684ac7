#include "windows.h"

#include "startup/main_window.h"

void registerWindows(startup::MainWindow &mainWindow)
{
    (void)mainWindow;
}
