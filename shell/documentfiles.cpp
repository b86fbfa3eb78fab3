#include "shell/documentfiles.h"

#include "document/pff.h"
#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/analysistypedialog.h"
#include "shell/mainwindow.h"
#include "texts/texts.h"

#include <QFileInfo>

#include <filesystem>

namespace ped {

DocumentFiles::DocumentFiles(MainWindow &form)
    : QObject(&form)
    , form_(form)
{
    const MainWindow::Commands &c = form.commands();
    c.newDocument.onTriggered(this, [this] { FileNew(); });
    c.open.onTriggered(this, [this] { FileOpen(); });
    c.save.onTriggered(this, [this] { FileSave(); });
    c.saveAs.onTriggered(this, [this] { FileSaveAs(); });
}

void DocumentFiles::setSaveStates(const SaveStates &states)
{
    const MainWindow::Commands &c = form_.commands();
    // The document state goes first, because it also enables Save; the changes state then has the
    // last word. With document true and changes false, both commands are shown and only Save As is
    // enabled.
    if (states.document) {
        const CommandState state = *states.document ? CommandState::On : CommandState::Off;
        setStates({ { c.save, state }, { c.saveAs, state } });
    }
    if (states.changes)
        c.save.setEnabled(*states.changes);
}

void DocumentFiles::FileNew()
{
    opening_ = false;
    const std::optional<AnalysisType> type = form_.typeDialog()->execChoice();
    if (!type)
        return;
    AnalysisWindow *w = form_.createAnalysisWindow(*type, false);
    w->document().nameNew(newDocumentName(*w));
}

QString DocumentFiles::newDocumentName(const AnalysisWindow &made) const
{
    // "Vareruziduz" and the number of open child windows, the new one included; a name another
    // open document already has (a recovered document, or windows closed in between) is passed
    // over for the next number, so that no two windows share a name.
    QStringList taken;
    for (const AnalysisWindow *other : form_.analysisWindows())
        if (other != &made)
            taken << other->document().docName() << other->document().title();
    for (int number = form_.childWindowCount();; ++number) {
        const QString name = tx("Document.newName") + QString::number(number);
        if (!taken.contains(name))
            return name;
    }
}

bool DocumentFiles::FileOpen()
{
    opening_ = true;
    FileDialogRequest request;
    request.kind = FileKind::Project;
    request.caption = tx("OpenDialog.caption");
    request.filter = tx("ProjectFilter");
    request.initialName = QStringLiteral("*.PFF");
    const std::optional<QString> chosen = chooseFileToOpen(&form_, request);
    if (!chosen || chosen->isEmpty())
        return false;
    return openFile(*chosen);
}

bool DocumentFiles::openFile(const QString &path)
{
    // Set here as well as in FileOpen, because a path can arrive without the dialog, as openFiles
    // does with command-line files.
    opening_ = true;
    if (hasProjectExtension(path)) {
        // Only a file that opened joins the recent list: a missing or damaged one would push
        // good entries out.
        if (form_.loadProject(path))
            emit form_.recentFileUsed(path);
        return true;
    }
    showError(&form_, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
    return false;
}

AnalysisWindow *DocumentFiles::windowOfFile(const QString &path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (AnalysisWindow *w : form_.analysisWindows()) {
        const QString savePath = w->document().savePath();
        if (savePath.isEmpty())
            continue;
        std::error_code error;
        if (QFileInfo(savePath).absoluteFilePath() == absolute
            || std::filesystem::equivalent(
                std::filesystem::path(ss(savePath)), std::filesystem::path(ss(path)), error))
            return w;
    }
    return nullptr;
}

bool DocumentFiles::loadProject(const QString &path, const QString &notAProject, const QString &notAProjectCaption)
{
    opening_ = true;
    // A file open already comes forward in its window: a second window's save would overwrite
    // the first one's.
    if (AnalysisWindow *open = windowOfFile(path)) {
        form_.bringForward(open);
        return true;
    }
    const QDate today = platform().clock->now().date();
    const ReadResult read = AnalysisDocument::read(path, { today.year(), today.month(), today.day() });
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::CannotOpen:
        showError(&form_, tx("Loader.missing"), tx("Loader.missing.caption"));
        return false;
    case ReadStatus::NotAProject:
        showError(&form_, notAProject, notAProjectCaption);
        return false;
    case ReadStatus::Malformed:
        // Nothing is opened from a damaged file; the message names the file and the fault.
        showError(&form_, tx("Loader.malformed").arg(path, qs(read.reason.empty() ? read.message() : read.reason)));
        return false;
    }
    AnalysisWindow *window = form_.createAnalysisWindow(analysisType(*read.project), true);
    window->document().nameOpened(path);
    window->setProject(*read.project);
    for (const std::string &warning : read.warnings)
        message(&form_, qs(warning), form_.applicationTitle(), MsgIcon::Information);
    return true;
}

bool DocumentFiles::writeDocument(AnalysisWindow &window, const QString &path)
{
    const WriteResult written = window.document().save(path);
    if (!written.ok()) {
        // A failed write leaves the document as it was: unsaved, its marks kept. The message
        // names the file once: a write the system refused gives only its reason, as the write's
        // own message names the file again.
        const std::string reason
            = written.status == WriteStatus::CannotWrite ? written.detail : written.message();
        showError(&form_, tx("SaveDialog.writeError").arg(path, qs(reason)));
        return false;
    }
    emit form_.recentFileUsed(path);
    return true;
}

bool DocumentFiles::saveDocument(AnalysisWindow &window)
{
    window.commitPendingEdit();
    if (window.document().savePath().isEmpty())
        return saveDocumentAs(window);
    return writeDocument(window, window.document().savePath());
}

void DocumentFiles::FileSave()
{
    if (AnalysisWindow *w = form_.activeAnalysisWindow())
        saveDocument(*w);
}

void DocumentFiles::FileSaveAs()
{
    if (AnalysisWindow *w = form_.activeAnalysisWindow())
        saveDocumentAs(*w);
}

bool DocumentFiles::saveDocumentAs(AnalysisWindow &window)
{
    window.commitPendingEdit();
    FileDialogRequest request;
    request.kind = FileKind::Project;
    request.caption = tx("SaveDialog.caption");
    request.filter = tx("ProjectFilter");
    request.defaultSuffix = QStringLiteral("PFF");
    // The document's title, as a project file name once: a loaded or saved one's title is one.
    const QString title = window.document().title();
    request.initialName = hasProjectExtension(title) ? title : title + ".PFF";
    request.confirmExisting = replaceQuestion(&form_, "SaveDialog.exists");
    // Cancelled: the document stays as it was, with Save offered.
    const std::optional<QString> chosen = chooseFileToSave(&form_, request);
    return chosen && writeDocument(window, *chosen);
}

} // namespace ped
