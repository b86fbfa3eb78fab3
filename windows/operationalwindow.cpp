/*
 * Builds the input and result controls of the operational analysis and ties them to a single case,
 * case_. The constructor fills the case with defaults, has the controls built, computes once and
 * shows the outcome. After that, data goes round in a loop: readView copies the control texts into
 * a case, the document recomputes, and showResults copies the result texts from case_ to the
 * labels. Number entries and the class box start that loop through the signals connected in
 * buildGroups. The controls are null until buildGroups has run, so whatever touches them has to
 * come later.
 */
#include "windows/operationalwindow.h"

#include "document/project.h"
#include "document/today.h"

#include "core/numbers.h"
#include "core/operational.h"
#include "document/pff.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "report/report.h"
#include "windows/countsdialog.h"
#include "windows/dataarealayout.h"
#include "windows/fieldedit.h"
#include "windows/helptopics.h"
#include "windows/numericfield.h"
#include "windows/obstacleeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ped {

OperationalWindow::OperationalWindow(DocumentHost &host, bool forOpening, QWidget *parent)
    : CaseWindow(host, AnalysisType::Operational, parent)
{
    // FormCreate.
    setObjectName("ChiForm");
    case_ = newOperationalCase(today(platform().clock->now()));
    // The groups are built inside the callback because the list returned after it holds their
    // pointers, which are still null before buildGroups. The loop at the end of this constructor
    // also relies on the callback having run by then.
    createWindow(tx("ChiForm.caption"), tx("ChiForm.status.initial"), [this] {
        buildGroups();
        return QList<QuickEntry> { { tx("Win.gbox_geo"), gbox_geo }, { tx("ChiForm.gbox_flow"), gbox_flow },
            { tx("Win.gbox_obs"), gbox_obs }, { tx("Win.gbox_result"), gbox_result } };
    });
    // Set before the computation and showNewCase below, so that both already work on a case with
    // these values.
    if (!forOpening) {
        case_.title = text("Document.title.operational");
        case_.noObstacles = true;
    }
    // A new window shows the results of its defaults, as its pages beside them do.
    document().recompute(usableLevels());
    showNewCase();
    // Until the user's first accepted entry a refused one returns to the window's defaults.
    for (NumericField *f : numericFields())
        f->acceptDefault();
}

QList<NumericField *> OperationalWindow::numericFields() const
{
    // The pointers are null until buildGroups has created all three fields. The lost width is
    // missing on purpose: its entry belongs to gbox_obs, not to this window.
    return { flowField_, lengthField_, widthField_ };
}

void OperationalWindow::buildGroups()
{
    QWidget *area = dataArea();
    const auto unit = [](const char *name, QWidget *parent) { return makeLabel(name, tx("Win.unit.m"), parent); };
    const int help = isEnglish() ? help_topic::kNumericInputs : help_topic::kFields;

    // This call also sets cbo_class, which is null before it, so it has to stay ahead of every use
    // of the combo box.
    gbox_geo = makeGeometryGroup(cbo_class);
    new HelpKey(cbo_class, help);
    connect(cbo_class, &QComboBox::currentIndexChanged, this, [this] { cbo_classChange(); });
    edt_length = new FieldEdit("edt_length", gbox_geo);
    edt_length->setTypingLimit(5);
    // Up-down positions are whole numbers at ten times the entry's value: 500 goes with the
    // default "50.0" of lengthField_ below, and 40 to 3000 with its limits 4.0 to 300.0. Change
    // the two sets of numbers together.
    Up_length = new UpDown("Up_length", 40, 3000, 500, gbox_geo);
    setHint(edt_length, tx("ChiForm.edt_length.hint"));
    setHint(Up_length, tx("ChiForm.edt_length.hint"));
    edt_width = new FieldEdit("edt_width", gbox_geo);
    edt_width->setTypingLimit(4);
    // In the same tenths, 15 stands for 1.5 and the lowest position 8 for 0.8, just above the
    // field's lower limit of 0.79.
    Up_width = new UpDown("Up_width", 8, 150, 15, gbox_geo);
    setHint(edt_width, tx("ChiForm.edt_width.hint"));
    setHint(Up_width, tx("ChiForm.Up_width.hint"));
    auto *geo = new QGridLayout(gbox_geo);
    QLabel *classLabel = makeLabel("Label1", tx("Win.lab_class"), gbox_geo);
    QLabel *lengthLabel = makeLabel("lab_length", tx("ChiForm.lab_length"), gbox_geo);
    QLabel *widthLabel = makeLabel("lab_width", tx("ChiForm.lab_width"), gbox_geo);
    geo->addWidget(classLabel, 0, 0);
    geo->addWidget(cbo_class, 0, 1, 1, 3);
    geo->addWidget(lengthLabel, 1, 0);
    geo->addWidget(edt_length, 1, 1);
    geo->addWidget(Up_length, 1, 2);
    geo->addWidget(unit("Label7", gbox_geo), 1, 3);
    geo->addWidget(widthLabel, 2, 0);
    geo->addWidget(edt_width, 2, 1);
    geo->addWidget(Up_width, 2, 2);
    geo->addWidget(unit("Label8", gbox_geo), 2, 3);
    geo->setColumnStretch(1, 1);

    gbox_flow = new QGroupBox(tx("ChiForm.gbox_flow"), area);
    gbox_flow->setObjectName("gbox_flow");
    edt_flow = new FieldEdit("edt_flow", gbox_flow);
    edt_flow->setTypingLimit(5);
    Up_flow = new UpDown("Up_flow", 0, 3000, 700, gbox_flow);
    setHint(edt_flow, tx("ChiForm.edt_flow.hint"));
    setHint(Up_flow, tx("ChiForm.edt_flow.hint"));
    auto *flow = new QGridLayout(gbox_flow);
    QLabel *flowLabel = makeLabel("lab_designlev", tx("ChiForm.lab_designlev"), gbox_flow);
    flow->addWidget(flowLabel, 0, 0);
    flow->addWidget(edt_flow, 0, 1);
    flow->addWidget(Up_flow, 0, 2);
    flow->addWidget(makeLabel("Label4", tx("Win.unit.flow"), gbox_flow), 0, 3);
    // Counts converted here are graded at the effective width of the results shown.
    flow->addWidget(makeCountsButton(gbox_flow, edt_flow, [this](double q) {
        // Class and effective width are read from case_ when the lambda is called, not when the
        // button is made, so a later recomputation is taken into account.
        return gradeAtWidth(usableLevels(), case_.facilityClass, q, case_.effWidth);
    }), 1, 1, 1, 3, Qt::AlignLeft);
    flow->setColumnStretch(1, 1);

    // The casts give all pairs one type, without which the braced list could not be deduced.
    for (auto [label, edit] : { std::pair { classLabel, static_cast<QWidget *>(cbo_class) },
             std::pair { lengthLabel, static_cast<QWidget *>(edt_length) },
             std::pair { widthLabel, static_cast<QWidget *>(edt_width) },
             std::pair { flowLabel, static_cast<QWidget *>(edt_flow) } }) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }

    flowField_ = new NumericField(edt_flow, Up_flow, { "ChiForm.flow", 0.0L, 300.0L, "range", "range", {}, "70" }, true, this);
    lengthField_
        = new NumericField(edt_length, Up_length, { "ChiForm.length", 4.0L, 300.0L, "range", "range", {}, "50.0" }, true, this);
    // The facility width stays above the lost width; a refused width still recomputes.
    const auto lostWidth = [this] { return parseExtended(ss(gbox_obs->edt_loswid->text())); };
    // The lost width is handed over as a function, so each call parses the text then standing in
    // its entry. A number taken here would go stale once the user edits the lost width.
    widthField_
        = new NumericField(edt_width, Up_width, { "ChiForm.width", 0.79L, 15.0L, "low", "high", lostWidth, "1.5" }, true, this);
    // Only the width has this connection; a refused flow or length triggers nothing from here.
    connect(widthField_, &NumericField::refused, this, [this] {
        afterEdit(ReportAfterEdit::UnlessComputed);
        recordStep(FollowUp::Compute);
    });
    for (NumericField *f : numericFields()) {
        styleInput(f->edit());
        f->edit()->setFixedWidth(80);
        f->edit()->helpTopic = help;
        f->edit()->onMarkedKey = [this] { markModified(); };
        // Nothing is marked as modified here, because typing has already done that through
        // onMarkedKey.
        connect(f, &NumericField::accepted, this, [this] {
            afterEdit(ReportAfterEdit::UnlessComputed);
            recordStep(FollowUp::Compute);
        });
        // A click on the up-down involves no typing, so this handler sets the change flag and
        // marks the modification itself, before afterEdit acts on them.
        connect(f, &NumericField::stepped, this, [this] {
            setChanged(Change::ObstacleData);
            markModified();
            afterEdit();
            recordStep(FollowUp::Compute);
        });
    }
    registerField("flow", edt_flow);
    registerField("length", edt_length);
    registerField("width", edt_width);
    // gbox_obs is not created in this function and must exist by now.
    styleInput(gbox_obs->edt_loswid);

    gbox_result = new QGroupBox(tx("Win.gbox_result"), area);
    gbox_result->setObjectName("gbox_result");
    lab_widthe2 = makeLabel("lab_widthe2", {}, gbox_result);
    lab_flow = makeLabel("lab_flow", {}, gbox_result);
    lab_levs = makeLabel("lab_levs", {}, gbox_result);
    lab_density2 = makeLabel("lab_density2", {}, gbox_result);
    for (QLabel *l : { lab_widthe2, lab_flow, lab_levs, lab_density2 })
        styleResult(l, 80);
    lab_show = makeLabel("lab_show", {}, gbox_result);
    lab_show->setWordWrap(true);
    lab_show->setMinimumHeight(40);
    lab_show->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *result = new QGridLayout(gbox_result);
    addResultRow(result, 0, makeLabel("lab_widthe", tx("ChiForm.lab_widthe"), gbox_result), lab_widthe2,
        makeLabel("Label9", tx("Win.unit.m"), gbox_result));
    addResultRow(result, 1, makeLabel("Label2", tx("ChiForm.Label2"), gbox_result), lab_flow,
        makeLabel("Label3", tx("ChiForm.Label3"), gbox_result));
    result->addWidget(makeLabel("lab_lev", tx("ChiForm.lab_lev"), gbox_result), 2, 0);
    result->addWidget(lab_levs, 2, 1);
    // The text can be empty, and then the cell beside the result simply stays unused.
    if (!tx("ChiForm.Label6").isEmpty())
        result->addWidget(makeLabel("Label6", tx("ChiForm.Label6"), gbox_result), 2, 2);
    result->addWidget(lab_show, 3, 0, 1, 4);
    // The density row is kept but not shown.
    QLabel *densityLabel = makeLabel("lab_density", tx("ChiForm.lab_density"), gbox_result);
    QLabel *densityUnit = makeLabel("Label10", tx("ChiForm.Label10"), gbox_result);
    // showResults writes to lab_density2 each time it runs, so the label has to exist even though
    // the row is hidden.
    addResultRow(result, 4, densityLabel, lab_density2, densityUnit);
    for (QWidget *w : { static_cast<QWidget *>(densityLabel), static_cast<QWidget *>(lab_density2),
             static_cast<QWidget *>(densityUnit) })
        w->hide();
    result->setColumnStretch(3, 1);

    dataLayout().setGroups({ { gbox_geo, 5, 0, true }, { gbox_flow, 13, 0, true } }, gbox_result);
}

// ---- model and view

void OperationalWindow::readView(OperationalCase &c) const
{
    // Numbers are taken over as text, without parsing, so an unreadable entry reaches the case
    // unchanged and recompute can quote it in its error. Title and results are left alone.
    readBasicData(c.basic);
    c.facilityClass = classAt(cbo_class->currentIndex());
    c.flow = ss(edt_flow->text());
    c.length = ss(edt_length->text());
    c.width = ss(edt_width->text());
    c.lostWidth = ss(gbox_obs->edt_loswid->text());
}

std::optional<QString> OperationalWindow::unusableLoaded() const
{
    // Every edit keeps the lost width below the facility width; a file may break the rule.
    const std::optional<long double> width = parseExtended(case_.width);
    const std::optional<long double> lost = parseExtended(case_.lostWidth);
    // Equality is refused too: width "1.5" with lost width "1.5" gives the message, with "0.4" it
    // does not. If either text is not a number, no message is given here.
    if (width && lost && *lost >= *width)
        return tx("ChiForm.width.notAboveLost");
    return std::nullopt;
}

QString OperationalWindow::facilityWidthText() const
{
    // This is the text in the entry, which may be newer than case_.width.
    return edt_width->text();
}

void OperationalWindow::showCase()
{
    showTitle(qs(case_.title));
    showBasicData();
    {
        // Without the blocker, setting the index would run cbo_classChange, which marks a
        // modification and in automatic mode recomputes while the number entries below still show
        // the previous case.
        const QSignalBlocker blocker(cbo_class);
        // The class value serves directly as the index, so the order of the combo box entries must
        // match the class values.
        cbo_class->setCurrentIndex(case_.facilityClass);
    }
    flowField_->showValue(qs(case_.flow));
    lengthField_->showValue(qs(case_.length));
    widthField_->showValue(qs(case_.width));
    gbox_obs->showCatalogue();
    showResults();
}

void OperationalWindow::showResults()
{
    lab_widthe2->setText(qs(case_.effWidth));
    lab_flow->setText(qs(case_.flowPerWidth));
    lab_levs->setText(qs(case_.losLetter));
    lab_show->setText(qs(case_.losText));
    lab_density2->setText(qs(case_.density));
}

QList<FieldEdit *> OperationalWindow::ownEditTargets() const
{
    return { gbox_obs->edt_loswid, edt_flow, edt_length, edt_width };
}

// ---- computation and report

void OperationalWindow::recompute()
{
    // The entries go into the case first, since the computation works on the case and not on the
    // controls.
    syncFromView();
    markModified();
    const Recomputation r = document().recompute(usableLevels());
    // Leaving here skips showResults and writeReport, so the labels keep their earlier texts
    // beside the entry that stopped the computation.
    if (r.stopped) {
        showError(this, tx("Win.compute.notANumber").arg(qs(r.offendingText)));
        return;
    }
    showResults();
    writeReport();
}

// ---- handlers

void OperationalWindow::cbo_classChange()
{
    setChanged(Change::Class);
    markModified();
    if (automatic())
        recompute();
    // The class comes from the combo box rather than from case_, because in manual mode no
    // recompute has run here to bring the case up to date.
    showRangeTexts(classAt(cbo_class->currentIndex()));
    // Needed in manual mode, where recompute is not called, and also when recompute stops at a bad
    // number before reaching its own writeReport.
    writeReport();
    recordStep(FollowUp::Compute);
}

} // namespace ped
