// Baseline for the report panes: a bare QWebEngineView loading a local page. Shows an empty
// window; each Return creates a new view in place of the last one, loading the page named on the
// command line (the first also starts the engine); F5 reloads the view, F6 loads the
// page again. bench_xwatch types the
// keys and times the screen from outside.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QUrl>
#include <QWebEngineView>

namespace {

// Keys are taken before the view sees them: the page would keep them.
class Keys : public QObject {
public:
    QMainWindow window;
    QUrl page;
    QWebEngineView *view = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return) {
            view = new QWebEngineView(&window);
            window.setCentralWidget(view);
            view->load(page);
            return true;
        }
        if (key == Qt::Key_F5 && view) {
            view->reload();
            return true;
        }
        if (key == Qt::Key_F6 && view) {
            view->load(page);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Keys keys;
    keys.page = QUrl::fromLocalFile(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    app.installEventFilter(&keys);
    keys.window.resize(1024, 768);
    keys.window.showMaximized();
    return app.exec();
}
