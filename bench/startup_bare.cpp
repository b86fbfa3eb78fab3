// Baseline: a bare Qt Widgets main window, ended on its first paint. With --text it has a
// one-item menu, so that the font database is loaded as in any window that shows text.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstring>

namespace {
class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent *e) override
    {
        QMainWindow::paintEvent(e);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        w.menuBar()->addMenu("File");
    w.resize(1024, 768);
    w.showMaximized();
    return app.exec();
}
