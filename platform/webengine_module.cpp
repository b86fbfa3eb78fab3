// The web engine module: report panes on QWebEngineView, all sharing one profile, so ten open
// windows cost little more than one.
//
// Each view lives in a native window of its own inside its parent (a ViewFrame): Qt draws the
// engine's page as a texture, and a window holding such a widget must be composed with OpenGL.
// Placed in the main window's widgets, the first view would make Qt destroy and recreate the main
// window's native window for OpenGL (it vanishes, shows black and moves); made for OpenGL from
// the start, the main window would load the OpenGL driver at every start. In a window of its own,
// only that window is composed with OpenGL, and the main window keeps its one native window.
#include "platform/webview.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QVBoxLayout>

// Qt's own set-up of the engine: a shared OpenGL context for the views and the engine. Qt runs it
// when the application object is built in a program linked with the engine; this module is
// loaded later, so it runs here, with the engine, and start-up loads no OpenGL.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}
#include <memory>

namespace {

void initializeEngine()
{
    static bool done = false;
    if (!done)
        QtWebEngineCore::initialize();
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

// A hidden page on a local folder, started before the first pane: its renderer process serves
// the reports (one site), so the first pane need not wait for one. Dropped once a pane has
// loaded its page.
QPointer<QWebEnginePage> warmPage;

void dropWarmPage()
{
    if (warmPage)
        warmPage->deleteLater();
    warmPage = nullptr;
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

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeReload && type != NavigationTypeRedirect
            && view_->onNavigationRequest && view_->onNavigationRequest(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    ped::WebView *view_;
};

bool isClipboardKey(const QKeyEvent &key)
{
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste);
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
// gives the frame the focus.
class ViewFrame final : public QWidget {
public:
    explicit ViewFrame(QWidget *parent)
        : QWidget(parent)
        , host_(new ViewHost)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        host_->passFocus = [this](bool next) { return focusNextPrevChild(next); };
    }
    ~ViewFrame() override
    {
        // The host's native window goes with the host, before the container that embeds it.
        delete host_;
    }

    QWidget *host() const { return host_; }
    void setView(QWidget *view)
    {
        view_ = view;
        host_->layout()->addWidget(view);
        setSizePolicy(view->sizePolicy());
        view->installEventFilter(this);
    }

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
            if (container_) {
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
        if (container_ || !isVisible() || !drawingWidget())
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
    }

    ViewHost *host_;
    QPointer<QWidget> view_;
    QPointer<QWidget> container_;
    int embedCalls_ = 0;
};

class EngineView final : public QWebEngineView, public ped::WebView {
public:
    explicit EngineView(ViewFrame *frame)
        : QWebEngineView(sharedProfile(), frame->host())
        , frame_(frame)
    {
        paneCreated = true;
        setPage(new AskingPage(sharedProfile(), this, this));
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            loaded_ = false;
            loading_ = true;
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            loaded_ = ok;
            loading_ = false;
            dropWarmPage();
            if (onNavigationComplete)
                onNavigationComplete(QWebEngineView::url(), ok);
        });
    }
    QWidget *widget() override { return frame_; }
    QWidget *engineView() override { return this; }
    void navigate(const QUrl &url) override { load(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    void back() override { QWebEngineView::back(); }
    void forward() override { QWebEngineView::forward(); }
    void stop() override { QWebEngineView::stop(); }
    void reload() override { QWebEngineView::reload(); }
    bool replaceContent(const QUrl &url, const QString &html) override
    {
        // Only over a page of that address that has finished loading: a navigation under way
        // would replace the new content with what it read.
        if (!loaded_ || QWebEngineView::url() != url)
            return false;
        const QByteArray text = QJsonDocument(QJsonArray { html }).toJson(QJsonDocument::Compact);
        // The document is rewritten in place: same address, no request, and the reader keeps
        // the place where the report was scrolled to.
        page()->runJavaScript(QStringLiteral("(function (html) { var x = scrollX, y = scrollY; document.open(); "
                                             "document.write(html); document.close(); scrollTo(x, y); })(")
            + QString::fromUtf8(text) + QStringLiteral("[0]);"));
        return true;
    }

    bool loading() const override { return loading_; }

    void pdf(const QPageLayout &layout, std::function<void(const QByteArray &)> done) override
    {
        auto finish = once(std::move(done));
        page()->printToPdf([finish](const QByteArray &bytes) { finish(bytes); }, layout);
    }

    void save(const QString &path, ped::PageFormat format, std::function<void(const QString &)> done) override
    {
        // The page is saved as a download that the profile announces; follow the one for `path`.
        disconnect(saveConnection_);
        const QString target = QFileInfo(path).absoluteFilePath();
        auto finish = once(std::move(done));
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
        page()->save(target, engineFormat(format));
    }

private:
    ViewFrame *frame_;
    bool loaded_ = false;
    bool loading_ = false;
    QMetaObject::Connection saveConnection_;
};

} // namespace

extern "C" Q_DECL_EXPORT ped::WebView *pedCreateWebView(QWidget *parent)
{
    auto *frame = new ViewFrame(parent);
    auto *view = new EngineView(frame);
    frame->setView(view);
    return view;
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
                warmPage = new QWebEnginePage(profile, profile);
                warmPage->load(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
            });
        });
    });
}
