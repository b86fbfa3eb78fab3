#pragma once
// What the main window knows of a window in its document area: its kind, the report pane that
// the report commands print and export, the fields the Edit commands act on, the document it
// shows (Save, Undo and Redo follow that document), and its part of the close protocol. A new kind of child window is a new class implementing this, not a new branch
// in the main window.

#include "document/cases.h"

#include <QList>
#include <QWidget>

namespace ped {

class AnalysisDocument;
class FieldEdit;
class ReportPane;

// What a child window is: an analysis window of either type, or the browser window.
enum class WindowKind { Operational, Planning, Browser };

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual WindowKind windowKind() const = 0;
    // The pane showing this window's report; null for a window without one.
    virtual ReportPane *reportPane() const { return nullptr; }
    // The fields the Edit commands act on, in the order the commands examine them.
    virtual QList<FieldEdit *> editTargets() const { return {}; }
    // The title without Qt's modified mark, for names made from it (file names, menu items).
    virtual QString documentTitle() const { return windowTitle(); }
    // The document the window shows; null for a window without one (the browser window).
    virtual AnalysisDocument *analysisDocument() const { return nullptr; }
    // The window's part of the close protocol: true lets it close (it may ask the user first).
    virtual bool queryClose() { return true; }

    // The child window that `widget` (a sub-window's content) is, or null.
    static ChildWindow *of(QWidget *widget) { return qobject_cast<ChildWindow *>(widget); }

signals:
    // The window has closed; it is deleted once the event loop runs again.
    void closed(ped::ChildWindow *window);
    // A click, a mouse-up or a keyboard selection in one of the edit targets: the Edit commands
    // follow that field's selection and the clipboard.
    void editTargetTouched(ped::ChildWindow *window, ped::FieldEdit *field);

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace ped
