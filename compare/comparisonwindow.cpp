/*
 * Lets the user pick up to three project files, tick the values to compare and see the report in a
 * web view. A picked file is read at once into its slot in slots_, while the text in its line edit
 * tells whether that case takes part. The analysis type of the first slot decides which of two
 * groups of check boxes shows. compare() checks the cases, builds the report from them and the
 * ticks, and hands it to the report pane, which is created at the first showing or comparison.
 */
#include "compare/comparisonwindow.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/reportpane.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ped {
namespace {

// The file group ends at 8 + 90 = 98, which leaves a gap of 6.
constexpr int kParameterTop = 104;
// A parameter group ends at 104 + 170 = 274, again 6 above the next; a change of either height has
// to be carried over to these constants.
constexpr int kResultTop = 280;

// Where each box stands in its group: column 0 or 1, row from the top.
struct BoxPlace {
    // The name as comparisonBoxes() gives it, without the chk_ prefix of the widget.
    std::string_view name;
    int column;
    int row;
};

// The names must match those of comparisonBoxes(): a box whose name is not listed gets no
// geometry. The tables are static, so the returned reference stays valid.
const std::vector<BoxPlace> &placesOf(ComparisonKind kind)
{
    static const std::vector<BoxPlace> operational = {
        { "class", 0, 0 },
        { "length", 0, 1 },
        { "width", 0, 2 },
        { "flow", 0, 3 },
        { "loswid", 0, 4 },
        { "widthe", 1, 0 },
        { "widtheflow", 1, 1 },
        { "levs", 1, 2 },
        { "density", 1, 3 },
    };
    static const std::vector<BoxPlace> planning = {
        { "class1", 0, 0 },
        { "flow1", 0, 1 },
        { "designlev", 0, 2 },
        { "loswid1", 1, 0 },
        { "reg", 1, 1 },
        { "minwid", 1, 2 },
    };
    return kind == ComparisonKind::Operational ? operational : planning;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a file box
    // would press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ComparisonWindow::ComparisonWindow(const Workspace &workspace, QWidget *parent)
    : QDialog(parent)
    , workspace_(workspace)
{
    setObjectName("CompareForm");
    setWindowTitle(tx("CompareForm.caption"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(690, 630);

    // Step 1: the three files.
    gbox_select_file = new QGroupBox(tx("CompareForm.gbox_select_file"), this);
    gbox_select_file->setObjectName("gbox_select_file");
    gbox_select_file->setGeometry(8, 8, 674, 90);
    static const char *const labelNames[] = { "Label1", "Label2", "Label3" };
    static const QColor labelColours[] = { QColor(128, 0, 0), QColor(0, 128, 192), QColor(0, 128, 0) };
    // The columns start at 12, 232 and 452. In each, the edit takes 150, the button starts at 154
    // and ends at 210, leaving 10 before the next column.
    for (int n = 0; n < 3; ++n) {
        const int left = 12 + n * 220;
        const QString number = QString::number(n + 1);
        QLabel *label = new QLabel(tx(("CompareForm." + std::string(labelNames[n])).c_str()), gbox_select_file);
        label->setObjectName(labelNames[n]);
        label->setGeometry(left, 20, 150, 18);
        QFont bold = label->font();
        bold.setBold(true);
        bold.setPixelSize(13);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, labelColours[n]);
        label->setPalette(palette);
        labels[n] = label;

        auto *edit = new QLineEdit(gbox_select_file);
        edit->setObjectName("edt_File" + number);
        edit->setGeometry(left, 44, 150, 24);
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        fileEdits[n] = edit;

        QPushButton *browseButton = makeButton(gbox_select_file, ("btn_browser" + number.toStdString()).c_str(),
            tx("CompareForm.btn_browser"), QRect(left + 154, 43, 56, 26));
        browseButton->setAccessibleName(tx("CompareForm.btn_browser") + ' ' + label->text());
        // n is captured by value, as the loop variable is gone when the button is clicked.
        connect(browseButton, &QPushButton::clicked, this, [this, n] { browse(n); });
        browseButtons[n] = browseButton;
    }

    // Step 2: the values to compare, one group per analysis kind; case 1 decides which shows.
    gbox_select_parameter = createParameterGroup(ComparisonKind::Operational, "gbox_select_parameter");
    // The buttons are found by the object names createParameterGroup() has just given them, so the
    // group must exist first. A renamed button would be null here and its connection below would
    // fail.
    btn_selectall = findChild<QPushButton *>("btn_selectall");
    btn_selectnone = findChild<QPushButton *>("btn_selectnone");
    btn_compare = findChild<QPushButton *>("btn_compare");
    btn_Print = findChild<QPushButton *>("btn_Print");
    gbox_select_parameter1 = createParameterGroup(ComparisonKind::Planning, "gbox_select_parameter1");
    btn_selectall1 = findChild<QPushButton *>("btn_selectall1");
    btn_selectnone1 = findChild<QPushButton *>("btn_selectnone1");
    btn_compare1 = findChild<QPushButton *>("btn_compare1");
    btn_Print1 = findChild<QPushButton *>("btn_Print1");
    connect(btn_selectall, &QPushButton::clicked, this, &ComparisonWindow::btn_selectallClick);
    connect(btn_selectnone, &QPushButton::clicked, this, &ComparisonWindow::btn_selectnoneClick);
    connect(btn_compare, &QPushButton::clicked, this, &ComparisonWindow::btn_compareClick);
    connect(btn_Print, &QPushButton::clicked, this, &ComparisonWindow::btn_PrintClick);
    connect(btn_selectall1, &QPushButton::clicked, this, &ComparisonWindow::btn_selectall1Click);
    connect(btn_selectnone1, &QPushButton::clicked, this, &ComparisonWindow::btn_selectnone1Click);
    connect(btn_compare1, &QPushButton::clicked, this, &ComparisonWindow::btn_compare1Click);
    connect(btn_Print1, &QPushButton::clicked, this, &ComparisonWindow::btn_Print1Click);
    // Both groups stand in the same place, so one has to be hidden; showGroupOfCase1() swaps them
    // later.
    gbox_select_parameter1->hide();

    // Step 3: the report. A click on the group's frame runs the operational comparison.
    gbox_result = new QGroupBox(tx("CompareForm.gbox_result"), this);
    gbox_result->setObjectName("gbox_result");
    gbox_result->setGeometry(8, kResultTop, 674, 630 - kResultTop - 8);
    // A group box that is not checkable gives no click signal, so eventFilter() puts a click
    // together from press and release.
    gbox_result->installEventFilter(this);
    // createBrowser() adds the pane to this layout later, so it has to be in place from the start.
    auto *resultLayout = new QVBoxLayout(gbox_result);
    resultLayout->setContentsMargins(8, 8, 8, 8);
}

// Fills the list of boxes in the order of comparisonBoxes(). box() and ticked() go by that
// position, so the order must not change afterwards. The group belongs to the window and the boxes
// and buttons to the group.
QGroupBox *ComparisonWindow::createParameterGroup(ComparisonKind kind, const char *objectName)
{
    auto *group = new QGroupBox(tx("CompareForm.gbox_select_parameter"), this);
    group->setObjectName(objectName);
    group->setGeometry(8, kParameterTop, 674, 170);
    std::vector<QCheckBox *> &boxes = kind == ComparisonKind::Operational ? operationalBoxes_ : planningBoxes_;
    for (std::string_view name : comparisonBoxes(kind)) {
        const std::string objectName = "chk_" + std::string(name);
        auto *check = new QCheckBox(tx("CompareForm." + objectName), group);
        check->setObjectName(QString::fromStdString(objectName));
        // Rows are 28 apart: the fifth one, row 4, starts at 24 + 112 = 136 and ends at 160,
        // within the group's 170.
        for (const BoxPlace &place : placesOf(kind))
            if (place.name == name)
                check->setGeometry(place.column == 0 ? 16 : 250, 24 + place.row * 28, 230, 24);
        boxes.push_back(check);
    }
    // The suffix keeps the object names of the two groups apart, btn_compare and btn_compare1,
    // while both take the same captions.
    const std::string suffix = kind == ComparisonKind::Operational ? "" : "1";
    const char *const buttons[][2] = {
        { "btn_selectall", "CompareForm.btn_selectall" },
        { "btn_selectnone", "CompareForm.btn_selectnone" },
        { "btn_compare", "CompareForm.btn_compare" },
        { "btn_Print", "CompareForm.btn_Print" },
    };
    for (int i = 0; i < 4; ++i)
        makeButton(group, (buttons[i][0] + suffix).c_str(), tx(buttons[i][1]), QRect(556, 20 + i * 36, 100, 28));
    return group;
}

// May be called any number of times: once the pane exists this does nothing. showEvent() and
// compare() both rely on that.
void ComparisonWindow::createBrowser()
{
    if (reportPane_)
        return;
    // The web engine is loaded with the first browser of the program; a window that is never
    // shown and never compares never pays for it.
    reportPane_ = new ReportPane(gbox_result);
    CppWeb = reportPane_->content();
    CppWeb->setAccessibleName(gbox_result->title());
    gbox_result->layout()->addWidget(reportPane_);
}

// Empty until the pane has been created.
QString ComparisonWindow::reportPath() const
{
    return reportPane_ ? reportPane_->path() : QString();
}

WebView *ComparisonWindow::reportView() const
{
    return reportPane_ ? reportPane_->view() : nullptr;
}

// The pane is created before the base class handles the event, so it is already in the layout when
// the window first appears.
void ComparisonWindow::showEvent(QShowEvent *event)
{
    createBrowser();
    QDialog::showEvent(event);
}

// A click is a left press on the frame followed by a left release still inside it. Press and
// release are consumed here; other events of the group, and those of other objects, go on to the
// base class.
bool ComparisonWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gbox_result) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A press of another button resets the flag, so its release cannot complete an earlier
            // left press.
            framePressed_ = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Letting go outside the frame cancels the click, as it does for a button.
            const bool click = framePressed_ && mouse->button() == Qt::LeftButton
                && gbox_result->rect().contains(mouse->position().toPoint());
            framePressed_ = false;
            if (click)
                btn_compareClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Modal: returns when the window is closed. The window itself is kept, so files, values and ticks
// are still there at the next opening.
void ComparisonWindow::CompareClick()
{
    exec();
}

// Null if this kind of analysis has no box of that name.
QCheckBox *ComparisonWindow::box(ComparisonKind kind, std::string_view name) const
{
    const std::vector<std::string_view> &names = comparisonBoxes(kind);
    const std::vector<QCheckBox *> &boxes = kind == ComparisonKind::Operational ? operationalBoxes_ : planningBoxes_;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return boxes[i];
    return nullptr;
}

// The values are those last read into each slot; the line edit decides only whether the case is
// present. Clearing a box therefore takes its case out of the comparison while slots_ itself stays
// unchanged.
ComparisonSlots ComparisonWindow::currentSlots() const
{
    ComparisonSlots cases = slots_;
    for (int n = 0; n < 3; ++n)
        cases[n].present = !fileEdits[n]->text().isEmpty();
    return cases;
}

std::vector<bool> ComparisonWindow::ticked(ComparisonKind kind) const
{
    std::vector<bool> flags;
    for (const QCheckBox *check : kind == ComparisonKind::Operational ? operationalBoxes_ : planningBoxes_)
        flags.push_back(check->isChecked());
    return flags;
}

// The new name goes into the box first and is taken back if the file is refused. A cancelled
// dialog changes neither name nor slot, though the group choice and the warning below still run on
// what is there.
void ComparisonWindow::browse(int slot)
{
    FileDialogRequest request;
    request.kind = FileKind::Project;
    request.caption = tx("OpenDialog.caption");
    request.filter = tx("ProjectFilter");
    request.directory = lastFolder_;
    if (const std::optional<QString> chosen = chooseFileToOpen(this, request)) {
        QLineEdit *edit = fileEdits[slot];
        const QString previous = edit->text();
        edit->setText(*chosen);
        if (!chosen->isEmpty()) {
            // Remembered before the file is checked, so after a refusal the next dialog opens in
            // the same folder.
            lastFolder_ = QFileInfo(*chosen).absolutePath();
            // Only a file read into the slot may stand in its box: a file that is refused gives
            // back the earlier name, which still matches the values the slot holds.
            const QString name = QFileInfo(*chosen).fileName();
            // The ending counts from the last dot and its case matters: plan.v2.PFF passes, while
            // plan.pff and a name without a dot are refused before anything is read.
            const int dot = name.lastIndexOf('.');
            if (dot < 0 || name.mid(dot) != QLatin1String(".PFF")) {
                showError(this, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
                edit->setText(previous);
            } else if (!readSlot(slot, *chosen)) {
                edit->setText(previous);
            }
        }
    }
    // Only the first case decides which values can be ticked, so the other slots leave the group
    // alone.
    if (slot == 0)
        showGroupOfCase1();
    warnIfMixed(slot);
}

// Changes the slot only after a successful read; each failure shows its message and returns false
// with the earlier values intact. browse() depends on this when it puts the earlier name back.
bool ComparisonWindow::readSlot(int slot, const QString &path)
{
    const QDate today = platform().clock->now().date();
    const ReadResult read = readProject(ss(path), { today.year(), today.month(), today.day() });
    switch (read.status) {
    case ReadStatus::Ok:
        readIntoSlot(slots_[slot], read);
        return true;
    case ReadStatus::CannotOpen:
        showError(this, tx("Loader.missing"), tx("Loader.missing.caption"));
        return false;
    case ReadStatus::NotAProject:
        showError(this, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
        return false;
    case ReadStatus::Malformed:
        // The message names the file and the fault, as the main window's Open does.
        showError(this, tx("Loader.malformed").arg(path, qs(read.reason.empty() ? read.message() : read.reason)));
        return false;
    }
    // Reached only by a status outside the cases above, and counts as a refusal.
    return false;
}

void ComparisonWindow::showGroupOfCase1()
{
    // Any type other than operational shows the planning group.
    const bool operational = slots_[0].analysisType == AnalysisType::Operational;
    QGroupBox *shown = operational ? gbox_select_parameter : gbox_select_parameter1;
    QGroupBox *hidden = operational ? gbox_select_parameter1 : gbox_select_parameter;
    // Hidden before the other is shown, so the two are not visible on top of each other.
    hidden->hide();
    shown->show();
    shown->move(shown->x(), kParameterTop);
    gbox_result->move(gbox_result->x(), kResultTop);
}

// Gives one warning per pair that differs. With operational cases in slots 0 and 2, picking a
// planning file for slot 1 warns twice. The file is kept all the same; it is compare() that
// refuses a mix.
void ComparisonWindow::warnIfMixed(int slot)
{
    // The two pairs holding this slot, the lower partner first.
    static const int pairs[3][2][2] = {
        { { 0, 1 }, { 0, 2 } },
        { { 0, 1 }, { 1, 2 } },
        { { 0, 2 }, { 1, 2 } },
    };
    for (const auto &pair : pairs[slot]) {
        const int a = pair[0];
        const int b = pair[1];
        // A pair with an empty box is passed over, since the slot may still hold values of a case
        // that no longer takes part.
        if (!fileEdits[a]->text().isEmpty() && !fileEdits[b]->text().isEmpty()
            && slots_[a].analysisType != slots_[b].analysisType)
            showWarning(this, tx("CompareForm.mixedTypes"));
    }
}

void ComparisonWindow::tickAll(ComparisonKind kind, bool ticked)
{
    for (QCheckBox *check : kind == ComparisonKind::Operational ? operationalBoxes_ : planningBoxes_)
        check->setChecked(ticked);
}

void ComparisonWindow::compare(ComparisonKind kind)
{
    // One copy serves both the check and the report, so what was checked is what gets compared.
    const ComparisonSlots cases = currentSlots();
    // A refused comparison returns before the pane is touched, so a report already shown stays.
    switch (checkComparison(cases)) {
    case ComparisonCheck::Ok:
        break;
    case ComparisonCheck::MixedTypes:
        showWarning(this, tx("CompareForm.mixedTypes"));
        return;
    case ComparisonCheck::NoCase:
        showWarning(this, tx("CompareForm.noCase"));
        return;
    }
    const std::string bytes
        = comparisonReport(kind, cases, ticked(kind), ss(workspace_.logoPicture), ss(workspace_.smallLogoPicture));
    // A comparison can be started before the window was ever shown, and then the pane does not
    // exist yet.
    createBrowser();
    // A new file each time, named as the analysis windows name theirs, so that no report of
    // another window is ever replaced.
    reportPane_->createFile(workspace_);
    // Comes after createFile(), so that the report goes to the new file and not to the one shown
    // before.
    reportPane_->show(bytes);
}

void ComparisonWindow::printShownReport()
{
    // Nothing is shown yet: nothing to print, and nothing to say.
    if (!reportPane_ || reportPane_->path().isEmpty())
        return;
    // The print dialog first, then the shown page on the printer chosen there.
    reportPane_->print();
}

// The window is created once and reused for each command. The main window owns it as its Qt
// parent, so the caller must not delete the returned pointer. Without a command it is still
// created, and the caller has to open it.
ComparisonWindow *installComparisonWindow(QWidget *mainWindow, QAction *compareCommand, const Workspace &workspace)
{
    auto *form = new ComparisonWindow(workspace, mainWindow);
    if (compareCommand)
        QObject::connect(compareCommand, &QAction::triggered, form, &ComparisonWindow::CompareClick);
    return form;
}

} // namespace ped
