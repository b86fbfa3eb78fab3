#include "platform/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

namespace ped {

namespace {

using Factory = WebView *(*)(QWidget *);

struct Module {
    QLibrary library;
    Factory factory = nullptr;
    QString error;
    bool tried = false;
};

Module &module()
{
    static Module m;
    return m;
}

Factory loadFactory(QString *error)
{
    Module &m = module();
    if (!m.tried) {
        m.tried = true;
        // Every report is a local file in one folder, one site to the engine: one renderer
        // process serves all panes instead of one process each.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--process-per-site"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --process-per-site").trimmed());
        const QString app = QCoreApplication::applicationDirPath();
        const QStringList candidates = { app + "/libpedwebengine.so", app + "/../lib/pedestrian/libpedwebengine.so",
            QStringLiteral(PED_MODULE_DIR "/libpedwebengine.so") };
        for (const QString &path : candidates) {
            if (!QFile::exists(path))
                continue;
            m.library.setFileName(path);
            if (m.library.load()) {
                m.factory = reinterpret_cast<Factory>(m.library.resolve("pedCreateWebView"));
                if (m.factory)
                    break;
            }
            m.error = m.library.errorString();
        }
        if (!m.factory && m.error.isEmpty())
            m.error = QStringLiteral("libpedwebengine.so not found");
    }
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

} // namespace ped
