// The web engine module: report panes on QWebEngineView, all sharing one profile, so ten open
// windows cost little more than one.
#include "platform/webview.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Qt's own set-up of the engine: a shared OpenGL context for the views and the engine. Qt runs it
// when the application object is built in a program linked with the engine; this module is
// loaded later, so it runs here, with the first view, and start-up loads no OpenGL.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

QWebEngineProfile *sharedProfile()
{
    // Off the record: the reports are local files; nothing needs a disk cache or cookies.
    static QWebEngineProfile *profile = [] {
        QtWebEngineCore::initialize();
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        return p;
    }();
    return profile;
}

class EngineView final : public QWebEngineView, public ped::WebView {
public:
    explicit EngineView(QWidget *parent)
        : QWebEngineView(sharedProfile(), parent)
    {
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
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
};

} // namespace

extern "C" Q_DECL_EXPORT ped::WebView *pedCreateWebView(QWidget *parent)
{
    return new EngineView(parent);
}
