// The least program that shows a main window like the program's: a QApplication, a QMainWindow whose
// central widget is a QMdiArea, shown maximised. The start-up benchmark runs it beside the program.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.showMaximized();
    return app.exec();
}
