// The web engine module: report panes on QWebEngineView, all sharing one profile, so ten open
// windows cost little more than one.
#include "platform/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

QWebEngineProfile *sharedProfile()
{
    // Off the record: the reports are local files; nothing needs a disk cache or cookies.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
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

class EngineView final : public QWebEngineView, public ped::WebView {
public:
    explicit EngineView(QWidget *parent)
        : QWebEngineView(sharedProfile(), parent)
    {
        connect(this, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            loading_ = false;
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
    bool loading() const override { return loading_; }

    void paint(QPrinter *printer, std::function<void(bool)> done) override
    {
        disconnect(printConnection_);
        auto finish = once(std::move(done));
        printConnection_ = connect(this, &QWebEngineView::printFinished, this, [finish](bool ok) { finish(ok); });
        QWebEngineView::print(printer);
    }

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
    bool loading_ = false;
    QMetaObject::Connection printConnection_;
    QMetaObject::Connection saveConnection_;
};

} // namespace

extern "C" Q_DECL_EXPORT ped::WebView *pedCreateWebView(QWidget *parent)
{
    return new EngineView(parent);
}
