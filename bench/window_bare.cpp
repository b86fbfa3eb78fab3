// Baseline: a bare QWebEngineView loading a local page; prints the time from creating the view
// to the loaded page (the engine starts within it) and ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QFile page(dir.filePath("page.htm"));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body><table><tr><td>LOS</td><td>C</td></tr></table></body></html>\r\n");
    page.close();
    QElapsedTimer clock;
    clock.start();
    QWebEngineView view;
    view.resize(1024, 400);
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&] {
        std::printf("elapsed %lld us\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
        app.quit();
    });
    view.show();
    view.load(QUrl::fromLocalFile(page.fileName()));
    return app.exec();
}
