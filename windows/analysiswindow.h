#pragma once
// What the two analysis windows share as documents: identity (docName, savePath, report file),
// the modification marks and the close protocol. The main window talks to them through this.

#include "core/levels.h"
#include "document/workspace.h"

#include <QString>
#include <QWidget>

#include <set>
#include <string>

namespace ped {

class AnalysisWindow;

// The main window, as the analysis windows see it.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Save on this (active) window; afterwards its dirty flag tells whether it took place.
    virtual void saveDocument(AnalysisWindow *window) = 0;
    // The document changed: the main window enables Save and Undo.
    virtual void documentModified(AnalysisWindow *window) = 0;
    // The window closed (its close protocol let it go).
    virtual void documentClosed(AnalysisWindow *window) = 0;
    virtual const Workspace &workspace() const = 0;
    virtual QString applicationTitle() const = 0;
};

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    AnalysisWindow(DocumentHost *host, int kind, QWidget *parent = nullptr);

    // 0 operational, 1 planning (the analysis type stored first in a project file).
    int kind() const { return kind_; }

    QString docName() const { return docName_; }
    void setDocName(const QString &name) { docName_ = name; }
    QString savePath() const { return savePath_; }
    void setSavePath(const QString &path) { savePath_ = path; }
    QString reportPath() const { return reportPath_; }

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // Field marks (one per input field, by model field name) and change flags.
    void setFieldMark(const std::string &field) { fieldMarks_.insert(field); }
    bool hasFieldMark(const std::string &field) const { return fieldMarks_.count(field) != 0; }
    bool classChanged = false;
    bool obstacleDataChanged = false;
    bool obstaclesCleared = false;
    bool designLevelChanged = false; // planning only
    bool hasChanges() const;
    void clearMarks();

    // Sets dirty and tells the main window to enable Save and Undo.
    void markModified();

    // Runs the entry check of the field being edited, as leaving it would.
    virtual void commitPendingEdit() {}
    // Writes the case as a project file. False with a reason when nothing could be written.
    virtual bool writeProject(const QString &path, QString *error) = 0;

    // The threshold table this window loaded at creation.
    const LevelTablesLoad &levels() const { return levels_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void closeProtocol(QCloseEvent *event);
    // Loads the threshold file and says so when it is missing or unusable.
    void loadLevels();
    // Takes the report file name for this window and creates the file empty.
    void createReportFile();

    DocumentHost *host_;

private:
    int kind_;
    QString docName_;
    QString savePath_;
    QString reportPath_;
    bool dirty_ = false;
    std::set<std::string> fieldMarks_;
    LevelTablesLoad levels_;
};

} // namespace ped
