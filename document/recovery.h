#pragma once
// Recovery copies of modified documents, so that a crash, a killed process or a power cut loses
// at most the last moments of work. Each running instance holds a lock file in the recovery
// folder and names its copies after it; a copy is a project file's bytes (`<copy>.PFF`) and a
// small companion (`<copy>.info`) saying whose document it is. A later start takes over the
// copies of instances that no longer run (their locks are stale) and offers them back.

#include "document/cases.h"
#include "document/pff.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLockFile;

namespace ped {

// $XDG_STATE_HOME/pedestrian/recovery, or ~/.local/state/pedestrian/recovery when the variable
// is unset or not an absolute path.
QString defaultRecoveryFolder();

// What the companion says about a copy.
struct RecoveryInfo {
    QString originalPath; // the file the document was opened from or saved to; empty for a new one
    AnalysisType kind = AnalysisType::Operational; // the window kind
    QString displayName; // the window's title
    QDateTime changed; // the time of the last change, UTC
    bool operator==(const RecoveryInfo &) const = default;
};

// The companion's bytes: a first line naming the format, then one "key=value" line each for
// original, kind, name and time, UTF-8, with '%' and control characters percent-encoded.
QByteArray encodeRecoveryInfo(const RecoveryInfo &info);
// nullopt unless `bytes` is a companion: every key exactly once, no other line, a valid kind,
// UTF-8 texts and a valid time, at most kMaxRecoveryInfoBytes.
std::optional<RecoveryInfo> parseRecoveryInfo(std::string_view bytes);
constexpr qsizetype kMaxRecoveryInfoBytes = 64 * 1024;
// A copy larger than this is not a project this program wrote.
constexpr qsizetype kMaxRecoveryCopyBytes = 4 * 1024 * 1024;

// A copy found at start that no running instance owns.
struct RecoveredCopy {
    QString name; // the copy's name in the folder, without extension
    RecoveryInfo info;
    Project project;
};

class RecoveryStore {
public:
    // Nothing is touched before open().
    explicit RecoveryStore(QString folder);
    ~RecoveryStore(); // releases the locks held; the copies stay
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return folder_; }
    // Creates the folder (owner only) and takes this instance's lock. nullopt on success, else
    // the reason; copies cannot be kept then.
    std::optional<QString> open();
    bool isOpen() const;
    QString instanceId() const { return instance_; }

    // A fresh copy name of this instance, one per document.
    QString newCopyName();
    // Writes the copy whole or not at all: on a failure (a full disk) the previous copy of that
    // name is left as it was. nullopt on success, else the reason. Safe on another thread than
    // the one that opened the store, one call at a time.
    std::optional<QString> write(const QString &copy, std::string_view projectBytes, const RecoveryInfo &info) const;
    // Removes the copy's two files (nothing when there is none).
    void remove(const QString &copy) const;
    // The names of this instance's copies in the folder.
    QStringList ownCopies() const;

    // Takes over the copies of instances that no longer run: their locks are now held by this
    // store until releaseTaken(). A copy that cannot be read is moved into `unreadable/` (never
    // deleted) and named in `unreadable`. Copies of running instances are not looked at.
    struct Found {
        QList<RecoveredCopy> copies; // oldest change first
        QStringList unreadable; // file names of the copies moved aside
        QStringList notMoved; // file names that could not be moved either
    };
    Found takeOverUnowned(const CalendarDate &today);
    // The folder copies that cannot be read are moved into.
    QString unreadableFolder() const;
    // Gives up the locks of the instances taken over (their lock files go).
    void releaseTaken();

private:
    QString pathOf(const QString &copy, const char *extension) const;
    bool instanceRuns(const QString &instance);
    void moveAside(const QString &fileName, Found &found) const;

    QString folder_;
    QString instance_;
    int nextCopy_ = 1;
    std::unique_ptr<QLockFile> lock_;
    QList<std::shared_ptr<QLockFile>> taken_;
};

} // namespace ped
