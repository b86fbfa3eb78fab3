/*
 * Keeps the File menu's recent items in step with a list of project paths, and carries that list
 * from the ini file back to it when the program ends. The menu is built in two ways: at start-up
 * from the entries as loaded, and after an addition from those whose file exists. Both go through
 * setItem, which records in itemPaths_ what each item shows; a click opens from that record, not
 * from the list. An empty iniPath_ switches storing off, while additions still reach the menu.
 */
#include "shell/recentmenu.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/documentfiles.h"
#include "shell/mainwindow.h"

#include <QAction>

namespace ped {

RecentMenu::RecentMenu(MainWindow &form, RecentTimeSource timeOf)
    : QObject(&form)
    , form_(form)
    , list_(std::move(timeOf))
{
    setObjectName("RecentMenu");
    // Item numbers start at 1 and the actions at 0: action 0 sends 1, and itemPath takes the 1 off
    // again.
    for (int i = 0; i < int(form_.recentItems().size()); ++i)
        connect(form_.recentItems()[i], &QAction::triggered, this, [this, i] { OpenRecent(i + 1); });
    connect(&form_, &MainWindow::recentFileUsed, this, &RecentMenu::AddRecent);
    connect(&form_, &MainWindow::exitRequested, this, &RecentMenu::StoreRecentExit);
    connect(&form_, &MainWindow::programEnding, this, &RecentMenu::StoreRecentClosing);
    LoadRecent();
}

RecentMenu *RecentMenu::of(const MainWindow &form)
{
    return form.findChild<RecentMenu *>(QStringLiteral("RecentMenu"), Qt::FindDirectChildrenOnly);
}

QString RecentMenu::itemPath(int item) const
{
    // value() gives an empty path outside the list, also while itemPaths_ is still unfilled;
    // OpenRecent relies on that to do nothing.
    return itemPaths_.value(item - 1);
}

void RecentMenu::LoadRecent()
{
    iniPath_ = form_.workspace().pedfileIni;
    if (iniPath_.isEmpty())
        return;
    const RecentFileRead read = readRecentFile(iniPath_);
    if (!read.ok) {
        // A list that cannot be read is not overwritten at the end either.
        iniPath_.clear();
        return;
    }
    list_.assign(read.entries);
    list_.sort();
    buildStartupMenu();
}

// The callers size itemPaths_ first, because `index` must exist in it. Index 0 with D:/a&b gets
// the caption 0D:/a&&b, while itemPaths_ keeps the plain path for opening.
void RecentMenu::setItem(int index, const QString &path)
{
    QAction *item = form_.recentItems()[index];
    // An "&" in a path is shown, not taken as an access key.
    item->setText(QString::number(index) + QString(path).replace('&', QLatin1String("&&")));
    itemPaths_[index] = path;
}

void RecentMenu::buildStartupMenu()
{
    itemPaths_ = QStringList(form_.recentItems().size(), QString());
    const int n = list_.count();
    for (int i = 0; i < int(form_.recentItems().size()); ++i) {
        if (i < n)
            setItem(i, list_.entries()[i]);
        form_.recentItems()[i]->setVisible(i < n);
    }
    form_.recentSeparator()->setVisible(true);
}

void RecentMenu::buildLaterMenu()
{
    itemPaths_ = QStringList(form_.recentItems().size(), QString());
    for (QAction *item : form_.recentItems()) {
        item->setText(QString());
        item->setVisible(false);
    }
    // Only existing files get an item; each item opens the file its caption shows.
    int shown = 0;
    // `shown` counts items, not entries: if the second of three files is missing, the third takes
    // index 1. The missing one stays in list_, so StoreRecentExit still writes it.
    for (const QString &path : list_.entries()) {
        if (!recentFileExists(path))
            continue;
        setItem(shown, path);
        form_.recentItems()[shown]->setVisible(true);
        ++shown;
    }
    form_.recentSeparator()->setVisible(true);
}

void RecentMenu::AddRecent(const QString &path)
{
    if (!list_.add(path))
        return;
    buildLaterMenu();
}

void RecentMenu::OpenRecent(int item)
{
    const QString path = itemPath(item);
    if (path.isEmpty())
        return;
    if (!hasProjectExtension(path)) {
        showError(&form_, tx("Recent.formatError"), tx("Recent.formatError.caption"));
        return;
    }
    form_.documents().loadProject(path, tx("Recent.formatError"), tx("Recent.formatError.caption"));
}

void RecentMenu::StoreRecentExit()
{
    if (!iniPath_.isEmpty())
        store(encodeRecentForExit(list_.entries()));
}

void RecentMenu::StoreRecentClosing()
{
    if (!iniPath_.isEmpty())
        store(encodeRecentForClosing(list_.entries(), recentFileExists));
}

void RecentMenu::store(const std::string &bytes)
{
    const std::optional<QString> error = writeRecentFile(iniPath_, bytes);
    if (!error || storeErrorShown_)
        return;
    // Exit and the end of the program both store: one message is enough.
    storeErrorShown_ = true;
    showError(&form_, tx("Recent.storeError").arg(iniPath_, *error));
}

} // namespace ped
