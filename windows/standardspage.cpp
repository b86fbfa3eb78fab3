/*
 * Compares the open case with a library of level-of-service standards and shows the outcome as a
 * table. showProject turns the project into a case, grades it by each standard and writes one row
 * per standard, the program's own thresholds first when they are available. It also keeps the list
 * and the facility class, from which openTable later finds the standard behind a clicked row and
 * opens its full table in a dialog. The helpers in between format numbers, units and grade ranges
 * for both tables.
 */
#include "windows/standardspage.h"

#include "core/numbers.h"
#include "document/standardcase.h"
#include "document/workspace.h"
#include "platform/tx.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace ped {

// The library is read once, on the first call, from the folders given then; later calls get the
// same library whatever folders they pass. Files added while the program runs are therefore not
// picked up. The reference stays valid until the program ends.
const StandardLibrary &standardLibrary(const StandardFolders &folders)
{
    static const StandardLibrary library = loadStandardLibrary(folders.existing());
    return library;
}

namespace {

// Each arg call replaces the lowest numbered marker still left in the text, so the arguments must
// come in the order of the marker numbers.
QString fill(const char *key, std::initializer_list<QString> args)
{
    QString out = tx(key);
    for (const QString &a : args)
        out = out.arg(a);
    return out;
}

// A value that is not finite, NaN included, is shown as the infinity sign.
QString number(double v, int digits = 3)
{
    return std::isfinite(v) ? qs(formatG(v, digits)) : QStringLiteral("∞");
}

// A width a grade needs, rounded up: a width shown below it would miss the grade.
QString widthText(double v)
{
    return std::isfinite(v) ? qs(formatRoundedUp(v, 3)) : QStringLiteral("∞");
}

QString quantity(const Quantity &q, int digits = 3)
{
    return number(q.value, digits) + ' ' + QString::fromUtf8(unitDisplayName(q.unit));
}

// The range of grade k of a column as the source writes it: "≤ 5", "> 5–7", "> 23" (flow);
// "> 60", "> 40–60", "≤ 8" (space).
QString rangeText(const BoundColumn &column, int k, bool metric)
{
    // In the source's unit the bound is quoted as the source wrote it, so no rounding creeps in;
    // only the metric version is converted and formatted.
    const auto bound = [&](int i) {
        if (!metric)
            return qs(column.bounds[i].text);
        return number(convert({ column.bounds[i].value, column.unit }, metricUnit(column.unit)).value, 4);
    };
    const bool flow = column.measure == Measure::Flow;
    if (k == 0)
        return (flow ? QStringLiteral("≤ ") : QStringLiteral("> ")) + bound(0);
    if (k == kGradeCount - 1)
        return (flow ? QStringLiteral("> ") : QStringLiteral("≤ ")) + bound(kBoundCount - 1);
    // Grade k lies between bounds k - 1 and k. Flow bounds rise from grade to grade and space
    // bounds fall, so the order is swapped to put the smaller number first: for k = 1, flow bounds
    // 5 and 7 give "> 5–7", space bounds 60 and 40 give "> 40–60".
    return flow ? "> " + bound(k - 1) + "–" + bound(k) : "> " + bound(k) + "–" + bound(k - 1);
}

// The item has no owner until setItem hands it to a grid. Leaving out the editable flag makes it
// read-only.
QTableWidgetItem *item(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *i = new QTableWidgetItem(text);
    i->setTextAlignment(alignment | Qt::AlignVCenter);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

void compact(QTableWidget *grid)
{
    QFont font = grid->font();
    font.setPointSize(9);
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
    grid->verticalHeader()->setVisible(false);
    // The row height follows the smaller font set above. StandardTableDialog multiplies this
    // section size by the number of grades to get its grid height.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
}

} // namespace

// ---------------------------------------------------------------- full table

StandardTableDialog::StandardTableDialog(const Standard &standard, FacilityClass facilityClass, QWidget *parent)
    : QDialog(parent)
{
    setObjectName("StandardTableDialog");
    // The dialog deletes itself when closed, so it must be created with new, and whoever keeps a
    // pointer has to watch for its destruction. Everything needed from the standard is copied into
    // widgets here and no reference is kept; showProject may replace its list while the dialog is
    // open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fill("Standards.table.caption", { qs(standard.label) }));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(qs(standard.title()), this);
    title->setObjectName("lab_title");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    layout->addWidget(title);
    QString measure = tx(standard.measure == Measure::Flow ? "Standards.table.byFlow" : "Standards.table.bySpace");
    if (standard.speed)
        measure += "  " + fill("Standards.speed", { quantity(*standard.speed, 6) });
    auto *measureLabel = new QLabel(measure, this);
    measureLabel->setObjectName("lab_measure");
    measureLabel->setWordWrap(true);
    layout->addWidget(measureLabel);

    // The table of the facility shown, else the first the standard has.
    const StandardTable *table = standard.tableFor(facilityClass);
    // The loop stops at the first class that has a table. If none has one, table stays null, no
    // bound columns are added and the grid shows the grade letters alone.
    for (int c = 0; !table && c < kClassCount; ++c)
        table = standard.tableFor(classAt(c));
    std::vector<const BoundColumn *> columns;
    if (table) {
        // The determining measure's column first.
        const BoundColumn *flow = table->flow ? &*table->flow : nullptr;
        const BoundColumn *space = table->space ? &*table->space : nullptr;
        // A measure the table lacks is a null pointer in the array and is skipped.
        for (const BoundColumn *c : standard.measure == Measure::Flow ? std::array { flow, space } : std::array { space, flow })
            if (c)
                columns.push_back(c);
    }
    // The column count is an upper limit, two for each bound column; it is cut to the number of
    // headers below. With two bound columns of which one is already metric, 5 become 1 + 1 + 2 =
    // 4.
    grid = new QTableWidget(kGradeCount, 1 + 2 * int(columns.size()), this);
    grid->setObjectName("grid_bounds");
    compact(grid);
    QStringList headers { tx("Standards.col.grade") };
    for (const BoundColumn *c : columns) {
        const QString name = tx(c->measure == Measure::Flow ? "Standards.table.flow" : "Standards.table.space");
        headers << name + " (" + QString::fromUtf8(unitDisplayName(c->unit)) + ")";
        if (c->unit != metricUnit(c->unit))
            headers << name + " (" + QString::fromUtf8(unitDisplayName(metricUnit(c->unit))) + ")";
    }
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (const LosGrade k : kGrades) {
        grid->setItem(k, 0, item(qs(gradeLetter(k))));
        int col = 1;
        for (const BoundColumn *c : columns) {
            grid->setItem(k, col++, item(rangeText(*c, k, false)));
            // The same test as for the headers, so that the cells stay under their headings.
            if (c->unit != metricUnit(c->unit))
                grid->setItem(k, col++, item(rangeText(*c, k, true)));
        }
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Header, all grade rows and both frame edges: the grid shows every grade without scrolling
    // down.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + kGradeCount * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
    layout->addWidget(grid);

    QStringList lines;
    if (!standard.notes.empty()) {
        lines << "<b>" + tx("Standards.table.notes").toHtmlEscaped() + "</b>";
        // The label renders rich text, so everything put into it is escaped; a "<" or "&" in a
        // note, citation or path would otherwise be read as markup.
        for (const std::string &n : standard.notes)
            lines << "• " + qs(n).toHtmlEscaped();
    }
    lines << "<b>" + tx("Standards.table.citation").toHtmlEscaped() + "</b> " + qs(standard.citation).toHtmlEscaped();
    lines << "<b>" + tx("Standards.table.file").toHtmlEscaped() + "</b> " + qs(standard.path).toHtmlEscaped();
    auto *details = new QLabel(lines.join("<br>"), this);
    details->setObjectName("lab_details");
    details->setTextFormat(Qt::RichText);
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details);
    auto *buttons = new QDialogButtonBox(this);
    auto *close = buttons->addButton(tx("Standards.table.close"), QDialogButtonBox::RejectRole);
    close->setObjectName("btn_close");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The height is taken last, when all the parts are in the layout.
    resize(560, sizeHint().height());
}

// ---------------------------------------------------------------- page

StandardsPage::StandardsPage(const StandardFolders &folders, const QString &levelsPath, QWidget *parent)
    : QWidget(parent)
    , folders_(folders)
    , levelsPath_(levelsPath)
{
    setObjectName("tab_standards");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    grid = new QTableWidget(this);
    grid->setObjectName("grid_standards");
    grid->setAccessibleName(tx("Win.tab_standards"));
    compact(grid);
    layout->addWidget(grid, 1);
    lab_skipped = new QLabel(this);
    lab_skipped->setObjectName("lab_skipped");
    lab_skipped->setStyleSheet("color: #A00000;");
    lab_skipped->hide();
    layout->addWidget(lab_skipped);
    // The click serves the mouse, the activation the Enter key on the current cell.
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int) { openTable(row); });
    connect(grid, &QTableWidget::cellActivated, this, [this](int row, int) { openTable(row); });
}

void StandardsPage::showProject(const Project &project, const LevelTables *levels)
{
    const StandardLibrary &library = standardLibrary(folders_);
    const bool planning = std::holds_alternative<PlanningCase>(project);
    const CaseFlow c = standardCaseOf(project);
    facilityClass_ = c.facilityClass;
    // The list is rebuilt on each call and its order is the order of the rows, which openTable
    // relies on. The library's standards are copied in, after the program's own.
    standards_.clear();
    if (levels)
        standards_.push_back(programStandard(*levels, ss(levelsPath_)));
    standards_.insert(standards_.end(), library.standards.begin(), library.standards.end());

    // What the narrow column shows without scrolling comes first: the grade beside the label,
    // and in a plan the width each standard needs before it.
    QStringList headers { tx("Standards.col.standard"), tx("Standards.col.grade"), tx("Standards.col.value"),
        tx("Standards.col.headroom") };
    // In a plan the columns are standard, width, grade, value, headroom, otherwise the same
    // without width. Value and headroom are thus gradeColumn + 1 and + 2: headroom is column 4 in
    // a plan and 3 elsewhere.
    const int gradeColumn = planning ? 2 : 1;
    // A planning case must carry a design grade, since it is dereferenced here for the heading.
    if (planning)
        headers.insert(1, fill("Standards.col.minWidth", { qs(gradeLetter(*c.designGrade)) }));
    // This drops the header items along with the cells, so headings and their tooltips have to be
    // set again each time.
    grid->clear();
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeaderItem(gradeColumn + 2)->setToolTip(tx("Standards.col.headroom.hint"));
    if (planning)
        grid->horizontalHeaderItem(1)->setToolTip(tx("Standards.col.minWidth.hint"));
    // Without threshold tables one more row is needed, for the notice that stands in place of the
    // program's standard.
    grid->setRowCount(int(standards_.size()) + (levels ? 0 : 1));

    int row = 0;
    if (!levels) {
        grid->setItem(row, 0, item(tx("Standards.program.label"), Qt::AlignLeft));
        grid->setItem(row, gradeColumn + 1, item(tx("Standards.noLevels")));
        ++row;
    }
    for (const Standard &s : standards_) {
        const StandardGrading g = gradeCase(s, c);
        // The dashes stay for whatever the grading does not supply, so a standard without a grade
        // still fills its whole row.
        QString value, grade = QStringLiteral("—"), headroom = QStringLiteral("—"), width = QStringLiteral("—");
        QStringList tip { qs(s.title()), qs(s.citation) };
        switch (g.status) {
        case GradingStatus::DoesNotApply:
            value = tx("Standards.doesNotApply");
            tip << tx("Standards.doesNotApply.hint");
            break;
        case GradingStatus::NoFlowPerWidth:
        case GradingStatus::NoSpeed:
            value = tx("Standards.noGrade");
            break;
        case GradingStatus::Graded:
            value = quantity(g.value);
            grade = qs(gradeLetter(g.grade));
            if (g.value.unit != g.metricValue.unit)
                tip << quantity(g.value, 4) + " = " + quantity(g.metricValue, 4);
            if (g.headroom) {
                headroom = fill("Standards.headroom", { number(*g.headroom) });
                // The tip names the grade after the one reached: for grade index 2 it names index
                // 3.
                tip << fill("Standards.headroom.hint", { number(*g.headroom), qs(gradeLetter(gradeAt(g.grade + 1))) });
            }
            // A bound separates two neighbouring grades, as in rangeText, so the last grade gets
            // no width line.
            for (int k = 0; k < kBoundCount; ++k)
                if (g.widthFor[k])
                    tip << fill("Standards.widthFor", { qs(gradeLetter(gradeAt(k))), widthText(*g.widthFor[k]) });
            break;
        }
        if (g.speed)
            tip << fill("Standards.speed", { quantity(*g.speed, 6) });
        // Speed and minimum width are handled outside the switch and appear whenever the grading
        // supplies them, whatever its status.
        if (g.minimumWidth)
            width = fill("Standards.width", { widthText(*g.minimumWidth) });
        QStringList cells { qs(s.label), grade, value, headroom };
        // Inserted at the same position as its heading above. The loop below takes one cell per
        // grid column, so cells and headers must have the same length.
        if (planning)
            cells.insert(1, width);
        for (int col = 0; col < grid->columnCount(); ++col) {
            QTableWidgetItem *i = item(cells[col], col == 0 ? Qt::AlignLeft : Qt::AlignCenter);
            i->setToolTip(tip.join('\n'));
            // Only a real grade is bold; the dash of an ungraded row stays plain.
            if (col == gradeColumn && g.status == GradingStatus::Graded) {
                QFont bold = grid->font();
                bold.setBold(true);
                i->setFont(bold);
            }
            grid->setItem(row, col, i);
        }
        ++row;
    }
    grid->resizeColumnsToContents();

    // Files that could not be read do not stop the listing: the line under the grid gives their
    // number and its tooltip the message for each.
    if (library.errors.empty()) {
        lab_skipped->hide();
    } else {
        QStringList errors;
        for (const StandardFileError &e : library.errors)
            errors << qs(e.text());
        lab_skipped->setText(fill("Standards.skipped", { QString::number(library.errors.size()) }));
        lab_skipped->setToolTip(errors.join('\n'));
        lab_skipped->show();
    }
}

// The width at which all columns show without scrolling sideways. Room for the vertical scroll bar
// is counted whether or not it is visible. The header length reflects the columns as the last
// showProject sized them.
int StandardsPage::contentWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    return margins.left() + grid->horizontalHeader()->length() + 2 * grid->frameWidth()
        + grid->verticalScrollBar()->sizeHint().width() + margins.right();
}

void StandardsPage::openTable(int row)
{
    // Without a threshold table the first row says so and has no table.
    const int index = row - (grid->rowCount() - int(standards_.size()));
    if (index < 0 || index >= int(standards_.size()))
        return;
    // One table is open at a time. The dialog stays modeless, so the page can be used and
    // refreshed beside it.
    if (dialog_)
        dialog_->close();
    dialog_ = new StandardTableDialog(standards_[index], facilityClass_, this);
    dialog_->setWindowFlag(Qt::Window);
    // A closed dialog is deleted later, from the event loop, when dialog_ may already point to its
    // successor. The comparison with the captured pointer keeps the late signal of the old one
    // from clearing the new one.
    connect(dialog_, &QObject::destroyed, this, [this, d = dialog_] {
        if (dialog_ == d)
            dialog_ = nullptr;
    });
    dialog_->show();
}

} // namespace ped
