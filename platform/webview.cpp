#include "platform/webview.h"

#include "platform/modules.h"
#include "platform/pdfpages.h"
#include "texts/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QThread>
#include <QTimer>

namespace ped {

namespace {

using Factory = WebView *(*)(QWidget *);
using WarmUp = void (*)();

struct Module {
    QLibrary library;
    Factory factory = nullptr;
    QString error;
    bool tried = false;
    // The worker loading the library in the background, while it runs.
    QThread *loader = nullptr;
};

Module &module()
{
    static Module m;
    return m;
}

// Finds and loads the library; runs on the worker or on the main thread, never on both.
void loadLibrary(Module &m)
{
    loadProgramModule(m.library, QStringLiteral("libpedwebengine.so"), &m.error);
}

QtMessageHandler previousHandler = nullptr;

// The engine warns when it is loaded after the application object and when the module then sets
// it up as Qt would have at start-up; both are the intended way here, not faults to report.
void dropLateStartWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin."))
            || message
                == QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is "
                                 "created.")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The engine's flags, read when the engine starts; set on the main thread before any loading.
void setEngineFlags()
{
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(dropLateStartWarnings);
    // Without "--process-per-site" each view's page has a renderer process of its own, and the
    // memory of a view released out of sight goes with its process (one renderer serving all
    // the views kept about 2.5 MiB for each view it had served).
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The engine's own pages (folder listings, error pages) speak the build's language, whatever
    // the desktop's; what it asks of web servers follows too (the module reads the property).
    if (!flags.contains("--lang="))
        flags += isEnglish() ? " --lang=en-US" : " --lang=zh-TW";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    if (qApp)
        qApp->setProperty("pedAcceptLanguage", isEnglish() ? "en-US,en" : "zh-TW,zh;q=0.9,en;q=0.5");
}

// Waits for a background load, then resolves the entry point once.
void finishLoading(Module &m)
{
    if (m.loader) {
        m.loader->wait();
        delete m.loader;
        m.loader = nullptr;
    } else if (!m.tried) {
        setEngineFlags();
        loadLibrary(m);
    }
    if (m.tried)
        return;
    m.tried = true;
    if (m.library.isLoaded()) {
        m.factory = reinterpret_cast<Factory>(m.library.resolve("pedCreateWebView"));
        if (!m.factory)
            m.error = m.library.errorString();
    }
}

Factory loadFactory(QString *error)
{
    Module &m = module();
    finishLoading(m);
    if (!m.factory && error)
        *error = m.error;
    return m.factory;
}

} // namespace

WebView *createWebView(QWidget *parent, QString *error)
{
    Factory factory = loadFactory(error);
    return factory ? factory(parent) : nullptr;
}

bool webEngineLoaded()
{
    return module().factory != nullptr;
}

void warmUpWebEngine()
{
    Module &m = module();
    if (m.tried || m.loader || !qApp)
        return;
    setEngineFlags();
    m.loader = QThread::create([&m] { loadLibrary(m); });
    QObject::connect(m.loader, &QThread::finished, qApp, [&m] {
        // A pane created meanwhile has finished the loading itself.
        if (m.tried)
            return;
        finishLoading(m);
        if (auto warm = reinterpret_cast<WarmUp>(m.library.resolve("pedWarmUpWebEngine")))
            QTimer::singleShot(0, qApp, warm);
    });
    // A program that ends meanwhile waits for the loading, never ends under it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&m] {
        if (m.loader)
            m.loader->wait();
    });
    m.loader->start(QThread::LowPriority);
}

PdfPages *pdfPages(QString *error)
{
    Module &m = module();
    finishLoading(m);
    using Entry = PdfPages *(*)();
    if (m.library.isLoaded())
        if (auto entry = reinterpret_cast<Entry>(m.library.resolve("pedPdfPages")))
            return entry();
    if (error)
        *error = m.error.isEmpty() ? m.library.errorString() : m.error;
    return nullptr;
}

} // namespace ped
