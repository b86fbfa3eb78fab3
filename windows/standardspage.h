#pragma once
// The page "各標準比較" ("By standard") of an analysis window's page_los: the case graded under
// the program's own table and each published standard, side by side. One row per standard:
// its label, (for a plan the minimum width the standard needs for the design grade,) the grade,
// the determining measure's value with its unit and the headroom; the citation is the
// row's tool tip, and a click on a row opens the standard's full table.

#include "core/standards.h"
#include "document/pff.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;

namespace ped {

struct StandardFolders;

// The standard files, read once per process when first needed (never at start-up).
const StandardLibrary &standardLibrary(const StandardFolders &folders);

// The full table of one standard: the bounds of every grade in the source's units and in
// metric, the walking speed, the notes, the citation and the file.
class StandardTableDialog : public QDialog {
    Q_OBJECT
public:
    StandardTableDialog(const Standard &standard, FacilityClass facilityClass, QWidget *parent = nullptr);
    QTableWidget *grid = nullptr; // "grid_bounds"
};

class StandardsPage : public QWidget {
    Q_OBJECT
public:
    // `folders` and `levelsPath` (the threshold file in use) outlive the page.
    StandardsPage(const StandardFolders &folders, const QString &levelsPath, QWidget *parent = nullptr);

    // Grades the case under every standard and shows it; `levels` is the window's own threshold
    // table (null when it has none: the program's row then says so).
    void showProject(const Project &project, const LevelTables *levels);

    // The width the page needs to show its table's columns whole, without scrolling sideways.
    int contentWidth() const;

    // The standards in row order (the program's first), as last shown.
    const std::vector<Standard> &standards() const { return standards_; }

    QTableWidget *grid = nullptr; // "grid_standards"
    QLabel *lab_skipped = nullptr; // standard files that could not be used, when there are any
    // The full table last opened by a click (null before the first).
    StandardTableDialog *tableDialog() const { return dialog_; }

private:
    void openTable(int row);

    const StandardFolders &folders_;
    QString levelsPath_;
    std::vector<Standard> standards_;
    FacilityClass facilityClass_ = CommercialWalkway;
    StandardTableDialog *dialog_ = nullptr;
};

} // namespace ped
