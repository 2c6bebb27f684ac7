#pragma once
namespace startup {
class MainWindow;
}
// Registers the working windows of every folder with the main window.
void registerWindows(startup::MainWindow &mainWindow);
