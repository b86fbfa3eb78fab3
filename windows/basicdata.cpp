/*
 * Builds two panels: a form of basic-data fields and a small file browser. The form only creates,
 * labels and arranges its fields; it hands its text fields out paired with names and holds no case
 * data itself. In the browser, the drive list and the folder list both lead to one folder-changing
 * method, which rebuilds the folder list, matches the drive to it and then relists the files. The
 * filter list and a watcher on the shown folder relist the files alone. The current folder is the
 * state these steps share, and the selected file's path is put together from it on request.
 */
#include "windows/basicdata.h"

#include "platform/tx.h"
#include "windows/fieldedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace ped {

namespace {

QLabel *label(const char *name, const char *key, QWidget *parent)
{
    auto *l = new QLabel(tx(key), parent);
    l->setObjectName(name);
    return l;
}

} // namespace

BasicDataPanel::BasicDataPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("panel_basdata");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The name also yields the hint's text key: "edt_FD" looks up "Win.edt_FD.hint", so a new
    // field needs a text under that key.
    auto make = [this](const char *name) {
        auto *e = new FieldEdit(name, this);
        setHint(e, tx(std::string("Win.") + name + ".hint"));
        return e;
    };
    edt_anaman = make("edt_anaman");
    edt_compan = make("edt_compan");
    edt_jurisdict = make("edt_jurisdict");
    edt_anatime = make("edt_anatime");
    edt_prodescript = make("edt_prodescript");
    edt_junction = make("edt_junction");
    edt_FD = make("edt_FD");
    edt_anayear = make("edt_anayear");
    DateTimePicker = new QDateEdit(this);
    DateTimePicker->setObjectName("DateTimePicker");
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat("yyyy/M/d");
    setHint(DateTimePicker, tx("Win.DateTimePicker.hint"));
    btn_hide = new QPushButton(tx("Win.btn_hide"), this);
    btn_hide->setObjectName("btn_hide");
    setHint(btn_hide, tx("Win.btn_hide.hint"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    struct Row {
        const char *labelName, *labelKey;
        QWidget *edit;
    };
    const Row left[] = { { "lab_anaman", "Win.lab_anaman", edt_anaman }, { "lab_compan", "Win.lab_compan", edt_compan },
        { "lab_jurisdict", "Win.lab_jurisdict", edt_jurisdict }, { "lab_anatime", "Win.lab_anatime", edt_anatime } };
    const Row right[] = { { "lab_junction", "Win.lab_junction", edt_junction }, { "lab_FD", "Win.lab_FD", edt_FD },
        { "lab_date", "Win.lab_date", DateTimePicker }, { "lab_anayear", "Win.lab_anayear", edt_anayear } };
    // Each pass fills one grid row with a left and a right pair, label first and field in the next
    // column. For i = 1, edt_compan goes to column 1 and edt_FD to column 3.
    for (int i = 0; i < 4; ++i) {
        for (const auto &[row, column] : { std::pair { left[i], 0 }, std::pair { right[i], 2 } }) {
            QLabel *l = label(row.labelName, row.labelKey, this);
            l->setBuddy(row.edit);
            row.edit->setAccessibleName(l->text());
            grid->addWidget(l, i, column);
            grid->addWidget(row.edit, i, column + 1);
        }
    }
    QLabel *l = label("lab_prodescript", "Win.lab_prodescript", this);
    l->setBuddy(edt_prodescript);
    edt_prodescript->setAccessibleName(l->text());
    grid->addWidget(l, 4, 0);
    // Spans columns 1 and 2, which leaves column 3 of this row to the hide button.
    grid->addWidget(edt_prodescript, 4, 1, 1, 2);
    grid->addWidget(btn_hide, 4, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Tab order as the panel lists its fields.
    QWidget *order[] = { edt_anaman, edt_compan, edt_jurisdict, edt_anatime, edt_prodescript, edt_junction, edt_FD,
        DateTimePicker, edt_anayear, btn_hide };
    // Each call links one neighbouring pair, so the ten widgets take nine calls, made from first
    // to last to form one chain.
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// The names are the control names without "edt_". The date is absent because its control is a
// QDateEdit, not a FieldEdit. The panel remains the parent of the fields.
QList<QPair<const char *, FieldEdit *>> BasicDataPanel::textFields() const
{
    return { { "anaman", edt_anaman }, { "compan", edt_compan }, { "jurisdict", edt_jurisdict },
        { "anatime", edt_anatime }, { "prodescript", edt_prodescript }, { "junction", edt_junction }, { "FD", edt_FD },
        { "anayear", edt_anayear } };
}

FilePanel::FilePanel(const QString &filterHint, QWidget *parent)
    : QFrame(parent)
{
    setObjectName("panel_file");
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    setHint(DriveComboBox1, tx("Win.DriveComboBox1.hint"));
    // Read once, at construction; volumes that are not ready are left out.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveComboBox1->addItem(volume.rootPath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    setHint(DirectoryListBox1, tx("Win.DirectoryListBox1.hint"));
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName("FileListBox1");
    setHint(FileListBox1, tx("Win.FileListBox1.hint"));
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setObjectName("FilterComboBox1");
    setHint(FilterComboBox1, filterHint);
    // "Description|pattern|Description|pattern"
    const QStringList parts = tx("Win.FilterComboBox1.filter").split('|');
    // The pattern travels as the entry's data, where listFiles() reads it. A description at the
    // end without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        FilterComboBox1->addItem(parts[i], parts[i + 1]);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addWidget(FileListBox1, 1);
    layout->addWidget(FilterComboBox1);

    // The activated signal comes only from the user's choice, so setFolder() can set the drive
    // index without calling itself again. Choosing the drive already shown also counts and leads
    // back to its root.
    connect(
        DriveComboBox1, &QComboBox::activated, this, [this](int index) { setFolder(DriveComboBox1->itemText(index)); });
    // The path is copied out of the item before setFolder() clears the list and deletes that item.
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { setFolder(item->data(Qt::UserRole).toString()); });
    // Connected after the entries are added, since the first one added becomes current and would
    // list files before a folder is set.
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { listFiles(); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { emit fileActivated(); });
    // Files saved into the shown folder, by this window or another, appear at once.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { listFiles(); });
    // Comes last because it needs the watcher and all four lists.
    setFolder(QDir::currentPath());
}

// Makes a folder the current one and brings every list into line with it. A folder that doesn't
// exist changes nothing.
void FilePanel::setFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Only the shown folder is watched. On the first call there is none to remove yet.
    if (!folder_.isEmpty())
        watcher_->removePath(folder_);
    // Links are resolved here, so the chain and the drive match below work on the real location.
    folder_ = dir.canonicalPath();
    watcher_->addPath(folder_);
    // The folder list shows the way down from the root, the current folder selected, then the
    // folders inside it, indented one step further.
    DirectoryListBox1->clear();
    QStringList chain;
    // Climbs to the root, prepending each step: /home/a gives "/", "/home", "/home/a".
    for (QDir up(folder_);; up.cdUp()) {
        chain.prepend(up.absolutePath());
        if (up.isRoot())
            break;
    }
    int depth = 0;
    for (const QString &path : chain) {
        // A root has no directory name, so its path is shown instead.
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QDir(path).dirName();
        auto *item = new QListWidgetItem(QString(depth * 2, ' ') + name, DirectoryListBox1);
        // The text is indented and holds one name only, so the full path is kept beside it for the
        // activation handler.
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // The last row is the current folder only until the subfolders are added below.
    DirectoryListBox1->setCurrentRow(DirectoryListBox1->count() - 1);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(QString(depth * 2, ' ') + name, DirectoryListBox1);
        item->setData(Qt::UserRole, dir.absoluteFilePath(name));
    }
    // The drive list shows the volume holding the folder: the longest mount point it lies under.
    int volume = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemText(i);
        // The added slash keeps /mnt/a from claiming /mnt/ab. For /mnt/a/x both "/" and "/mnt/a"
        // match, and the longer one wins.
        const bool holds = folder_ == root || folder_.startsWith(root.endsWith('/') ? root : root + '/');
        if (holds && (volume < 0 || root.size() > DriveComboBox1->itemText(volume).size()))
            volume = i;
    }
    // With no match the drive list keeps its entry.
    if (volume >= 0)
        DriveComboBox1->setCurrentIndex(volume);
    listFiles();
}

// Refills the list from folder_ and the chosen filter. Clearing it also drops the selection, so
// selectedFile() is empty after a refresh until a file is picked again.
void FilePanel::listFiles()
{
    FileListBox1->clear();
    const QString pattern = FilterComboBox1->currentData().toString();
    QDir dir(folder_);
    // Name filters match regardless of case (no QDir::CaseSensitive), as the desktop's file lists do.
    // "*.*" stands for every file, as on the desktop it comes from: also names without a dot.
    const QString filter = pattern.isEmpty() ? QStringLiteral("*.PFF")
        : pattern == QLatin1String("*.*")    ? QStringLiteral("*")
                                             : pattern;
    dir.setNameFilters({ filter });
    FileListBox1->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString FilePanel::selectedFile() const
{
    QListWidgetItem *item = FileListBox1->currentItem();
    // In a Qt list an item can be current without being selected; only a selected one counts.
    if (!item || !item->isSelected())
        return {};
    // The items hold bare names, which are valid only against folder_; setFolder() relists
    // whenever that changes.
    return QDir(folder_).absoluteFilePath(item->text());
}

} // namespace ped
