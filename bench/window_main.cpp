// The program's analysis windows: starts the main window, creates N operational windows (default
// 1) and ends when every report pane has loaded its report. Prints the time from creating the
// first window to the last loaded report (the engine starts within it). Prints the memory (proportional set
// size) of the whole process tree (the program and the web engine's helper processes) at that moment, so that
// one and ten windows can be compared.
#include "platform/platform.h"
#include "platform/webview.h"
#include "shell/mainform.h"
#include "texts/texts.h"
#include "windows/analysiswindow.h"
#include "windows/reportpane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Proportional set size: shared pages are divided among the processes sharing them, so the sum
// over the helper processes does not count the engine's libraries once per process.
long residentKiB(int pid)
{
    QFile status(QString("/proc/%1/smaps_rollup").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLong();
    return 0;
}

// The resident memory of `pid` and all its descendants.
long treeKiB(int pid)
{
    long total = residentKiB(pid);
    QFile children(QString("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray &child : children.readAll().trimmed().split(' '))
            if (!child.isEmpty())
                total += treeKiB(child.toInt());
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    ped::setLanguage(ped::Language::Chinese);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ped::installPlatform(ped::makeQtPlatform());
    ped::TMainForm::Options options;
    options.folders.working = QDir::currentPath();
    options.folders.program = QCoreApplication::applicationDirPath();
    ped::TMainForm form(options);
    form.show();
    QApplication::processEvents();
    int loaded = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        ped::AnalysisWindow *w = form.createAnalysisWindow(ped::AnalysisType::Operational, false);
        if (i == 0)
            std::printf("created %lld us\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
        ped::WebView *view = w->reportPane()->view();
        if (!view)
            return 1;
        auto previous = view->onNavigationComplete;
        view->onNavigationComplete = [&, previous](const QUrl &url, bool ok) {
            if (previous)
                previous(url, ok);
            if (++loaded == count)
                QTimer::singleShot(0, [&] {
                    std::printf("elapsed %lld us\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
                    std::printf(
                        "windows %d resident %ld KiB\n", count, treeKiB(int(QCoreApplication::applicationPid())));
                    app.quit();
                });
        };
    }
    return app.exec();
}
