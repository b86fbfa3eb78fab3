// The batch program's PDF module: each report is loaded into one off-screen web page and
// printed to PDF with its text, as the desktop program's export does.
#include "cli/pdf.h"
#include "platform/pagelayout.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTimeoutMs = 60000;

class EnginePdfWriter final : public ped::PdfWriter {
public:
    explicit EnginePdfWriter(std::unique_ptr<QGuiApplication> application)
        : application_(std::move(application))
        , profile_(std::make_unique<QWebEngineProfile>())
    {
        profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        page_ = std::make_unique<QWebEnginePage>(profile_.get());
        // A picture that cannot be shown (an empty or a wrong path) leaves its place empty
        // instead of the engine's box for a missing picture. The page's load, after which the
        // PDF is printed, waits for every picture's load or error.
        QWebEngineScript hideMissing;
        hideMissing.setName("hide-missing-pictures");
        hideMissing.setInjectionPoint(QWebEngineScript::DocumentCreation);
        hideMissing.setWorldId(QWebEngineScript::ApplicationWorld);
        hideMissing.setSourceCode(QStringLiteral(
            "window.addEventListener('error', function (event) {"
            " if (event.target instanceof HTMLImageElement) event.target.style.visibility = 'hidden';"
            "}, true);"));
        page_->scripts().insert(hideMissing);
    }
    ~EnginePdfWriter() override
    {
        // The engine shuts down with the application object, after its pages.
        page_.reset();
        profile_.reset();
        application_.reset();
    }

    bool ready(std::string *error) const
    {
        if (folder_.isValid())
            return true;
        *error = folder_.errorString().toStdString();
        return false;
    }

    std::optional<std::string> render(std::string_view html, std::string *error) override
    {
        // The report is loaded as a file, as the windows show it, so its pictures load too.
        const QString path = folder_.filePath("report.htm");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(html.data(), qint64(html.size())) != qint64(html.size()) || !file.flush()) {
            *error = file.errorString().toStdString();
            return std::nullopt;
        }
        file.close();

        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

        std::optional<bool> loaded;
        const auto loadConnection = QObject::connect(page_.get(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        page_->load(QUrl::fromLocalFile(path));
        timer.start(kTimeoutMs);
        if (!loaded)
            loop.exec();
        QObject::disconnect(loadConnection);
        if (!loaded || !*loaded) {
            *error = "the web engine could not load the report";
            return std::nullopt;
        }

        auto result = std::make_shared<std::optional<QByteArray>>();
        QEventLoop *waiting = &loop;
        auto alive = std::make_shared<QEventLoop *>(waiting);
        page_->printToPdf(
            [result, alive](const QByteArray &pdf) {
                *result = pdf;
                if (*alive)
                    (*alive)->quit();
            },
            ped::reportPageLayout());
        timer.start(kTimeoutMs);
        if (!*result)
            loop.exec();
        *alive = nullptr;
        if (!*result || (*result)->isEmpty()) {
            *error = "the web engine made no PDF document";
            return std::nullopt;
        }
        return std::string((*result)->constData(), std::size_t((*result)->size()));
    }

private:
    std::unique_ptr<QGuiApplication> application_;
    QTemporaryDir folder_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEnginePage> page_;
};

} // namespace

extern "C" Q_DECL_EXPORT ped::PdfWriter *pedCreatePdfWriter(std::string *error)
{
    // Standard error carries the batch program's own lines, one per problem: the engine's
    // start-up notes are dropped, only its fatal errors pass.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --log-level=3");
    // The batch program has no application object of its own; the engine needs one with shared
    // GL contexts, made here before it starts.
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "pedestrian-calc";
        static char *argv[] = { name, nullptr };
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    auto writer = std::make_unique<EnginePdfWriter>(std::move(application));
    if (!writer->ready(error))
        return nullptr;
    return writer.release();
}
