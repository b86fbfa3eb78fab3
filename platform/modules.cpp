/*
 * Tries a module's possible paths in order and stops at the first that loads; a file that exists
 * but fails to load does not end the search.
 */
#include "platform/modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>

namespace ped {

bool loadProgramModule(QLibrary &library, const QString &fileName, QString *error)
{
    const QString app = QCoreApplication::applicationDirPath();
    const QStringList candidates
        = { app + '/' + fileName, app + "/../lib/pedestrian/" + fileName, QStringLiteral(PED_MODULE_DIR "/") + fileName };
    QString reason;
    for (const QString &path : candidates) {
        if (!QFile::exists(path))
            continue;
        library.setFileName(path);
        if (library.load())
            return true;
        reason = library.errorString();
    }
    // After several failed loads the last one's reason is given; with no file found it is, for
    // example, "libpedhelp.so not found".
    if (error)
        *error = reason.isEmpty() ? fileName + QStringLiteral(" not found") : reason;
    return false;
}

} // namespace ped
