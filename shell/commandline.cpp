#include "shell/commandline.h"

#include "platform/platform.h"
#include "shell/Sttform.h"
#include "shell/mainform.h"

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
        files << QDir::cleanPath(start.absoluteFilePath(path));
    }
    return files;
}

void openFiles(TMainForm &form, const QStringList &paths)
{
    QPointer<TMainForm> guard(&form);
    for (const QString &path : paths) {
        if (!guard)
            return; // a message's event loop may have let the program end
        guard->openFile(path);
    }
}

void acceptHandedOverFiles(TMainForm &form)
{
    QPointer<TMainForm> guard(&form);
    platform().singleInstance->onOpenRequest = [guard](const QStringList &paths) {
        if (!guard)
            return;
        if (auto *start = qobject_cast<TStartForm *>(QApplication::activeModalWidget()))
            start->reject();
        openFiles(*guard, paths);
    };
}

} // namespace ped
