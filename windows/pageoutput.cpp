#include "windows/pageoutput.h"

#include "document/recent.h"
#include "document/savefile.h"
#include "platform/pdfpages.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/webarchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

#include <sys/stat.h>

namespace ped {

namespace {

// Every entry of a folder, hidden and system ones included.
constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The web engine answers within seconds; a page that never answers must not hang the command.
constexpr int kEngineTimeoutMs = 60000;

// Starts an asynchronous step and runs the event loop until it has called back or the time is up.
template <typename Result> std::optional<Result> await(const std::function<void(std::function<void(Result)>)> &start)
{
    struct State {
        std::optional<Result> result;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    start([state](Result r) {
        state->result = std::move(r);
        if (state->loop)
            state->loop->quit();
    });
    if (!state->result) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(kEngineTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    return state->result;
}

// A page still loading (a report just rewritten) is waited for, so that its new state is output.
void waitForPage(WebView &view)
{
    QElapsedTimer timer;
    timer.start();
    while (view.loading() && timer.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Renames `from` to `to`, replacing what is there in one step.
bool replaceWith(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = systemError();
    return false;
}

// Writes a finished PDF document to `path`.
bool writePdf(const QByteArray &pdf, const QString &path, QString *error)
{
    if (std::optional<std::string> failed
        = writeFileAtomically(ss(path), std::string_view(pdf.constData(), std::size_t(pdf.size())))) {
        *error = qs(*failed);
        return false;
    }
    return true;
}

// A print job whose pages are all past the page's end.
QString noPagesError(const QPrinter &printer, int count)
{
    return tx("Print.noPages").arg(printer.pageRanges().toString()).arg(count);
}

// A web archive the engine wrote, its pictures named so that browsers show them from the
// archive (windows/webarchive.h). An archive this cannot read stays as the engine wrote it.
bool makeArchivePortable(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray written = file.readAll();
    file.close();
    const std::optional<QByteArray> portable = archiveWithPortablePictures(written);
    if (!portable || *portable == written)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*portable) != portable->size()
        || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The engine makes a web archive readable by its owner alone; it gets the permissions any new
// file gets from the user's umask, which a file made for the purpose in the scratch folder shows.
bool takeNewFileMode(const QTemporaryDir &scratch, const QString &path, QString *error)
{
    QFile probe(scratch.filePath(".mode"));
    if (!probe.open(QIODevice::WriteOnly)) {
        *error = probe.errorString();
        return false;
    }
    const QFileDevice::Permissions mode = probe.permissions();
    probe.remove();
    if (!QFile::setPermissions(path, mode)) {
        *error = systemError();
        return false;
    }
    return true;
}

// Draws the pages of `pdf` that the printer's print job asks for: pictures of the pages, and
// copies unless the printer makes them itself.
bool paintPdf(PdfPages &pages, const QByteArray &pdf, QPrinter &printer, QString *error)
{
    const int count = pages.pageCount(pdf);
    if (count <= 0) {
        *error = tx("Output.noPdf");
        return false;
    }
    const QList<int> order = printedPages(count, printer, !printer.supportsMultipleCopies());
    if (order.isEmpty()) {
        *error = noPagesError(printer, count);
        return false;
    }
    return pages.paint(pdf, order, printer, error);
}

// Whether the entry at `destination`, where the engine's `made` (the pictures' folder of a
// complete page) goes, may be replaced: nothing there, or the folder an earlier complete save of
// the same page wrote. That is a folder (not a link) holding only files of the names the engine
// has just written, beside the page file `page` that the user has agreed to replace. Anything
// else there (a folder of the user's, a file, a link, a device) is left alone.
bool replacesOwnPictures(const QString &destination, const QFileInfo &made, const QFileInfo &page)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(destination).constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode) || !made.isDir() || made.isSymLink() || !page.isFile())
        return false;
    const QStringList ours = QDir(made.absoluteFilePath()).entryList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : QDir(destination).entryInfoList(kEveryEntry)) {
        if (entry.isSymLink() || !entry.isFile() || !ours.contains(entry.fileName()))
            return false;
    }
    return true;
}

} // namespace

QByteArray pagePdf(WebView &view, const QPageLayout &layout, QString *error)
{
    waitForPage(view);
    const std::optional<QByteArray> pdf = await<QByteArray>(
        [&](std::function<void(QByteArray)> done) { view.pdf(layout, [done](const QByteArray &b) { done(b); }); });
    if (!pdf || pdf->isEmpty()) {
        *error = tx("Output.noPdf");
        return {};
    }
    return *pdf;
}

bool writePagePdf(WebView &view, const QPageLayout &layout, const QString &path, QString *error)
{
    const QByteArray pdf = pagePdf(view, layout, error);
    return !pdf.isEmpty() && writePdf(pdf, path, error);
}

bool printPages(WebView &view, QPrinter &printer, QString *error)
{
    PdfPages *pages = pdfPages(error);
    if (!pages)
        return false;
    const QByteArray pdf = pagePdf(view, printer.pageLayout(), error);
    if (pdf.isEmpty())
        return false;
    // Into a PDF file: the pages themselves, with their text; copies are pages of the file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const int count = pages->pageCount(pdf);
        if (count <= 0) {
            *error = tx("Output.noPdf");
            return false;
        }
        const QList<int> order = printedPages(count, printer, true);
        if (order.isEmpty()) {
            *error = noPagesError(printer, count);
            return false;
        }
        QList<int> whole(count);
        std::iota(whole.begin(), whole.end(), 0);
        const QByteArray out = order == whole ? pdf : pages->select(pdf, order, error);
        return !out.isEmpty() && writePdf(out, printer.outputFileName(), error);
    }
    return paintPdf(*pages, pdf, printer, error);
}

bool savePage(WebView &view, const QString &path, PageFormat format, QString *error)
{
    const QFileInfo target(path);
    // What no output replaces (a pipe, a device, a socket, a file whose mode forbids writing) is
    // refused before the engine writes anything; the rename below would replace it.
    if (const std::optional<std::string> refused = refusedOutput(QFile::encodeName(target.absoluteFilePath()).toStdString())) {
        *error = qs(*refused);
        return false;
    }
    waitForPage(view);
    const QDir folder = target.absoluteDir();
    // The engine writes into a scratch folder beside the target; its files are moved into place
    // only when it has finished, the page itself last.
    QTemporaryDir scratch(folder.filePath(".export-XXXXXX"));
    if (!scratch.isValid()) {
        *error = scratch.errorString();
        return false;
    }
    const QString written = scratch.filePath(target.fileName());
    const std::optional<QString> failed = await<QString>(
        [&](std::function<void(QString)> done) { view.save(written, format, [done](const QString &e) { done(e); }); });
    if (!failed) {
        *error = tx("Output.noAnswer");
        return false;
    }
    if (!failed->isEmpty()) {
        *error = *failed;
        return false;
    }
    if (!QFileInfo(written).isFile()) {
        *error = tx("Output.noAnswer");
        return false;
    }
    if (format == PageFormat::Archive && !makeArchivePortable(written, error))
        return false;
    if (format == PageFormat::Archive && !takeNewFileMode(scratch, written, error))
        return false;
    // The pictures' folder of a complete page: what is at its name must be an older one of
    // the same page, checked before anything moves; it is then moved aside into the scratch
    // folder, which goes away with what it holds.
    const QDir made(scratch.path());
    QFileInfoList pieces;
    for (const QFileInfo &entry : made.entryInfoList(kEveryEntry))
        if (entry.fileName() != target.fileName())
            pieces << entry;
    for (const QFileInfo &entry : pieces) {
        const QString destination = folder.filePath(entry.fileName());
        if (!replacesOwnPictures(destination, entry, QFileInfo(target.absoluteFilePath()))) {
            *error = tx("Export.picturesExist").arg(destination);
            return false;
        }
    }
    for (const QFileInfo &entry : pieces) {
        const QString destination = folder.filePath(entry.fileName());
        if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
            if (!replaceWith(destination, made.filePath(".replaced-" + entry.fileName()), error))
                return false;
        }
        if (!replaceWith(entry.absoluteFilePath(), destination, error))
            return false;
    }
    return replaceWith(written, target.absoluteFilePath(), error);
}

void previewPage(QWidget *parent, WebView &view)
{
    // Opening the preview from inside a web-engine handler hangs the engine: open it afterwards.
    QPointer<QWidget> shown = view.widget();
    QPointer<QWidget> owner = parent;
    WebView *page = &view;
    QTimer::singleShot(0, shown.data(), [shown, owner, page] {
        Printing &printing = *platform().printing;
        QPrinter &printer = printing.printer();
        // The preview shows every page once: the range, order and copies of an earlier print
        // do not carry over into it.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setPageRanges(QPageRanges());
        printer.setPageOrder(QPrinter::FirstPageFirst);
        printer.setCopyCount(1);
        // The pages are made once for the preview, and again only when the preview's own
        // buttons change the page layout.
        struct Made {
            QPageLayout layout;
            QByteArray pdf;
        };
        auto made = std::make_shared<Made>();
        printing.preview(owner.data(), printer, [shown, owner, page, made](QPrinter *target) {
            if (!shown)
                return;
            QString error;
            PdfPages *pages = pdfPages(&error);
            bool ok = pages != nullptr;
            if (ok && (made->pdf.isEmpty() || !made->layout.isEquivalentTo(target->pageLayout()))) {
                made->layout = target->pageLayout();
                made->pdf = pagePdf(*page, made->layout, &error);
                ok = !made->pdf.isEmpty();
            }
            ok = ok && paintPdf(*pages, made->pdf, *target, &error);
            if (!ok)
                showError(owner.data(), tx("Print.error").arg(error));
        });
    });
}

bool printPage(QWidget *parent, WebView &view, const QString &documentName)
{
    Printing &printing = *platform().printing;
    QPrinter &printer = printing.printer();
    proposePrintName(printer, documentName);
    if (!printing.printDialog(parent, printer))
        return false;
    QString error;
    const bool ok = printPages(view, printer, &error);
    if (!ok)
        showError(parent, tx("Print.error").arg(error));
    return ok;
}

void proposePrintName(QPrinter &printer, const QString &documentName)
{
    if (documentName.isEmpty())
        return;
    const QString base = hasProjectExtension(documentName) ? QFileInfo(documentName).completeBaseName() : documentName;
    printer.setDocName(base);
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    // The folder of the last PDF printed; else the working folder when it is within the home
    // folder, else the home folder, as Qt's print dialog chooses.
    QString folder;
    if (!printer.outputFileName().isEmpty()) {
        folder = QFileInfo(printer.outputFileName()).absolutePath();
    } else {
        const QString home = QDir::homePath();
        const QString current = QDir::currentPath();
        folder = current == home || current.startsWith(home + '/') ? current : home;
    }
    printer.setOutputFileName(QDir(folder).filePath(base + QStringLiteral(".pdf")));
}

void printerSetup(QWidget *parent)
{
    Printing &printing = *platform().printing;
    printing.pageSetup(parent, printing.printer());
}

void exportPage(QWidget *parent, WebView &view, const QString &initialName, const ExtraExport *extra)
{
    int type = 0;
    FileDialogRequest request;
    request.kind = FileKind::Export;
    request.caption = tx("Export.caption");
    request.filter = tx("Export.filter") + (extra ? '|' + extra->filter : QString());
    request.initialName = initialName;
    request.defaultSuffix = QStringLiteral("htm");
    request.suffixFollowsType = true;
    request.chosenType = &type;
    request.confirmExisting = replaceQuestion(parent, "Export.exists");
    std::optional<QString> chosen = chooseFileToSave(parent, request);
    if (!chosen)
        return;
    // The file's extension follows the chosen type: a typed extension of another type is
    // replaced, so that a PDF is never named .htm.
    const QStringList parts = request.filter.split('|');
    QStringList known;
    for (int i = 1; i < parts.size(); i += 2)
        for (const QString &pattern : parts[i].split(';'))
            known << QFileInfo(pattern).suffix().toLower();
    QStringList own;
    for (const QString &pattern : parts.value(2 * type + 1).split(';'))
        own << QFileInfo(pattern).suffix().toLower();
    const QFileInfo typed(*chosen);
    const QString suffix = typed.suffix().toLower();
    if (!own.isEmpty() && !own.first().isEmpty() && !own.contains(suffix)) {
        const QString base = known.contains(suffix) ? typed.completeBaseName() : typed.fileName();
        chosen = typed.dir().filePath(base + '.' + own.first());
        if (QFileInfo(*chosen).exists() && !request.confirmExisting(*chosen))
            return;
    }
    QString error;
    bool ok = false;
    switch (type) {
    case 0:
        ok = savePage(view, *chosen, PageFormat::HtmlOnly, &error);
        break;
    case 1:
        ok = savePage(view, *chosen, PageFormat::Complete, &error);
        break;
    case 2:
        ok = savePage(view, *chosen, PageFormat::Archive, &error);
        break;
    case 4:
        if (extra) {
            ok = extra->write(*chosen, &error);
            break;
        }
        [[fallthrough]];
    default:
        ok = writePagePdf(view, platform().printing->printer().pageLayout(), *chosen, &error);
        break;
    }
    if (!ok)
        showError(parent, tx("Export.writeError").arg(*chosen, error));
}

} // namespace ped
