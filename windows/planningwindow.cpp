/*
 * Runs the design window, where the user gives a facility class, a target grade, a flow and an
 * obstacle width and gets back a flow standard and a minimum width. readView carries the controls
 * into a case and showCase carries case_ back into the controls. A change of class or grade
 * refreshes the description and the flow standard from the threshold table at once. The minimum
 * width comes only from the document's computation, which recompute runs on the case after syncing
 * it from the view. The edit handlers end with afterEdit and recordStep, in that order.
 */
#include "windows/planningwindow.h"

#include "document/project.h"
#include "document/today.h"

#include "core/numbers.h"
#include "core/planning.h"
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

namespace {

// Works on a copy of the widget's palette and sets it back, so the other roles keep their colours.
// The default text colour is an invalid QColor, which leaves the text as it was.
void setColours(QWidget *w, QPalette::ColorRole role, const QColor &background, const QColor &text = QColor())
{
    QPalette p = w->palette();
    p.setColor(role, background);
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

} // namespace

PlanningWindow::PlanningWindow(DocumentHost &host, bool forOpening, QWidget *parent)
    : CaseWindow(host, AnalysisType::Planning, parent)
{
    // FormCreate.
    setObjectName("ChiForm1");
    // The case is filled before createWindow because the description index on the next line is
    // derived from its class and grade.
    case_ = newPlanningCase(today(platform().clock->now()));
    // A new window shows the description of its class and target grade, and keeps its index.
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    // The list of groups is made inside the callback, after buildGroups, because that call assigns
    // the pointers; a list made earlier would hold groups that do not exist yet.
    createWindow(tx("ChiForm1.caption"), tx("ChiForm1.status.initial"), [this] {
        buildGroups();
        return QList<QuickEntry> { { tx("Win.gbox_geo"), gbox_geo }, { tx("ChiForm1.gbox_flow"), gbox_flow },
            { tx("ChiForm1.gbox_lev"), gbox_lev }, { tx("Win.gbox_obs"), gbox_obs },
            { tx("Win.gbox_result"), gbox_result } };
    });
    case_.title = text("Document.title.planning");
    // A window made to receive an opened document leaves this flag as newPlanningCase set it.
    if (!forOpening)
        case_.noObstacles = true;
    // A new window shows the minimum width of its defaults, as its pages beside it do.
    document().recompute(nullptr);
    showNewCase();
}

void PlanningWindow::buildGroups()
{
    QWidget *area = dataArea();

    gbox_geo = makeGeometryGroup(cbo_class);
    QLabel *classLabel = makeLabel(isEnglish() ? "Label3" : "Label6", tx("Win.lab_class"), gbox_geo);
    auto *geo = new QGridLayout(gbox_geo);
    geo->addWidget(classLabel, 0, 0);
    geo->addWidget(cbo_class, 0, 1);
    geo->setColumnStretch(1, 1);

    gbox_flow = new QGroupBox(tx("ChiForm1.gbox_flow"), area);
    gbox_flow->setObjectName("gbox_flow");
    edt_flow = new FieldEdit("edt_flow", gbox_flow);
    edt_flow->setTypingLimit(5);
    edt_flow->setFixedWidth(80);
    styleInput(edt_flow);
    // These numbers are ten times the 0, 300 and 70 given to flowField_ below (3000 against 300,
    // 700 against 70), so the two sets have to change together.
    Up_flow = new UpDown("Up_flow", 0, 3000, 700, gbox_flow);
    setHint(edt_flow, tx("ChiForm1.edt_flow.hint"));
    setHint(Up_flow, tx("ChiForm1.edt_flow.hint"));
    edt_flow->helpTopic = isEnglish() ? help_topic::kNumericInputs : help_topic::kPlanningFlow;
    edt_flow->onMarkedKey = [this] { markModified(); };
    registerField("flow", edt_flow);
    // An accepted flow or an up-down click is followed by the computation in automatic mode and
    // the report in either mode; the field keeps its mark until the document is saved.
    flowField_ = new NumericField(edt_flow, Up_flow, { "ChiForm1.flow", 0.0L, 300.0L, "range", "range", {}, "70" }, false, this);
    connect(flowField_, &NumericField::accepted, this, [this] {
        afterEdit();
        recordStep(FollowUp::Compute);
    });
    // A step on the arrows is not typed, so the mark that onMarkedKey sets for keys is set here,
    // together with the kind of change, before the follow-up runs.
    connect(flowField_, &NumericField::stepped, this, [this] {
        setChanged(Change::ObstacleData);
        markModified();
        afterEdit();
        recordStep(FollowUp::Compute);
    });
    QLabel *flowLabel = makeLabel("lab_designlev", tx("ChiForm1.lab_designlev"), gbox_flow);
    auto *flow = new QGridLayout(gbox_flow);
    flow->addWidget(flowLabel, 0, 0);
    flow->addWidget(edt_flow, 0, 1);
    flow->addWidget(Up_flow, 0, 2);
    flow->addWidget(makeLabel("Label4", tx("Win.unit.flow"), gbox_flow), 0, 3);
    // Counts converted here are graded at the minimum width designed for.
    flow->addWidget(makeCountsButton(gbox_flow, edt_flow, [this](double q) {
        // lab_minwid2 is created further down in this method, so this callback must not run before
        // buildGroups is through. It reads the label at the time of the call and so grades at the
        // width shown then.
        return gradeAtWidth(usableLevels(), case_.facilityClass, q, ss(lab_minwid2->text()));
    }), 1, 1, 1, 3, Qt::AlignLeft);
    flow->setColumnStretch(4, 1);

    gbox_lev = new QGroupBox(tx("ChiForm1.gbox_lev"), area);
    gbox_lev->setObjectName("gbox_lev");
    cbo_designlev = new QComboBox(gbox_lev);
    cbo_designlev->setObjectName("cbo_designlev");
    // The position in the list serves as the grade number: readView passes it to gradeAt and
    // showCase selects by designLos. The order of kGrades must therefore stay the order of the
    // grades.
    for (const LosGrade g : kGrades)
        cbo_designlev->addItem(qs(gradeLetter(g)));
    QLabel *levLabel = makeLabel("lab_length", tx("ChiForm1.lab_length"), gbox_lev);
    lab_levexp = makeLabel("lab_levexp", {}, gbox_lev);
    lab_levexp->setWordWrap(true);
    lab_levexp->setAutoFillBackground(true);
    lab_levexp->setMinimumHeight(40);
    lab_levexp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(lab_levexp, QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    // Sky blue right under the text reads as selected text: a sunken frame and a margin make it
    // a panel that shows the description.
    lab_levexp->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lab_levexp->setMargin(4);
    auto *lev = new QGridLayout(gbox_lev);
    lev->addWidget(levLabel, 0, 0);
    lev->addWidget(cbo_designlev, 0, 1);
    if (!tx("ChiForm1.Label2").isEmpty())
        lev->addWidget(makeLabel("Label2", tx("ChiForm1.Label2"), gbox_lev), 0, 2);
    lev->addWidget(lab_levexp, 1, 0, 1, 4);
    lev->setColumnStretch(3, 1);

    // The English book's field sections share one number; the control names the section.
    new HelpKey(cbo_class, isEnglish() ? help_topic::kNumericInputs : help_topic::kFields);
    new HelpKey(cbo_designlev, isEnglish() ? help_topic::kNumericInputs : help_topic::kFields);
    // Connected only after the grades are in the list: the first item added to an empty combo box
    // moves its index from -1 to 0, which would run the handler before the result labels exist.
    connect(cbo_class, &QComboBox::currentIndexChanged, this, [this] { cbo_classChange(); });
    connect(cbo_designlev, &QComboBox::currentIndexChanged, this, [this] { cbo_designlevChange(); });
    // gbox_obs is used here but not created in this method, so it has to exist before buildGroups
    // is called.
    styleInput(gbox_obs->edt_loswid);

    gbox_result = new QGroupBox(tx("Win.gbox_result"), area);
    gbox_result->setObjectName("gbox_result");
    lab_reg = makeLabel("lab_reg", {}, gbox_result);
    lab_minwid2 = makeLabel("lab_minwid2", {}, gbox_result);
    for (QLabel *l : { lab_reg, lab_minwid2 })
        styleResult(l, 120);
    auto *result = new QGridLayout(gbox_result);
    addResultRow(result, 0, makeLabel("Label7", tx("ChiForm1.Label7"), gbox_result), lab_reg,
        makeLabel("Label8", tx("Win.unit.flow"), gbox_result));
    addResultRow(result, 1, makeLabel("lab_minwid", tx("ChiForm1.lab_minwid"), gbox_result), lab_minwid2,
        makeLabel("Label1", tx("Win.unit.m"), gbox_result));
    result->setColumnStretch(3, 1);

    // The buddy lets a label's shortcut key move the focus to its control, and the accessible name
    // gives a screen reader the same words.
    for (auto [label, control] : { std::pair { classLabel, static_cast<QWidget *>(cbo_class) },
             std::pair { flowLabel, static_cast<QWidget *>(edt_flow) },
             std::pair { levLabel, static_cast<QWidget *>(cbo_designlev) } }) {
        label->setBuddy(control);
        control->setAccessibleName(label->text());
    }

    dataLayout().setGroups({ { gbox_geo, 5, 0, true }, { gbox_flow, 4, 0, true }, { gbox_lev, 11, 110, false } }, gbox_result);
}

// ---- model and view

void PlanningWindow::readView(PlanningCase &c) const
{
    // Flow and lost width are taken over as text, unchecked; a text that is not a number surfaces
    // in recompute, which quotes it in its message.
    readBasicData(c.basic);
    c.facilityClass = classAt(cbo_class->currentIndex());
    c.designLos = gradeAt(cbo_designlev->currentIndex());
    c.flow = ss(edt_flow->text());
    c.lostWidth = ss(gbox_obs->edt_loswid->text());
}

void PlanningWindow::showDescription()
{
    // An index outside 0 to kDescriptionCount - 1 shows description 0, while case_ keeps the index
    // it had.
    const int index = case_.losDescIndex >= 0 && case_.losDescIndex < kDescriptionCount ? case_.losDescIndex : 0;
    lab_levexp->setText(qs(gradeDescription(index)));
}

void PlanningWindow::showCase()
{
    showTitle(qs(case_.title));
    showBasicData();
    {
        // Without the blockers, setting the class would run cbo_classChange while the grade box
        // still shows the old case: the sync would read that old grade into case_, and the window
        // would be marked as modified just by being shown. They also keep the stored description
        // index and flow standard from being derived anew.
        const QSignalBlocker classBlocker(cbo_class);
        const QSignalBlocker levelBlocker(cbo_designlev);
        cbo_class->setCurrentIndex(case_.facilityClass);
        cbo_designlev->setCurrentIndex(case_.designLos);
    }
    flowField_->showValue(qs(case_.flow));
    showDescription();
    gbox_obs->showCatalogue();
    lab_reg->setText(qs(case_.flowStandard));
    lab_minwid2->setText(qs(case_.minWidth));
}

QList<FieldEdit *> PlanningWindow::ownEditTargets() const
{
    return { edt_flow, gbox_obs->edt_loswid };
}

// ---- computation and report

void PlanningWindow::recompute()
{
    // The computation works on the case, so the latest input has to be in it first. Only the
    // minimum width label is refreshed afterwards; the flow standard in lab_reg belongs to
    // lookUpFlowStandard.
    syncFromView();
    const Recomputation r = document().recompute(nullptr);
    if (r.stopped) {
        // Nothing changes: no result, report or mark.
        showError(this,
            r.divisionByZero ? tx("Win.compute.divisionByZero")
                             : tx("Win.compute.notANumber").arg(qs(r.offendingText)));
        return;
    }
    lab_minwid2->setText(qs(case_.minWidth));
    writeReport();
    markModified();
}

// Writes the threshold of the case's class and grade into case_ and the label. A change of class
// asks for four digits, a change of grade for full precision.
void PlanningWindow::lookUpFlowStandard(bool fullPrecision)
{
    // Without a usable threshold table the flow standard shown stays.
    if (const LevelTables *tables = usableLevels()) {
        case_.flowStandard = formatFlowStandard(*tables, case_.facilityClass, case_.designLos,
            fullPrecision ? FlowStandardStyle::FullPrecision : FlowStandardStyle::FourDigits);
        lab_reg->setText(qs(case_.flowStandard));
    }
}

// ---- handlers

void PlanningWindow::cbo_classChange()
{
    setChanged(Change::Class);
    markModified();
    // The sync comes before the lookups because the description index and the flow standard are
    // both taken from case_, which still holds the previous class until then.
    syncFromView();
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    showDescription();
    lookUpFlowStandard(false);
    // Only a change of class needs this: the ranges depend on the class, not on the target grade.
    showRangeTexts(case_.facilityClass);
    afterEdit();
    recordStep(FollowUp::Compute);
}

void PlanningWindow::cbo_designlevChange()
{
    setChanged(Change::DesignLevel);
    // As with the class, the new grade must be in case_ before the description and the flow
    // standard are looked up.
    syncFromView();
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    showDescription();
    lookUpFlowStandard(true);
    afterEdit();
    recordStep(FollowUp::Compute);
}

} // namespace ped
