// The web engine module: report panes on QWebEngineView, all sharing one profile, so ten open
// windows cost little more than one.
#include "platform/webview.h"

#include <QCoreApplication>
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

class EngineView final : public QWebEngineView, public ped::WebView {
public:
    explicit EngineView(QWidget *parent)
        : QWebEngineView(sharedProfile(), parent)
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
    QWidget *widget() override { return this; }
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
    bool loaded_ = false;
    bool loading_ = false;
    QMetaObject::Connection saveConnection_;
};

} // namespace

extern "C" Q_DECL_EXPORT ped::WebView *pedCreateWebView(QWidget *parent)
{
    return new EngineView(parent);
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
