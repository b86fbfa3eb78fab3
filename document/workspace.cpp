/*
 * Finds the data files at start-up and looks after the report folder. Most lookups try the
 * working, program and installed folders in that order, and per-user paths come from the XDG
 * variables or their usual defaults under the home folder. Locating is not purely a lookup: it may
 * copy pictures and create an empty pedfile.ini in the user's folders. Report folder preparation
 * and report naming work on the disk as it is at the moment of the call.
 */
#include "document/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace ped {

QString findDataFile(const DataFolders &folders, const QString &name)
{
    for (const QString &dir : { folders.working, folders.program, folders.installed }) {
        // An empty QString would make QDir mean the current directory, so an unset folder has to
        // be skipped.
        if (dir.isEmpty())
            continue;
        const QFileInfo info(QDir(dir), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

namespace {

QString userDataDir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Holds for a variable that is unset as well as for one set to nothing.
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return base;
}

QString userConfigDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    return base;
}

// Records the picture under the user's data folder, copying the delivered one there if missing.
QString installPicture(const DataFolders &folders, const QString &name)
{
    const QString delivered = findDataFile(folders, name);
    if (delivered.isEmpty())
        return {};
    const QString target = userDataDir() + "/Varo/Img/" + name;
    // A copy already there is kept, even if the delivered picture differs. The path is returned
    // whether or not the copy succeeded.
    if (!QFileInfo::exists(target)) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(delivered, target);
    }
    return target;
}

QString perUserPedfile()
{
    const QString path = userConfigDir() + "/pedestrian/pedfile.ini";
    if (!QFileInfo::exists(path)) {
        // QFile::open does not create parent folders, so they must exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Opening for writing is what creates the empty file. It would also truncate an existing
        // one, hence the exists check around it.
        if (!file.open(QIODevice::WriteOnly))
            return {};
    }
    return path;
}

} // namespace

Workspace locateDataFiles(const DataFolders &folders)
{
    Workspace w;
    const QFileInfo workingIni(QDir(folders.working), "pedfile.ini");
    w.pedfileIni = workingIni.isFile() ? workingIni.absoluteFilePath() : perUserPedfile();
    w.flowLevelIni = findDataFile(folders, "PFFflowlevel.ini");
    w.denLosIni = findDataFile(folders, "PFFDenLOS.ini");
    w.logoPicture = installPicture(folders, "Orq.gif");
    w.smallLogoPicture = installPicture(folders, "orq_logo_s.gif");
    w.reportDir = defaultReportDir();
    w.standards = standardFolders(folders);
    return w;
}

StandardFolders standardFolders(const DataFolders &folders)
{
    StandardFolders s;
    for (const QString &dir : { folders.working, folders.program, folders.installed })
        if (!dir.isEmpty())
            s.delivered.append(QDir(dir).filePath("standards"));
    s.user = userDataDir() + "/pedestrian/standards";
    return s;
}

bool StandardFolders::deliveredFound() const
{
    return std::any_of(delivered.begin(), delivered.end(), [](const QString &dir) { return QFileInfo(dir).isDir(); });
}

std::vector<std::string> StandardFolders::existing() const
{
    std::vector<std::string> out;
    for (const QString &dir : delivered) {
        if (QFileInfo(dir).isDir()) {
            out.push_back(QFile::encodeName(QFileInfo(dir).absoluteFilePath()).toStdString());
            // Delivered folders are alternatives, not layers: once one exists, later candidates
            // are ignored. The user's folder is added after it.
            break;
        }
    }
    if (QFileInfo(user).isDir())
        out.push_back(QFile::encodeName(user).toStdString());
    return out;
}

QString defaultReportDir()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.cache";
    return base + "/Meltor Temp/F_temp";
}

bool prepareReportDir(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st { };
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test below instead
    // of being followed and emptied.
    if (lstat(native.constData(), &st) != 0) {
        if (!QDir().mkpath(dir))
            return false;
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
    if (!S_ISDIR(st.st_mode))
        return false; // a link or a file in its place: leave it alone
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir folder(dir);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat entry { };
        // QDir::Files also lists links that point to files, so each entry's own type is checked
        // before it is removed.
        if (lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode))
            ::unlink(path.constData());
    }
    return true;
}

QString reportFileName(const QString &dir, const QTime &time)
{
    // Without padding, different times can share a stem: 01:11:01 and 11:01:01 both give "1111".
    const QString stem = QString::number(time.second()) + QString::number(time.minute()) + QString::number(time.hour());
    QString path = dir + '/' + stem + ".htm";
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to count
    // that name as taken. The file is not created here, so the name stays free until the caller
    // writes it.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir + '/' + stem + '_' + QString::number(n) + ".htm";
    return path;
}

} // namespace ped
