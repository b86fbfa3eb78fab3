#pragma once
// DocumentRecovery: keeps a recovery copy of every modified analysis document of the main window
// (written on a thread of its own, a moment after each accepted change, so typing never waits
// for the disk), removes it when the document is saved, closed or no longer modified and at the
// end of the program, and at start offers back the copies that a crash left behind.

#include "document/recovery.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QTimer;

namespace ped {

class AnalysisWindow;
class ChildWindow;
class MainWindow;

class DocumentRecovery : public QObject {
    Q_OBJECT
public:
    // How long after an accepted change its copy is written: changes typed in the meantime go
    // into the same copy.
    static constexpr int kWriteDelayMs = 1000;

    // Takes this instance's lock in `folder` and follows the analysis windows of `form`.
    explicit DocumentRecovery(MainWindow &form, const QString &folder = defaultRecoveryFolder());
    // A normal end: the copies still kept are removed and the lock goes.
    ~DocumentRecovery() override;
    static DocumentRecovery *of(const MainWindow &form);

    // At start, before the start dialog: the copies that no running instance owns are taken
    // over; those that cannot be read are named in one message and moved aside, the others are
    // offered in the recovery question. True when documents were recovered into windows (the
    // start dialog is then not shown).
    bool offerAtStart();

    const RecoveryStore &store() const { return store_; }
    // Waits until every copy asked for has been written or removed.
    void waitForWrites();

private:
    class Writer;
    struct Copy {
        QString name;
        QTimer *timer = nullptr;
        QDateTime changed;
        bool kept = false; // a copy has been asked for and not removed since
    };

    void watch(ChildWindow *child);
    // After an accepted change (`accepted`) or another change of the document's state.
    void changed(AnalysisWindow *window, bool accepted);
    void writeCopy(AnalysisWindow *window);
    void removeCopy(Copy &copy);
    void forget(QObject *window);
    void writeDone(const std::optional<QString> &failure);
    // The one warning in the status bar until copies can be written again.
    void warn(const QString &reason);
    bool openStore();
    void recover(const QList<RecoveredCopy> &copies);

    MainWindow &form_;
    RecoveryStore store_;
    std::map<QObject *, Copy> copies_;
    bool warned_ = false;
    std::unique_ptr<Writer> writer_; // after store_: it finishes its work before the store goes
};

} // namespace ped
