#include <QApplication>
#include <QMainWindow>

// The yardstick of the start-up benchmark: a Qt program that shows an empty main window.
int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    QMainWindow Window;
    Window.showMaximized();
    return Application.exec();
}
