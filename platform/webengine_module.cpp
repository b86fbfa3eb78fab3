// The web engine module: report panes on QWebEngineView, all sharing one profile.
//
// Each view lives in a native window of its own inside its parent (a ViewFrame), so that what the
// engine's drawing asks of a window is asked of that window alone: with OpenGL composition, the
// first view placed in the main window's widgets made Qt destroy and recreate the main window's
// native window (it vanished, showed black and moved). The pages are drawn and composed in
// software (initializeEngine), which needs no OpenGL context per window.
//
// A view out of the user's sight (its window hidden, minimised or covered by another) gives up its
// engine view, page, renderer process and native window, and keeps only its history and scroll
// position; in sight again, it makes them anew from those. Ten windows stacked in the main window
// then cost little more than one.
#include "platform/webview.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEnginePage>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// Qt's own set-up of the engine: a shared OpenGL context for the views and the engine. Qt runs it
// when the application object is built in a program linked with the engine; this module is
// loaded later, so it runs here, with the engine, and start-up loads no OpenGL.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void initializeEngine()
{
    static bool done = false;
    if (!done) {
        // The pages are drawn and composed in software. With OpenGL (a software driver on most
        // machines that run this program), every view's window needed a context of its own:
        // about 80 ms before a new window's first page and several MiB per window.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QtWebEngineCore::initialize();
    }
    done = true;
}

// Whether a pane has been created: warming up then has nothing left to do.
bool paneCreated = false;

QWebEngineProfile *sharedProfile()
{
    // Off the record: the reports are local files; nothing needs a disk cache or cookies.
    static QWebEngineProfile *profile = [] {
        initializeEngine();
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        // The build's language, as the program set it before loading this module.
        const QString languages = QCoreApplication::instance()->property("pedAcceptLanguage").toString();
        if (!languages.isEmpty())
            p->setHttpAcceptLanguage(languages);
        return p;
    }();
    return profile;
}

QWebEngineDownloadRequest::SavePageFormat engineFormat(ped::PageFormat format)
{
    switch (format) {
    case ped::PageFormat::HtmlOnly:
        return QWebEngineDownloadRequest::SingleHtmlSaveFormat;
    case ped::PageFormat::Complete:
        return QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    case ped::PageFormat::Archive:
        return QWebEngineDownloadRequest::MimeHtmlSaveFormat;
    }
    return QWebEngineDownloadRequest::SingleHtmlSaveFormat;
}

// Calls `done` once, whatever calls it how often.
template <typename... Args> std::function<void(Args...)> once(std::function<void(Args...)> done)
{
    auto called = std::make_shared<bool>(false);
    return [called, done](Args... args) {
        if (*called)
            return;
        *called = true;
        if (done)
            done(args...);
    };
}

// A page that asks its view's owner before going to an address in the main frame.
class AskingPage final : public QWebEnginePage {
public:
    AskingPage(QWebEngineProfile *profile, ped::WebView *view, QObject *parent)
        : QWebEnginePage(profile, parent)
        , view_(view)
    {
    }
    void setView(ped::WebView *view) { view_ = view; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeReload && type != NavigationTypeRedirect && view_
            && view_->onNavigationRequest && view_->onNavigationRequest(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    ped::WebView *view_;
};

// A hidden page on a local folder, started before the first pane, which takes it over with its
// renderer process: the first report need not wait for either. Dropped once a pane has loaded its
// page, if no pane took it.
QPointer<AskingPage> warmPage;

void dropWarmPage()
{
    if (warmPage)
        warmPage->deleteLater();
    warmPage = nullptr;
}

bool isClipboardKey(const QKeyEvent &key)
{
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste);
}

// Whether `widget` can be seen: shown, in a window that is not minimised, and not wholly covered
// by the widgets stacked above it or above its ancestors (a maximised sibling window, say).
// Widgets laid out side by side do not overlap, so only what is stacked above takes part.
bool inSight(const QWidget *widget)
{
    const QWidget *top = widget->window();
    if (!widget->isVisible() || top->isMinimized())
        return false;
    QRegion seen(QRect(widget->mapTo(top, QPoint()), widget->size()));
    for (const QWidget *w = widget; w != top && !seen.isEmpty(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        seen &= QRect(parent->mapTo(top, QPoint()), parent->size());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings[i]);
            if (above && !above->isWindow() && above->isVisible())
                seen -= QRect(above->mapTo(top, QPoint()), above->size());
        }
    }
    return !seen.isEmpty();
}

// The engine's drawing widget (a QQuickWidget) draws the page's new frame 5 ms after the frame
// came, so that updates from other sources join it in one drawing. A page's frames come one at a
// time and nothing else draws there, so the wait only delays every report on screen: at the
// event loop's next turn, a drawing that waits is done at once. The widget's waiting is its
// precise 5 ms timer; where Qt waits otherwise, nothing is found and Qt's own timing holds.
class PromptDrawing final : public QObject {
public:
    static void add(QWidget *drawing)
    {
        static PromptDrawing *instance = new PromptDrawing(qApp);
        instance->drawings_.push_back(drawing);
    }

private:
    explicit PromptDrawing(QObject *parent)
        : QObject(parent)
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { drawWaiting(); });
    }
    void drawWaiting()
    {
        std::erase_if(drawings_, [](const QPointer<QWidget> &w) { return w.isNull(); });
        // A copy: a drawing may add a view's drawing widget or delete one.
        const std::vector<QPointer<QWidget>> drawings = drawings_;
        for (const QPointer<QWidget> &drawing : drawings) {
            if (!drawing || !drawing->isVisible())
                continue;
            const QList<QAbstractEventDispatcher::TimerInfo> timers = QAbstractEventDispatcher::instance()->registeredTimers(drawing);
            for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
                if (timer.interval == kBatchMs && timer.timerType == Qt::PreciseTimer) {
                    QTimerEvent due(timer.timerId);
                    QCoreApplication::sendEvent(drawing, &due);
                    break;
                }
            }
        }
    }
    static constexpr int kBatchMs = 5;
    std::vector<QPointer<QWidget>> drawings_;
};

// Watches what may bring views into sight or out of it (widgets shown, hidden, moved, resized,
// raised, minimised) and has every view check its sight, once per turn of the event loop.
class SightWatch final : public QObject {
public:
    static SightWatch &instance()
    {
        static auto *watch = new SightWatch(QCoreApplication::instance());
        return *watch;
    }
    void add(QObject *owner, std::function<void()> check)
    {
        if (checks_.empty())
            QCoreApplication::instance()->installEventFilter(this);
        checks_.push_back({ owner, std::move(check) });
        schedule();
    }
    void remove(QObject *owner)
    {
        std::erase_if(checks_, [owner](const Check &c) { return c.owner == owner; });
        if (checks_.empty())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    void schedule()
    {
        if (scheduled_)
            return;
        scheduled_ = true;
        QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
        case QEvent::WindowStateChange:
        case QEvent::ParentChange:
            if (watched->isWidgetType())
                schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    struct Check {
        QObject *owner;
        std::function<void()> check;
    };
    void run()
    {
        scheduled_ = false;
        // A check may remove views (a window closed meanwhile): each runs while still listed.
        std::vector<QObject *> owners;
        for (const Check &c : checks_)
            owners.push_back(c.owner);
        for (QObject *owner : owners) {
            const auto it = std::find_if(checks_.begin(), checks_.end(), [owner](const Check &c) { return c.owner == owner; });
            if (it != checks_.end())
                it->check();
        }
    }
    std::vector<Check> checks_;
    bool scheduled_ = false;
};

// Gives the memory that released views leave free back to the system, once they are all gone:
// the allocator keeps it otherwise.
void trimSoon()
{
#ifdef __GLIBC__
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(300);
        QObject::connect(t, &QTimer::timeout, [] { malloc_trim(0); });
        return t;
    }();
    timer->start();
#endif
}

// The widget a view's parent holds: the view sits in it, drawn in the parent's window (pages are
// drawn in software, so the view needs no native window of its own). The frame takes the keyboard
// focus in the view's place, where it stands in its window's Tab order (the engine's drawing
// widget, made later, would stand at the window's end), and hands the keys, the focus changes and
// the input method on to the page; a click into the page gives the frame the focus. It also tells
// its owner when it goes out of the user's sight and comes back.
class ViewFrame final : public QWidget {
public:
    explicit ViewFrame(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        sleepTimer_.setSingleShot(true);
        sleepTimer_.setInterval(kSleepDelayMs);
        connect(&sleepTimer_, &QTimer::timeout, this, [this] {
            if (!asleep_ && !inSight(this)) {
                asleep_ = true;
                if (onSightChanged)
                    onSightChanged(false);
            }
        });
        SightWatch::instance().add(this, [this] { checkSight(); });
    }
    ~ViewFrame() override { SightWatch::instance().remove(this); }

    // Puts `view` in the frame; the frame follows its sight once it has been shown with it.
    void setView(QWidget *view)
    {
        view_ = view;
        layout()->addWidget(view);
        setSizePolicy(view->sizePolicy());
        view->installEventFilter(this);
        if (isVisible())
            view->show();
        adoptDrawingSoon();
        shownSoon();
    }
    // Deletes the view: what the engine drew with goes with it. The next view set makes it again.
    void dropView()
    {
        QWidget *view = view_;
        if (!view)
            return;
        view_ = nullptr;
        delete view;
        trimSoon();
    }

    // Called with false when the frame has been out of the user's sight for a moment (its window
    // hidden, minimised or covered), with true as soon as it is in sight again. A frame that has
    // never been on screen (a view that only prints) is never out of sight.
    std::function<void(bool inSight)> onSightChanged;
    bool asleep() const { return asleep_; }

    QSize sizeHint() const override { return view_ ? view_->sizeHint() : QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return view_ ? view_->minimumSizeHint() : QWidget::minimumSizeHint(); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return target() ? target()->inputMethodQuery(query) : QWidget::inputMethodQuery(query);
    }

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
            if (relaying_) {
                // The page left the key and it came up through the view to here: it goes on up
                // from the frame once, when the call that handed it on returns.
                passedUp_ = true;
                e->accept();
                return true;
            }
            if (isPressOrRelease(e) && !e->spontaneous() && wasHanded(*static_cast<QKeyEvent *>(e))) {
                // A key the page left, handed back by the engine a moment after it was handed on
                // (a copy of it, time stamp and all): it goes on up this window, never down to
                // the page again, which would hand it back once more, without end.
                e->ignore();
                return false;
            }
            if (QWidget *to = target()) {
                // The page's keys (Tab among its links too).
                if (isPressOrRelease(e))
                    remember(*static_cast<QKeyEvent *>(e));
                relaying_ = true;
                passedUp_ = false;
                QCoreApplication::sendEvent(to, e);
                relaying_ = false;
                if (!passedUp_)
                    return e->isAccepted();
                // Left by the page: up this window, past the frame (whose own Tab handling would
                // move the focus once more after the page has passed it on).
                e->ignore();
            }
            // The page's clipboard keys are its own, not the window's commands'.
            if (e->type() == QEvent::ShortcutOverride && isClipboardKey(*static_cast<QKeyEvent *>(e))) {
                e->accept();
                return true;
            }
            if (target())
                return false;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (QWidget *to = target()) {
                QFocusEvent moved(e->type(), static_cast<QFocusEvent *>(e)->reason());
                QCoreApplication::sendEvent(to, &moved);
            }
            break;
        case QEvent::Show:
            shownSoon();
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The engine's drawing widget has joined the view.
        if (watched == view_ && e->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(e)->child()->isWidgetType())
            adoptDrawingSoon();
        return false;
    }

private:
    // The engine's drawing widget inside the view, once there is one: the view hands its focus
    // to it, and it takes the keys.
    QWidget *drawingWidget() const { return view_ ? view_->focusProxy() : nullptr; }
    QWidget *target() const
    {
        QWidget *drawing = drawingWidget();
        return drawing ? drawing : view_.data();
    }

    // Keeps the drawing widget out of the window's Tab order and click focus (the frame takes
    // the focus for it), once it is there; one made anew while the frame has the focus takes it
    // as the first one did.
    void adoptDrawingSoon()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QWidget *drawing = drawingWidget();
                if (!drawing || drawing->focusPolicy() == Qt::NoFocus)
                    return;
                drawing->setFocusPolicy(Qt::NoFocus);
                PromptDrawing::add(drawing);
                if (hasFocus()) {
                    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
                    QCoreApplication::sendEvent(drawing, &in);
                }
            },
            Qt::QueuedConnection);
    }

    // From the turn after the frame is first shown with a view (the layouts of a new window
    // settle over a few), the frame follows its sight. A view that is never shown, such as one
    // that only prints, is never released.
    void shownSoon()
    {
        if (onScreen_)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onScreen_ || !view_ || !isVisible())
                    return;
                onScreen_ = true;
                SightWatch::instance().schedule();
            },
            Qt::QueuedConnection);
    }

    void checkSight()
    {
        if (!onScreen_)
            return;
        if (inSight(this)) {
            sleepTimer_.stop();
            if (asleep_) {
                asleep_ = false;
                if (onSightChanged)
                    onSightChanged(true);
            }
        } else if (!asleep_ && !sleepTimer_.isActive()) {
            sleepTimer_.start();
        }
    }

    // How long a frame may be out of sight before it is told: windows being arranged pass over
    // each other for a moment.
    static constexpr int kSleepDelayMs = 400;

    QPointer<QWidget> view_;
    QTimer sleepTimer_;
    bool asleep_ = false;
    static bool isPressOrRelease(const QEvent *e) { return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease; }
    // The keys the user typed that were handed on to the page lately.
    struct HandedKey {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp;
        bool autoRepeat;
        bool operator==(const HandedKey &) const = default;
    };
    static HandedKey handed(const QKeyEvent &k) { return { k.type(), k.key(), k.modifiers(), k.timestamp(), k.isAutoRepeat() }; }
    void remember(const QKeyEvent &k)
    {
        if (handed_.size() == kHandedKept)
            handed_.erase(handed_.begin());
        handed_.push_back(handed(k));
    }
    bool wasHanded(const QKeyEvent &k) const { return std::find(handed_.begin(), handed_.end(), handed(k)) != handed_.end(); }
    // The engine hands a key back soon or never: the last few are enough.
    static constexpr std::size_t kHandedKept = 16;
    std::vector<HandedKey> handed_;

    // Whether a key is being handed on to the page, and whether the page left it.
    bool relaying_ = false;
    bool passedUp_ = false;
    // Whether the frame has been shown with a view: from then on it follows its sight.
    bool onScreen_ = false;
};

// A view as the program sees it: the engine's view while the frame is in sight, its history and
// scroll position while it is not.
class EngineView final : public QObject, public ped::WebView {
public:
    explicit EngineView(ViewFrame *frame)
        : QObject(frame)
        , frame_(frame)
    {
        paneCreated = true;
        frame->onSightChanged = [this](bool seen) {
            if (seen)
                makeView();
            else
                release();
        };
        makeView();
    }
    QWidget *widget() override { return frame_; }
    QWidget *engineView() override { return view_; }
    void navigate(const QUrl &url) override
    {
        if (view_)
            view_->load(url);
        else
            pending_ = url;
    }
    QUrl url() const override
    {
        if (view_)
            return view_->url();
        return pending_.isValid() ? pending_ : url_;
    }
    void back() override { live()->back(); }
    void forward() override { live()->forward(); }
    void stop() override
    {
        if (view_)
            view_->stop();
    }
    void reload() override { live()->reload(); }
    bool replaceContent(const QUrl &url, const QString &html) override
    {
        // Released, the view loads the file again when it is made anew.
        if (!view_)
            return !pending_.isValid() && url_ == url;
        // Only over a page of that address that has finished loading: a navigation under way
        // would replace the new content with what it read.
        if (!loaded_ || view_->url() != url)
            return false;
        const QByteArray text = QJsonDocument(QJsonArray { html }).toJson(QJsonDocument::Compact);
        // The document is rewritten in place: same address, no request, and the reader keeps
        // the place where the report was scrolled to.
        view_->page()->runJavaScript(QStringLiteral("(function (html) { var x = scrollX, y = scrollY; document.open(); "
                                                    "document.write(html); document.close(); scrollTo(x, y); })(")
            + QString::fromUtf8(text) + QStringLiteral("[0]);"));
        return true;
    }

    bool loading() const override { return view_ && loading_; }

    void pdf(const QPageLayout &layout, std::function<void(const QByteArray &)> done) override
    {
        auto finish = once(std::function<void(const QByteArray &)>([this, done](const QByteArray &bytes) {
            endWork();
            if (done)
                done(bytes);
        }));
        beginWork([this, layout, finish] {
            view_->page()->printToPdf([finish](const QByteArray &bytes) { finish(bytes); }, layout);
        });
    }

    void save(const QString &path, ped::PageFormat format, std::function<void(const QString &)> done) override
    {
        auto finish = once(std::function<void(const QString &)>([this, done](const QString &error) {
            endWork();
            if (done)
                done(error);
        }));
        const QString target = QFileInfo(path).absoluteFilePath();
        beginWork([this, target, format, finish] { savePage(target, format, finish); });
    }

private:
    // The engine's view, made anew first if it was released.
    QWebEngineView *live()
    {
        if (!view_)
            makeView();
        return view_;
    }

    void makeView()
    {
        if (view_)
            return;
        view_ = new QWebEngineView(sharedProfile(), frame_);
        if (warmPage) {
            // The warm page's own folder stays out of this view's history.
            adopted_ = true;
            warmPage->setView(this);
            warmPage->setParent(view_);
            view_->setPage(warmPage);
            warmPage = nullptr;
        } else {
            view_->setPage(new AskingPage(sharedProfile(), this, view_));
        }
        connect(view_, &QWebEngineView::loadStarted, this, [this] {
            loaded_ = false;
            loading_ = true;
        });
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            loaded_ = ok;
            loading_ = false;
            dropWarmPage();
            if (ok && restoreScroll_) {
                restoreScroll_ = false;
                view_->page()->runJavaScript(QStringLiteral("scrollTo(%1, %2);").arg(scroll_.x()).arg(scroll_.y()));
            }
            remade_ = false;
            if (adopted_ && ok) {
                adopted_ = false;
                view_->history()->clear();
            }
            if (onNavigationComplete)
                onNavigationComplete(view_->url(), ok);
            runWaiting();
            // Out of sight meanwhile: released now that the page is there.
            if (frame_->asleep())
                QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
        });
        frame_->setView(view_);
        // Back from a release: the same history and place in the page, and whatever was asked
        // meanwhile.
        if (!history_.isEmpty()) {
            QDataStream in(history_);
            in >> *view_->history();
            history_.clear();
            restoreScroll_ = !scroll_.isNull();
            remade_ = true;
        }
        if (pending_.isValid()) {
            view_->load(pending_);
            pending_ = QUrl();
            remade_ = true;
        }
    }

    // Gives up the engine's view while the frame is out of sight, unless it is still at work.
    void release()
    {
        if (!view_ || busy_ > 0 || loading_ || !frame_->asleep())
            return;
        url_ = view_->url();
        scroll_ = view_->page()->scrollPosition();
        restoreScroll_ = false;
        history_.clear();
        QDataStream out(&history_, QIODevice::WriteOnly);
        out << *view_->history();
        view_->disconnect(this);
        view_ = nullptr;
        loaded_ = loading_ = false;
        frame_->dropView();
    }

    // Runs `work` on the page once it is there: at once, or when a view made anew has loaded.
    void beginWork(std::function<void()> work)
    {
        ++busy_;
        if (view_ && !remade_) {
            work();
            return;
        }
        waiting_.push_back(std::move(work));
        live();
    }
    void runWaiting()
    {
        std::vector<std::function<void()>> waiting;
        waiting.swap(waiting_);
        for (const auto &work : waiting)
            work();
    }
    void endWork()
    {
        --busy_;
        // Out of sight meanwhile: released now that it is done.
        if (busy_ == 0)
            QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
    }

    void savePage(const QString &target, ped::PageFormat format, const std::function<void(const QString &)> &finish)
    {
        // The page is saved as a download that the profile announces; follow the one for `target`.
        disconnect(saveConnection_);
        saveConnection_ = connect(sharedProfile(), &QWebEngineProfile::downloadRequested, this,
            [this, target, finish](QWebEngineDownloadRequest *request) {
                if (!request->isSavePageDownload()
                    || QDir(request->downloadDirectory()).filePath(request->downloadFileName()) != target)
                    return;
                disconnect(saveConnection_);
                if (request->state() == QWebEngineDownloadRequest::DownloadRequested)
                    request->accept();
                const auto settle = [request, finish] {
                    if (!request->isFinished())
                        return;
                    if (request->state() == QWebEngineDownloadRequest::DownloadCompleted)
                        finish(QString());
                    else if (request->interruptReasonString().isEmpty())
                        finish(QStringLiteral("cancelled"));
                    else
                        finish(request->interruptReasonString());
                };
                connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, settle);
                settle();
            });
        view_->page()->save(target, engineFormat(format));
    }

    ViewFrame *frame_;
    QPointer<QWebEngineView> view_;
    bool loaded_ = false;
    bool loading_ = false;
    // While released: the address, history and scroll position of the page, and an address
    // asked for meanwhile.
    QUrl url_;
    QByteArray history_;
    QPointF scroll_;
    QUrl pending_;
    // Whether the view made anew is still loading its page, and is to be scrolled back to where
    // it was.
    bool remade_ = false;
    bool restoreScroll_ = false;
    // Whether the page was the warm one, whose folder is cleared from the history once the
    // view's own page has loaded.
    bool adopted_ = false;
    // Page output under way (the view is kept for it) and what waits for the page to load.
    int busy_ = 0;
    std::vector<std::function<void()>> waiting_;
    QMetaObject::Connection saveConnection_;
};

} // namespace

extern "C" Q_DECL_EXPORT ped::WebView *pedCreateWebView(QWidget *parent)
{
    return new EngineView(new ViewFrame(parent));
}

extern "C" Q_DECL_EXPORT void pedWarmUpWebEngine()
{
    // One step per event-loop turn, so that the windows stay responsive in between.
    QTimer::singleShot(0, qApp, [] {
        initializeEngine();
        QTimer::singleShot(0, qApp, [] {
            QWebEngineProfile *profile = sharedProfile();
            QTimer::singleShot(0, profile, [profile] {
                if (paneCreated)
                    return;
                warmPage = new AskingPage(profile, nullptr, profile);
                warmPage->load(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
            });
        });
    });
}
