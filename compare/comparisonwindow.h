#pragma once
// ComparisonWindow: up to three stored projects of one analysis type side by side. The window is
// created once at start-up and keeps its files, values, ticks and last report until the
// program ends; the main window's Compare command shows it modally. Chinese program only.

#include "document/workspace.h"
#include "report/compare.h"

#include <QDialog>

#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ped {

class ReportPane;
class WebView;

class ComparisonWindow : public QDialog {
    Q_OBJECT
public:
    // `workspace` gives the report folder and the two pictures of the page.
    explicit ComparisonWindow(const Workspace &workspace, QWidget *parent = nullptr);

    // The main window's Compare command: shows the window modally.
    void CompareClick();

    void btn_browser1Click() { browse(0); }
    void btn_browser2Click() { browse(1); }
    void btn_browser3Click() { browse(2); }
    void btn_selectallClick() { tickAll(ComparisonKind::Operational, true); }
    void btn_selectnoneClick() { tickAll(ComparisonKind::Operational, false); }
    void btn_selectall1Click() { tickAll(ComparisonKind::Planning, true); }
    void btn_selectnone1Click() { tickAll(ComparisonKind::Planning, false); }
    void btn_compareClick() { compare(ComparisonKind::Operational); }
    void btn_compare1Click() { compare(ComparisonKind::Planning); }
    void btn_PrintClick() { printShownReport(); }
    void btn_Print1Click() { printShownReport(); }

    // The three cases as a comparison would take them now: the values last read, present when
    // the slot's box is not empty.
    ComparisonSlots currentSlots() const;
    // The ticks of one kind's boxes, in the order of comparisonBoxes(kind).
    std::vector<bool> ticked(ComparisonKind kind) const;
    // The last report written; empty before the first.
    QString reportPath() const;
    // The browser of the result group; null until the window is first shown, or when the web
    // engine cannot be loaded.
    WebView *reportView() const;

    QGroupBox *gbox_select_file = nullptr;
    std::array<QLabel *, 3> labels {}; // Label1 .. Label3
    std::array<QLineEdit *, 3> fileEdits {}; // edt_File1 .. edt_File3
    std::array<QPushButton *, 3> browseButtons {}; // btn_browser1 .. btn_browser3
    QGroupBox *gbox_select_parameter = nullptr;
    QGroupBox *gbox_select_parameter1 = nullptr;
    QPushButton *btn_selectall = nullptr, *btn_selectnone = nullptr, *btn_compare = nullptr, *btn_Print = nullptr;
    QPushButton *btn_selectall1 = nullptr, *btn_selectnone1 = nullptr, *btn_compare1 = nullptr, *btn_Print1 = nullptr;
    QGroupBox *gbox_result = nullptr;
    QWidget *CppWeb = nullptr;
    // The check box of a kind by its name without "chk_" ("class", "widtheflow", "minwid" ...).
    QCheckBox *box(ComparisonKind kind, std::string_view name) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *createParameterGroup(ComparisonKind kind, const char *objectName);
    void createBrowser();
    void browse(int slot);
    bool readSlot(int slot, const QString &path);
    void showGroupOfCase1();
    void warnIfMixed(int slot);
    void tickAll(ComparisonKind kind, bool ticked);
    void compare(ComparisonKind kind);
    void printShownReport();

    Workspace workspace_;
    ComparisonSlots slots_;
    std::vector<QCheckBox *> operationalBoxes_;
    std::vector<QCheckBox *> planningBoxes_;
    QString lastFolder_; // the open dialog starts where it was last used in this window
    ReportPane *reportPane_ = nullptr; // the browser and the last report file
    bool framePressed_ = false;
};

// Creates the comparison window as a child of the main window and lets `compareCommand` show it.
ComparisonWindow *installComparisonWindow(QWidget *mainWindow, QAction *compareCommand, const Workspace &workspace);

} // namespace ped
