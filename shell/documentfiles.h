#pragma once
// DocumentFiles: the main window's document commands New, Open, Save and Save As, the reading
// of a project file into a new analysis window and the writing of a window's project, and the
// states of Save and Save As.

#include <QObject>
#include <QString>

#include <optional>

namespace ped {

class AnalysisWindow;
class MainWindow;

class DocumentFiles : public QObject {
    Q_OBJECT
public:
    // Takes over the main window's New, Open, Save and Save As commands.
    explicit DocumentFiles(MainWindow &form);

    // New: the analysis-type choice, then an empty window of that type.
    void FileNew();
    // Open: the file dialog, then openFile. True when a file with the project extension was
    // chosen, whether or not it could be read (a reading failure has been reported).
    bool FileOpen();
    // Open's steps after its dialog, for a chosen path: the ".PFF" test, reading, the recent
    // entry. Returns what FileOpen returns.
    bool openFile(const QString &path);
    void FileSave();
    void FileSaveAs();
    // Whether the latest of New and Open was Open.
    bool opening() const { return opening_; }

    // Reads a project file into a new window of its kind, with the message of the place it was
    // asked from (the recent menu, the start dialog) for a file that is not a project, or brings
    // forward the window that already shows the file. True on success.
    bool loadProject(const QString &path, const QString &notAProject, const QString &notAProjectCaption);
    // Saves the window's project to its path, or asks for one. True when it was saved.
    bool saveDocument(AnalysisWindow &window);

    // The states of Save and Save As; a field left empty keeps its state.
    struct SaveStates {
        // Both shown and enabled while a child window is open (of any kind); hidden without one.
        std::optional<bool> document {};
        // Save enabled as the active document's Save rules offer it; what is shown stays.
        std::optional<bool> changes {};
    };
    // The one place Save's and Save As's states are set.
    void setSaveStates(const SaveStates &states);

private:
    // The name File > New gives the document of `made`, its new window.
    QString newDocumentName(const AnalysisWindow &made) const;

    // Save As on this window (the close protocol saves the window being closed). True when
    // the document was saved.
    bool saveDocumentAs(AnalysisWindow &window);
    // Writes the window's document to `path` (it becomes the save path) and enters it in the
    // recent list; a failure is reported and leaves the document unsaved.
    bool writeDocument(AnalysisWindow &window, const QString &path);
    // The analysis window whose project file is `path` (the same file by any path or link).
    AnalysisWindow *windowOfFile(const QString &path) const;

    MainWindow &form_;
    bool opening_ = false;
};

} // namespace ped
