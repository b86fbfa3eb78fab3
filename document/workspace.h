#pragma once
// The files the programs read besides projects, and the folder where reports are written.

#include <QString>
#include <QStringList>
#include <QTime>

#include <string>
#include <vector>

namespace ped {

struct DataFolders {
    QString working; // the process's current folder at start-up
    QString program; // the folder of the executable
    QString installed; // <prefix>/share/pedestrian
};

// Where the level-of-service standard files are looked for: the candidates for the delivered
// folder ("standards" in the working, program and installed folder, in that order) and the
// user's own ($XDG_DATA_HOME/pedestrian/standards). Only paths: nothing is read until needed.
struct StandardFolders {
    QStringList delivered;
    QString user;
    // The folders to read, in order: the first delivered candidate that exists, the user's.
    std::vector<std::string> existing() const;
    // Whether one of the delivered candidates exists.
    bool deliveredFound() const;
};
StandardFolders standardFolders(const DataFolders &folders);

struct Workspace {
    QString pedfileIni; // the recent list; empty when there is none
    QString flowLevelIni; // PFFflowlevel.ini; empty when not found
    QString denLosIni; // PFFDenLOS.ini; located, never read
    QString logoPicture; // <data>/Varo/Img/Orq.gif when the picture was delivered
    QString smallLogoPicture; // <data>/Varo/Img/orq_logo_s.gif likewise
    QString reportDir; // where every report is written
    StandardFolders standards; // where the standard files are, read when first needed
};

// The first of working, program and installed folder holding `name`; empty when none does.
QString findDataFile(const DataFolders &folders, const QString &name);

// Locates every data file. The pictures are copied into the user's data folder when missing
// there, so the recorded paths exist. pedfile.ini is the working folder's when present, else
// the per-user one, created empty when missing.
Workspace locateDataFiles(const DataFolders &folders);

// <cache>/Meltor Temp/F_temp
QString defaultReportDir();

// Creates the report folder (owner-only) or empties it: only regular files directly inside are
// removed; links and sub-folders stay. A folder that is itself a link is not emptied.
bool prepareReportDir(const QString &dir);

// "<dir>/<s><m><h>.htm" from the time, digits without leading zeros (9:05:30 gives "3059.htm").
// A name already taken in the folder gets a suffix ("3059_2.htm"), so two windows never share
// one report file.
QString reportFileName(const QString &dir, const QTime &time);

} // namespace ped
