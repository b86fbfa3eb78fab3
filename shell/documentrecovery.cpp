#include "shell/documentrecovery.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/mainwindow.h"
#include "document/analysisdocument.h"
#include "windows/analysiswindow.h"

#include <QLabel>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ped {

// One thread that writes and removes the copies in the order they were asked for.
class DocumentRecovery::Writer {
public:
    Writer()
        : thread_([this] { run(); })
    {
    }
    // Finishes what was asked for first.
    ~Writer()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
    void waitIdle()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            if (jobs_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

DocumentRecovery::DocumentRecovery(MainWindow &form, const QString &folder)
    : QObject(&form)
    , form_(form)
    , store_(folder)
    , writer_(std::make_unique<Writer>())
{
    setObjectName("DocumentRecovery");
    // An unwritable folder is said at the first change that needs a copy, not at start.
    store_.open();
    connect(&form, &MainWindow::childWindowAdded, this, &DocumentRecovery::watch);
    for (AnalysisWindow *window : form.analysisWindows())
        watch(window);
}

DocumentRecovery::~DocumentRecovery()
{
    for (auto &[window, copy] : copies_)
        if (copy.timer)
            copy.timer->stop();
    writer_.reset();
    for (const QString &name : store_.ownCopies())
        store_.remove(name);
}

DocumentRecovery *DocumentRecovery::of(const MainWindow &form)
{
    return form.findChild<DocumentRecovery *>("DocumentRecovery", Qt::FindDirectChildrenOnly);
}

void DocumentRecovery::waitForWrites()
{
    writer_->waitIdle();
}

bool DocumentRecovery::openStore()
{
    if (store_.isOpen())
        return true;
    if (const std::optional<QString> reason = store_.open()) {
        warn(*reason);
        return false;
    }
    return true;
}

void DocumentRecovery::watch(ChildWindow *child)
{
    auto *window = qobject_cast<AnalysisWindow *>(child);
    if (!window || copies_.contains(window))
        return;
    Copy &copy = copies_[window];
    copy.timer = new QTimer(this);
    copy.timer->setSingleShot(true);
    copy.timer->setInterval(kWriteDelayMs);
    connect(copy.timer, &QTimer::timeout, window, [this, window] { writeCopy(window); });
    const AnalysisDocument &document = window->document();
    connect(&document, &AnalysisDocument::accepted, this, [this, window] { changed(window, true); });
    // Saved, or undone back to the state last saved: nothing to recover.
    connect(&document, &AnalysisDocument::stateChanged, this, [this, window] { changed(window, false); });
    connect(window, &ChildWindow::closed, this, [this, window] { forget(window); });
    connect(window, &QObject::destroyed, this, &DocumentRecovery::forget);
}

void DocumentRecovery::changed(AnalysisWindow *window, bool accepted)
{
    const auto found = copies_.find(window);
    if (found == copies_.end())
        return;
    Copy &copy = found->second;
    if (!window->document().isModified()) {
        copy.timer->stop();
        removeCopy(copy);
        return;
    }
    // Typed text is copied once it is entered.
    if (!accepted)
        return;
    copy.changed = platform().clock->now().toUTC();
    // Not restarted by later changes: typing without pause is still copied every second.
    if (!copy.timer->isActive())
        copy.timer->start();
}

void DocumentRecovery::writeCopy(AnalysisWindow *window)
{
    const auto found = copies_.find(window);
    const AnalysisDocument &document = window->document();
    if (found == copies_.end() || !document.isModified() || !openStore())
        return;
    Copy &copy = found->second;
    if (copy.name.isEmpty())
        copy.name = store_.newCopyName();
    // The case as last accepted: text still being typed is not yet part of the document.
    WriteResult encoded = encodeProject(document.project());
    // A case the writer refuses cannot be saved either; the previous copy stays.
    if (!encoded.ok())
        return;
    RecoveryInfo info;
    info.originalPath = document.savePath();
    info.kind = document.kind();
    info.displayName = document.title();
    info.changed = copy.changed;
    copy.kept = true;
    writer_->post([this, name = copy.name, bytes = std::move(encoded.bytes), info] {
        const std::optional<QString> failure = store_.write(name, bytes, info);
        QMetaObject::invokeMethod(this, [this, failure] { writeDone(failure); }, Qt::QueuedConnection);
    });
}

void DocumentRecovery::removeCopy(Copy &copy)
{
    if (!copy.kept)
        return;
    copy.kept = false;
    writer_->post([this, name = copy.name] { store_.remove(name); });
}

void DocumentRecovery::forget(QObject *window)
{
    const auto found = copies_.find(window);
    if (found == copies_.end())
        return;
    // Closed, whatever the answer to the close question: the copy goes with the window.
    found->second.timer->stop();
    found->second.timer->deleteLater();
    removeCopy(found->second);
    copies_.erase(found);
}

void DocumentRecovery::writeDone(const std::optional<QString> &failure)
{
    if (!failure) {
        warned_ = false;
        return;
    }
    warn(*failure);
}

void DocumentRecovery::warn(const QString &reason)
{
    if (warned_)
        return;
    warned_ = true;
    const QString text = tx("Recovery.cannotWrite").arg(store_.folder(), reason);
    if (QLabel *panel = form_.statusPanel(0)) {
        panel->setText(text);
        panel->setToolTip(text);
    }
}

bool DocumentRecovery::offerAtStart()
{
    if (!store_.isOpen())
        return false;
    const QDate today = platform().clock->now().date();
    RecoveryStore::Found found = store_.takeOverUnowned({ today.year(), today.month(), today.day() });
    if (!found.unreadable.isEmpty() || !found.notMoved.isEmpty()) {
        QStringList parts;
        if (!found.unreadable.isEmpty())
            parts << tx("Recovery.unreadable").arg(store_.unreadableFolder(), found.unreadable.join('\n'));
        if (!found.notMoved.isEmpty())
            parts << tx("Recovery.notMoved").arg(found.notMoved.join('\n'));
        showError(&form_, parts.join("\n\n"));
    }
    if (found.copies.isEmpty()) {
        store_.releaseTaken();
        return false;
    }
    QList<RecoveryListItem> items;
    for (const RecoveredCopy &copy : found.copies)
        items << RecoveryListItem { copy.info.displayName, copy.info.originalPath, copy.info.changed };
    for (;;) {
        switch (platform().recovery->ask(&form_, items)) {
        case RecoveryAnswer::Recover:
            recover(found.copies);
            return true;
        case RecoveryAnswer::Discard:
            if (message(&form_, tx("Recovery.discardQuestion"), tx("RecoveryForm.caption"), MsgIcon::Question,
                    MsgButtons::YesNo)
                != MsgAnswer::Yes)
                continue;
            for (const RecoveredCopy &copy : found.copies)
                store_.remove(copy.name);
            store_.releaseTaken();
            return false;
        case RecoveryAnswer::Later:
            // The copies stay for the next start.
            store_.releaseTaken();
            return false;
        }
    }
}

void DocumentRecovery::recover(const QList<RecoveredCopy> &copies)
{
    for (const RecoveredCopy &copy : copies) {
        // Shown and computed as a loaded case, then named after its file (a new document keeps
        // its name and stays unsaved) and marked as changed until it is saved.
        AnalysisWindow *window = form_.createAnalysisWindow(copy.info.kind, true);
        window->setProject(copy.project);
        window->document().nameRecovered(copy.info.originalPath, copy.info.displayName);
        // The recovered document's own copy is written at once, before the old one goes.
        if (const auto found = copies_.find(window); found != copies_.end()) {
            found->second.timer->stop();
            found->second.changed = copy.info.changed;
        }
        writeCopy(window);
    }
    writer_->waitIdle();
    for (const RecoveredCopy &copy : copies)
        store_.remove(copy.name);
    store_.releaseTaken();
}

} // namespace ped
