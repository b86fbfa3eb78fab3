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

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QWindow>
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
        // A view's native window makes its ancestors native; their siblings (the main window's
        // menu, tool and status bars, a window's data panel and status bar) need not be: each
        // native window costs the first report its creation, exposure and drawing of its own.
        // The sub-windows, which overlap, are ancestors of their views and native as they are.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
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

// The top-level widget that holds a view; its native window is embedded in the ViewFrame. Focus
// that the page passes on with Tab at its last (or Shift+Tab at its first) element goes on in the
// frame's window.
class ViewHost final : public QWidget {
public:
    ViewHost()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setObjectName("webViewHost");
        setAttribute(Qt::WA_QuitOnClose, false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    std::function<bool(bool next)> passFocus;

protected:
    bool focusNextPrevChild(bool next) override { return passFocus ? passFocus(next) : false; }
    bool event(QEvent *e) override
    {
        // The page's clipboard keys are its own, not the main window's commands': their shortcut
        // override, when the page leaves it, comes up to here (from the frame, and once more
        // when the frame hands the key itself on to the page).
        if (e->type() == QEvent::ShortcutOverride && isClipboardKey(*static_cast<QKeyEvent *>(e))) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

// The widget a view's parent holds: it embeds the native window of the view's host and stands in
// for the view in its parent's window. The keyboard focus stays in the parent's window (its
// shortcuts, Tab order and active sub-window stay as they are): the frame takes the focus and
// hands the keys, the focus changes and the input method on to the view; a click into the view
// gives the frame the focus. It also tells its owner when it goes out of the user's sight and
// comes back.
class ViewFrame final : public QWidget {
public:
    explicit ViewFrame(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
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
    ~ViewFrame() override
    {
        SightWatch::instance().remove(this);
        // The host's native window goes with the host, before the container that embeds it.
        delete host_;
    }

    // The top-level widget that holds the view, made anew after a view was dropped.
    QWidget *host()
    {
        if (!host_) {
            host_ = new ViewHost;
            host_->passFocus = [this](bool next) { return focusNextPrevChild(next); };
        }
        return host_;
    }
    // Puts `view` in the host; its native window is embedded once the engine draws in it.
    void setView(QWidget *view)
    {
        view_ = view;
        host()->layout()->addWidget(view);
        setSizePolicy(view->sizePolicy());
        view->installEventFilter(this);
        embedSoon();
    }
    // Deletes the view, then its host with its native window and the container that embeds it:
    // what the engine drew with goes with them. The next view set makes them again.
    void dropView()
    {
        QWidget *view = view_;
        if (!view)
            return;
        view_ = nullptr;
        const QPointer<QWidget> drawing = view->focusProxy();
        delete view;
        // The engine's drawing widget may outlive the view by a turn of the event loop; it draws
        // with the native window's resources, so the window goes after it.
        if (drawing)
            connect(drawing, &QObject::destroyed, this, [this] { dropWindow(); }, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(this, [this] { dropWindow(); }, Qt::QueuedConnection);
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
            // The page's keys (Tab among its links too); what it leaves goes up this window.
            if (QWidget *to = target()) {
                QCoreApplication::sendEvent(to, e);
                return e->isAccepted();
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (QWidget *to = target()) {
                QFocusEvent moved(e->type(), static_cast<QFocusEvent *>(e)->reason());
                QCoreApplication::sendEvent(to, &moved);
            }
            break;
        case QEvent::Show:
            embedSoon();
            break;
        case QEvent::Resize:
            if (container_ && host_) {
                // The host first, at once: its page is drawn at the new size before its window
                // grows (grown first, the window would show black until the next frame).
                host_->resize(size());
                container_->setGeometry(rect());
            } else {
                embedSoon();
            }
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == view_) {
            // The engine's drawing widget has joined the view: the host's window can be made.
            if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(e)->child()->isWidgetType())
                embedSoon();
        } else if (e->type() == QEvent::MouseButtonPress && !hasFocus() && isEnabled()) {
            // A click into the page: the focus comes here, as it would to a view in this window.
            if (!isActiveWindow())
                activateWindow();
            setFocus(Qt::MouseFocusReason);
        }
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

    // Embeds the host's window once the frame has its size: after the turn of the event loop in
    // which it was shown or last resized (the layouts of a new window settle over a few).
    void embedSoon()
    {
        if (container_)
            return;
        const int call = ++embedCalls_;
        QMetaObject::invokeMethod(
            this,
            [this, call] {
                if (call == embedCalls_)
                    embed();
            },
            Qt::QueuedConnection);
    }

    // Embeds the host's native window, once. It is made when the frame is shown (a view that is
    // never shown, such as one that only prints, makes no window) and the engine's drawing widget
    // is in the view: made before, Qt would make it again for OpenGL when that widget comes, and
    // the window it embedded would be gone.
    void embed()
    {
        if (container_ || !host_ || !isVisible() || !drawingWidget())
            return;
        // At the frame's size from the start: shown unsized, a window takes a size of its own
        // first, and the frame's area around it is black until it is resized.
        host_->resize(size());
        host_->winId();
        QWindow *window = host_->windowHandle();
        if (!window)
            return;
        window->installEventFilter(this);
        container_ = QWidget::createWindowContainer(window, this);
        container_->setFocusPolicy(Qt::NoFocus);
        container_->setGeometry(rect());
        container_->show();
        // A view made anew while the frame has the focus takes it as the first one did.
        if (hasFocus()) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(target(), &in);
        }
        onScreen_ = true;
        SightWatch::instance().schedule();
    }

    void dropWindow()
    {
        // A view set meanwhile keeps the window.
        if (view_)
            return;
        // The host's native window goes with the host, before the container that embeds it.
        delete host_;
        host_ = nullptr;
        delete container_;
        trimSoon();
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

    ViewHost *host_ = nullptr;
    QPointer<QWidget> view_;
    QPointer<QWidget> container_;
    int embedCalls_ = 0;
    QTimer sleepTimer_;
    bool asleep_ = false;
    // Whether the host's window has been embedded once: from then on the frame follows its sight.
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
        view_ = new QWebEngineView(sharedProfile(), frame_->host());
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
