/*
 * Asks at start-up whether to begin a new project or open one, and carries out the answer through
 * the main window's DocumentFiles. showStart() blocks in its own event loop, while the radio
 * buttons and the list only record a choice in startChoice_. OK acts on that record, whereas a
 * double click acts on the row directly. Opening ends in closeOrReturn(), which finishes the
 * dialog on success and shows it again on failure.
 */
#include "shell/startdialog.h"

#include "document/cp950.h"
#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/documentfiles.h"
#include "shell/mainwindow.h"

#include <QButtonGroup>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ped {

namespace {

// Texts of this many code page 950 bytes or more are shown in full in the list's hint.
constexpr std::size_t kLongEntryBytes = 45;

// Counts code page 950 bytes, falling back to the UTF-8 byte count when there is no such length.
// With two-byte characters, 22 of them give 44 and no hint, 23 give 46 and reach the limit.
std::size_t hintLength(const QString &text)
{
    const std::string utf8 = text.toStdString();
    return cp950ByteLength(utf8).value_or(utf8.size());
}

} // namespace

StartDialog::StartDialog(MainWindow *mainWindow)
    : QDialog(mainWindow)
    , mainWindow_(mainWindow)
{
    setObjectName("StartForm");
    setWindowTitle(tx("StartForm.caption"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    radgro_open = new QGroupBox(this);
    radgro_open->setObjectName("radgro_open");
    radgro_open->setAccessibleName(tx("radgro_open.accessibleName"));
    item0 = new QRadioButton(tx("radgro_open.item0"), radgro_open);
    item1 = new QRadioButton(tx("radgro_open.item1"), radgro_open);
    item0->setObjectName("radgro_open_0");
    item1->setObjectName("radgro_open_1");
    auto *group = new QButtonGroup(this);
    group->addButton(item0, 0);
    group->addButton(item1, 1);
    auto *groupLayout = new QHBoxLayout(radgro_open);
    groupLayout->addWidget(item0);
    groupLayout->addWidget(item1);
    item0->setChecked(true);
    // idClicked reports user clicks only, so setChecked() does not run the handler.
    connect(group, &QButtonGroup::idClicked, this, &StartDialog::radgro_openClick);

    lit_files = new QListWidget(this);
    lit_files->setObjectName("lit_files");
    lit_files->setAccessibleName(tx("lit_files.accessibleName"));
    lit_files->setSelectionMode(QAbstractItemView::SingleSelection);
    lit_files->setMinimumSize(420, 180);
    QPalette palette = lit_files->palette();
    // The Disabled group keeps its own text colour, so the list still looks greyed while New is
    // chosen.
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive })
        palette.setColor(g, QPalette::Text, QColor(0x80, 0x00, 0x00));
    lit_files->setPalette(palette);
    lit_files->setEnabled(false);
    // Without tracking, moves arrive only while a button is held; they go to the viewport, hence
    // the filter there.
    lit_files->setMouseTracking(true);
    lit_files->viewport()->installEventFilter(this);
    connect(lit_files, &QListWidget::currentRowChanged, this, [this] { lit_filesClick(); });
    // Clicking the row that is already current changes no row, so itemClicked is needed as well.
    connect(lit_files, &QListWidget::itemClicked, this, [this] { lit_filesClick(); });
    connect(lit_files, &QListWidget::itemDoubleClicked, this, [this] { lit_filesDblClick(); });

    bbtn_ok = new QPushButton(tx("StartForm.bbtn_ok"), this);
    bbtn_ok->setObjectName("bbtn_ok");
    bbtn_cancel = new QPushButton(tx("StartForm.bbtn_cancel"), this);
    bbtn_cancel->setObjectName("bbtn_cancel");
    connect(bbtn_ok, &QPushButton::clicked, this, &StartDialog::bbtn_okClick);
    connect(bbtn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtn_ok);
    buttons->addWidget(bbtn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(radgro_open);
    layout->addWidget(lit_files);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    LoadStartList();
}

void StartDialog::LoadStartList()
{
    // The browse item is added before the early return, so row 0 exists even without an ini file.
    // Recent entries follow from row 1: row 2 is startList_[1].
    lit_files->addItem(tx("lit_files.item0"));
    const QString ini = mainWindow_->workspace().pedfileIni;
    if (ini.isEmpty())
        return;
    startList_ = readRecentFile(ini).entries;
    lit_files->addItems(startList_);
}

void StartDialog::showStart()
{
    // The size must be settled first, because the centring below uses rect().
    adjustSize();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Not exec(): hiding a dialog ends exec()'s loop, and this one hides itself while Open runs.
    QEventLoop loop;
    // accept() and reject() emit finished even when the dialog is already hidden; hide() alone
    // does not, so the loop survives it.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    // Once the web engine has started (a second after the main window was drawn), the window
    // New would make is made meanwhile; it goes if the dialog closes another way.
    QTimer::singleShot(kPrepareDelayMs, this, [this] {
        if (isVisible())
            mainWindow_->prepareNewWindow();
    });
    loop.exec();
    mainWindow_->dropPreparedWindow();
}

void StartDialog::radgro_openClick(int item)
{
    if (item == 1) {
        lit_files->setEnabled(true);
        lit_files->setCurrentRow(0);
        lit_files->setFocus();
        // Set explicitly because setCurrentRow(0) emits nothing when row 0 was already current.
        startChoice_ = StartChoice::browse();
    } else {
        lit_files->setEnabled(false);
        startChoice_ = StartChoice::newProject();
    }
}

void StartDialog::lit_filesClick()
{
    const int row = lit_files->currentRow();
    if (row < 0)
        return;
    startChoice_ = row == 0 ? StartChoice::browse() : StartChoice::startEntry(row);
}

void StartDialog::lit_filesDblClick()
{
    const int row = lit_files->currentRow();
    if (row < 0)
        return;
    // The dialog is still visible here, so openEntry() puts an extension error over it; coming
    // from OK, the error belongs to the main window.
    closeOrReturn(row == 0 ? browse() : openEntry(row));
}

void StartDialog::lit_filesMouseMove()
{
    // The hint belongs to the selected entry, wherever the pointer is; a short entry clears it.
    for (int i = 0; i < lit_files->count(); ++i) {
        const QListWidgetItem *item = lit_files->item(i);
        if (item->isSelected())
            lit_files->setToolTip(hintLength(item->text()) >= kLongEntryBytes ? item->text() : QString());
    }
}

bool StartDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lit_files->viewport() && event->type() == QEvent::MouseMove)
        lit_filesMouseMove();
    // The event is passed on, so the list still handles the move itself.
    return QDialog::eventFilter(watched, event);
}

void StartDialog::bbtn_okClick()
{
    hide();
    switch (startChoice_.kind) {
    case StartChoice::Kind::NewProject:
        // The dialog closes whether or not a document was created.
        mainWindow_->documents().FileNew();
        accept();
        return;
    case StartChoice::Kind::Browse:
        closeOrReturn(browse());
        return;
    case StartChoice::Kind::Entry:
        closeOrReturn(openEntry(startChoice_.entry));
        return;
    }
}

bool StartDialog::browse()
{
    // Already done when OK was pressed, but a double click arrives with the dialog showing.
    hide();
    const int before = mainWindow_->childWindowCount();
    openResult_ = mainWindow_->documents().FileOpen();
    // A file that passed the extension test but could not be read opened nothing.
    return openResult_ && mainWindow_->childWindowCount() > before;
}

bool StartDialog::openEntry(int entry)
{
    // Entries count from 1, the list from 0; value() gives an empty path for an index out of
    // range.
    const QString path = startList_.value(entry - 1);
    if (!hasProjectExtension(path)) {
        showError(isVisible() ? static_cast<QWidget *>(this) : mainWindow_, tx("StartForm.formatError"),
            tx("StartForm.formatError.caption"));
        return false;
    }
    return mainWindow_->documents().loadProject(path, tx("StartForm.formatError"), tx("StartForm.formatError.caption"));
}

// After a failure the loop in showStart() is still running, so showing the dialog again is enough
// to let the user choose anew.
void StartDialog::closeOrReturn(bool opened)
{
    if (opened)
        accept();
    else
        show();
}

} // namespace ped
