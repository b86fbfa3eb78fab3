#pragma once
// Project files named on a desktop program's command line (a file manager passes the files a
// user opened with the program): opened at start in place of the start dialog, or handed to an
// instance that is already running.

#include <QStringList>

namespace ped {

class MainWindow;

// The files among `arguments` (the arguments after the program name), each resolved against
// `startFolder` as an absolute path; "file://" addresses become local paths. Empty arguments are
// skipped, as an empty choice in the Open dialog is.
QStringList commandLineFiles(const QStringList &arguments, const QString &startFolder);

// Opens each file in turn as the main window's Open command does with a chosen path: the same
// ".PFF" test, messages and recent entry.
void openFiles(MainWindow &form, const QStringList &paths);

// Makes the running instance open the files that later starts hand over. A start dialog still
// waiting for its answer is closed first: the user has chosen what to open. A message waiting
// for an answer stays above the main window when it comes forward.
void acceptHandedOverFiles(MainWindow &form);

} // namespace ped
