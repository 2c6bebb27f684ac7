#pragma once
class QString;
namespace startup {
class MainWindow;
}
// Registers the working windows of every folder with the main window, and the guide whose pages are in
// `guideFolder` (help::guideFolder; empty where the pages are not installed).
void registerWindows(startup::MainWindow &mainWindow, const QString &guideFolder);
