#pragma once
// The embedded browser of the report panes. The web engine is large: it is loaded from its own
// module when the first pane is created, so the main window starts without it.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QPageLayout;
class QWidget;

namespace ped {

// How a page is saved: its HTML alone, the HTML with its pictures in a folder beside it, or one
// web-archive (MHTML) file.
enum class PageFormat { HtmlOnly, Complete, Archive };

class WebView {
public:
    virtual ~WebView() = default;
    // The widget that stands for the view in its parent (laid out, named, focused there); its
    // parent owns it, and this object lives as long as it.
    virtual QWidget *widget() = 0;
    // The engine's own view, where the page is drawn: in a native window of its own that widget()
    // embeds, so that the parent's window is never made again for the engine's drawing.
    virtual QWidget *engineView() = 0;
    virtual void navigate(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    // Shows `html` in place of the page without a navigation, when the view shows the loaded
    // page of `url`; false (nothing done) otherwise. For a page whose file now holds `html`:
    // showing it then needs no reload.
    virtual bool replaceContent(const QUrl &url, const QString &html) = 0;

    // Whether a page is being loaded.
    virtual bool loading() const = 0;

    // The shown page's output. Each runs asynchronously and calls `done` once, also on failure;
    // one at a time per view.
    // The page as a PDF document with its text, laid out with `layout`; empty on failure. What
    // is printed or previewed is made from it (platform/pdfpages.h).
    virtual void pdf(const QPageLayout &layout, std::function<void(const QByteArray &pdf)> done) = 0;
    // Saves the page to `path` in `format`; `error` is empty on success, else the reason.
    virtual void save(const QString &path, PageFormat format, std::function<void(const QString &error)> done) = 0;
    // Called when a navigation has finished (ok: the page loaded).
    std::function<void(const QUrl &url, bool ok)> onNavigationComplete;
    // Asked before the view goes to an address the user asked for (typed, clicked, back or
    // forward): true when the caller takes the address itself, and the view stays where it is.
    std::function<bool(const QUrl &url)> onNavigationRequest;
};

// A new view in `parent`; nullptr (and `error` set) when the web engine cannot be loaded.
WebView *createWebView(QWidget *parent, QString *error = nullptr);

// Whether the web engine module has been loaded in this process.
bool webEngineLoaded();

// Starts the web engine in the background, so that the first report pane finds it ready: the
// module is loaded on a worker thread, then the engine, its profile and a renderer process are
// started on this thread one step per event-loop turn. Does nothing once the engine is loading or
// loaded. The program waits for the worker when it ends.
void warmUpWebEngine();

} // namespace ped

// The module's entry points.
extern "C" ped::WebView *pedCreateWebView(QWidget *parent);
extern "C" void pedWarmUpWebEngine();
