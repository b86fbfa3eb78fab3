// Baseline for the report panes: a bare QWebEngineView loading a local page. Shows an empty
// window; each Return creates one more view loading the page named on the command line (the
// first also starts the engine); F5 reloads the last view. bench_xwatch types the keys and times
// the screen from outside.
#include <QApplication>
#include <QMainWindow>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QUrl page = QUrl::fromLocalFile(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QMainWindow w;
    auto *views = new QSplitter(Qt::Vertical, &w);
    w.setCentralWidget(views);
    QWebEngineView *last = nullptr;
    QObject::connect(new QShortcut(Qt::Key_Return, &w), &QShortcut::activated, &w, [&] {
        last = new QWebEngineView(views);
        views->addWidget(last);
        last->load(page);
    });
    QObject::connect(new QShortcut(Qt::Key_F5, &w), &QShortcut::activated, &w, [&] {
        if (last)
            last->reload();
    });
    w.resize(1024, 768);
    w.showMaximized();
    return app.exec();
}
