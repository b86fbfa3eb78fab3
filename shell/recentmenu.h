#pragma once
// The main window's recent-file list (RecentFiles): read from pedfile.ini at start-up, shown as
// the File menu's ten recent items, extended by Open and Save, and stored again by Exit and at
// the end of the program.

#include "document/recent.h"

#include <QObject>
#include <QStringList>

namespace ped {

class MainWindow;

class RecentMenu : public QObject {
    Q_OBJECT
public:
    // LoadRecent: reads pedfile.ini when the main window has one, sorts the list by file time
    // and shows it in the File menu. Takes over the main window's recent-list hooks and items.
    explicit RecentMenu(MainWindow &form, RecentTimeSource timeOf = fileModificationTime);
    // The list of `form`, or null when it has none.
    static RecentMenu *of(const MainWindow &form);

    const QStringList &RecentFiles() const { return list_.entries(); }
    // The path recent item `item` (1..10) opens; empty for an item without one.
    QString itemPath(int item) const;

    // After a file opened and after every Save.
    void AddRecent(const QString &path);
    // Recent item `item` (1..10) of the File menu. Changes neither the list nor its order.
    void OpenRecent(int item);
    // Exit, before the main window closes: every entry.
    void StoreRecentExit();
    // The end of the program: the entries whose file exists now.
    void StoreRecentClosing();

private:
    void LoadRecent();
    void buildStartupMenu();
    void buildLaterMenu();
    void setItem(int index, const QString &path);
    void store(const std::string &bytes);

    MainWindow &form_;
    RecentList list_;
    QString iniPath_; // empty: the list is neither read nor stored
    QStringList itemPaths_;
    bool storeErrorShown_ = false;
};

} // namespace ped
