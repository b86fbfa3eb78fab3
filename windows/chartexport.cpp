/*
 * Builds the export that puts the report and its charts into one PDF. When the export runs, the
 * report's bytes are decoded, the charts are turned into an SVG image, and both are merged into a
 * temporary page, which a hidden web view loads and prints. The view reports completion through a
 * callback, so a local event loop holds the call until then. A failure returns false with its
 * reason in the error string.
 */
#include "windows/chartexport.h"

#include "document/cp950.h"
#include "document/savefile.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "report/chartappendix.h"
#include "windows/analysiswindow.h"
#include "windows/chartpage.h"
#include "windows/reportpane.h"
#include "windows/standardspage.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace ped {

namespace {

// Writes the page with charts into the report folder, loads it in a view of its own that is
// never shown, and prints that to the PDF file.
bool writeReportWithCharts(AnalysisWindow &window, const QString &path, QString *error)
{
    ReportPane *pane = window.reportPane();
    const std::optional<std::string> report = fromCp950(pane->bytes());
    if (!report || pane->path().isEmpty()) {
        *error = tx("Output.noPdf");
        return false;
    }
    // Each band takes the first standard of the same name; a band whose name matches none adds
    // nothing to the table.
    const CaseCharts &charts = window.tab_chart->charts();
    std::vector<const Standard *> standards;
    for (const BandRow &row : charts.bands)
        for (const Standard &s : window.tab_standards->standards())
            if (s.name == row.name) {
                standards.push_back(&s);
                break;
            }
    const QByteArray svg = caseChartsSvg(charts);
    const std::string page = reportWithCharts(*report,
        "data:image/svg+xml;base64," + svg.toBase64().toStdString(), standards, charts.facilityClass, language());
    const QString pagePath = pane->path() + "-charts.htm";
    if (const std::optional<std::string> failed = writeOutputFile(QFile::encodeName(pagePath).toStdString(), page, false)) {
        *error = qs(*failed);
        return false;
    }
    // A holder that is never shown: the view loads and prints without being on screen.
    auto holder = std::make_unique<QWidget>();
    QString engineError;
    WebView *view = createWebView(holder.get(), &engineError);
    if (!view) {
        *error = engineError;
        QFile::remove(pagePath);
        return false;
    }
    QEventLoop loop;
    bool loaded = false, finished = false;
    view->onNavigationComplete = [&](const QUrl &, bool ok) {
        loaded = ok;
        finished = true;
        loop.quit();
    };
    // The completion may arrive inside navigate(), before the loop runs. A quit() at that moment
    // is lost, so without the test of finished the loop would sit out the full 30 seconds.
    view->navigate(QUrl::fromLocalFile(pagePath));
    if (!finished) {
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The handler refers to locals of this function; clearing it keeps a late completion, as after
    // the timeout, from changing them during printing.
    view->onNavigationComplete = nullptr;
    const bool ok = loaded && writePagePdf(*view, platform().printing->printer().pageLayout(), path, error);
    if (!loaded)
        *error = tx("Output.noAnswer");
    holder.reset();
    QFile::remove(pagePath);
    return ok;
}

} // namespace

ExtraExport reportWithChartsExport(AnalysisWindow &window)
{
    // The export can outlive the window, so it holds a pointer that turns null when the window is
    // deleted.
    QPointer<AnalysisWindow> target = &window;
    return { tx("Export.filter.charts"), [target](const QString &path, QString *error) {
                if (!target) {
                    *error = tx("Output.noAnswer");
                    return false;
                }
                return writeReportWithCharts(*target, path, error);
            } };
}

} // namespace ped
