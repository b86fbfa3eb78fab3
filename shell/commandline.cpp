/*
 * Turns program arguments into absolute project paths and opens them one after another, at start
 * or when a later start hands files over. Handed-over paths arrive through the single instance's
 * hooks and end in the same openFiles loop. The window is held by QPointer, since opening a file
 * can run an event loop in which it is destroyed.
 */
#include "shell/commandline.h"

#include "platform/platform.h"
#include "shell/documentfiles.h"
#include "shell/mainwindow.h"
#include "shell/startdialog.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QUrl>

namespace ped {

QStringList commandLineFiles(const QStringList &arguments, const QString &startFolder)
{
    QStringList files;
    const QDir start(startFolder);
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file://"))) {
            const QUrl url(argument);
            if (url.isLocalFile())
                path = url.toLocalFile();
        }
        // An absolute path ignores the start folder; with /work/a as start folder, ../b.PFF
        // becomes /work/b.PFF.
        files << QDir::cleanPath(start.absoluteFilePath(path));
    }
    return files;
}

void openFiles(MainWindow &form, const QStringList &paths)
{
    QPointer<MainWindow> guard(&form);
    for (const QString &path : paths) {
        if (!guard)
            return; // a message's event loop may have let the program end
        guard->documents().openFile(path);
    }
}

void acceptHandedOverFiles(MainWindow &form)
{
    QPointer<MainWindow> guard(&form);
    // The handler already installed is wrapped, not replaced, so it has to be set before this
    // call.
    SingleInstance &instance = *platform().singleInstance;
    // A message or dialog that is waiting for an answer stays above the window brought forward.
    instance.onActivateRequest = [bringForward = instance.onActivateRequest] {
        if (bringForward)
            bringForward();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    };
    instance.onOpenRequest = [guard](const QStringList &paths) {
        if (!guard)
            return;
        if (auto *start = qobject_cast<StartDialog *>(QApplication::activeModalWidget()))
            start->reject();
        openFiles(*guard, paths);
    };
}

} // namespace ped
