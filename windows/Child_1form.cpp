/*
 * Shows one planning case as an editable window and keeps the two in step. FormCreate() makes a
 * new case and builds the groups; loadCase() replaces the case and refills the view. After an edit
 * the handlers look up the flow standard if the class or grade changed, recompute in automatic
 * mode and write the report. recompute(), writeReport() and writeProject() first read the view
 * into case_, so an editable value changed in case_ alone is overwritten unless showCase() has put
 * it on screen.
 */
#include "windows/Child_1form.h"

#include "document/project.h"

#include "core/numbers.h"
#include "core/planning.h"
#include "document/pff.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "report/report.h"
#include "windows/fieldedit.h"
#include "windows/obstacleeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ped {

namespace {

CalendarDate today()
{
    const QDate d = platform().clock->now().date();
    return { d.year(), d.month(), d.day() };
}

QLabel *makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void setColours(QWidget *w, QPalette::ColorRole role, const QColor &background, const QColor &text = QColor())
{
    QPalette p = w->palette();
    p.setColor(role, background);
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

} // namespace

TChiForm1::TChiForm1(DocumentHost *host, bool forOpening, QWidget *parent)
    : AnalysisWindow(host, 1, parent)
{
    setObjectName("ChiForm1");
    FormCreate(forOpening);
}

void TChiForm1::FormCreate(bool forOpening)
{
    case_ = newPlanningCase(today());
    // A new window shows the description of its class and target grade, and keeps its index.
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    setWindowTitle(tx("ChiForm1.caption"));
    // The order counts: buildGroups() places widgets in the data area and also styles gbox_obs and
    // btn_com, which it does not create, so the frame comes first. finishFrame() takes the
    // finished groups as quick-menu targets.
    buildFrame(tx("ChiForm1.status.initial"));
    buildGroups();
    loadLevels();
    finishFrame({ { tx("Win.gbox_geo"), gbox_geo }, { tx("ChiForm1.gbox_flow"), gbox_flow },
        { tx("ChiForm1.gbox_lev"), gbox_lev }, { tx("Win.gbox_obs"), gbox_obs },
        { tx("Win.gbox_result"), gbox_result } });
    createReportFile();
    case_.title = text("Document.title.planning");
    // A window made for a file keeps the value newPlanningCase() gave, since loadCase() replaces
    // the whole case later.
    if (!forOpening)
        case_.noObstacles = true;
    showCase();
    writeReport();
    // Comes last, so that marks set while the window was being filled do not make a new document
    // look edited.
    clearMarks();
}

void TChiForm1::buildGroups()
{
    QWidget *area = dataArea();
    const QColor inputYellow(0xFF, 0xFF, 0x80);

    gbox_geo = new QGroupBox(tx("Win.gbox_geo"), area);
    gbox_geo->setObjectName("gbox_geo");
    cbo_class = new QComboBox(gbox_geo);
    cbo_class->setObjectName("cbo_class");
    for (int c = 0; c < kClassCount; ++c)
        cbo_class->addItem(tx("Win.cbo_class." + std::to_string(c)));
    QLabel *classLabel = makeLabel(isEnglish() ? "Label3" : "Label6", tx("Win.lab_class"), gbox_geo);
    auto *geo = new QGridLayout(gbox_geo);
    geo->addWidget(classLabel, 0, 0);
    geo->addWidget(cbo_class, 0, 1);
    geo->setColumnStretch(1, 1);

    gbox_flow = new QGroupBox(tx("ChiForm1.gbox_flow"), area);
    gbox_flow->setObjectName("gbox_flow");
    edt_flow = new FieldEdit("edt_flow", gbox_flow);
    edt_flow->setMaxLength(5);
    edt_flow->setFixedWidth(80);
    setColours(edt_flow, QPalette::Base, inputYellow);
    // Positions are tenths of the flow: 3000 stands for 300, the highest flow edt_flowCheck()
    // accepts, and 700 for the starting flow of 70.
    Up_flow = new UpDown("Up_flow", 0, 3000, 700, gbox_flow);
    setHint(edt_flow, tx("ChiForm1.edt_flow.hint"));
    setHint(Up_flow, tx("ChiForm1.edt_flow.hint"));
    edt_flow->helpTopic = isEnglish() ? 80017 : 10053;
    edt_flow->onMarkedKey = [this] { markModified(); };
    // Typing marks the document; the value is checked and used for a computation when the edit is
    // committed.
    edt_flow->onCommit = [this] { edt_flowCheck(); };
    registerField("flow", edt_flow);
    connect(Up_flow, &UpDown::clicked, this, &TChiForm1::Up_flowClick);
    QLabel *flowLabel = makeLabel("lab_designlev", tx("ChiForm1.lab_designlev"), gbox_flow);
    auto *flow = new QGridLayout(gbox_flow);
    flow->addWidget(flowLabel, 0, 0);
    flow->addWidget(edt_flow, 0, 1);
    flow->addWidget(Up_flow, 0, 2);
    flow->addWidget(makeLabel("Label4", tx("Win.unit.flow"), gbox_flow), 0, 3);
    flow->setColumnStretch(4, 1);

    gbox_lev = new QGroupBox(tx("ChiForm1.gbox_lev"), area);
    gbox_lev->setObjectName("gbox_lev");
    cbo_designlev = new QComboBox(gbox_lev);
    cbo_designlev->setObjectName("cbo_designlev");
    for (int g = 0; g < kGradeCount; ++g)
        cbo_designlev->addItem(qs(gradeLetter(g)));
    QLabel *levLabel = makeLabel("lab_length", tx("ChiForm1.lab_length"), gbox_lev);
    lab_levexp = makeLabel("lab_levexp", {}, gbox_lev);
    lab_levexp->setWordWrap(true);
    // A label does not paint its own background, so without this the blue set below would not
    // show.
    lab_levexp->setAutoFillBackground(true);
    lab_levexp->setMinimumHeight(40);
    lab_levexp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(lab_levexp, QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    auto *lev = new QGridLayout(gbox_lev);
    lev->addWidget(levLabel, 0, 0);
    lev->addWidget(cbo_designlev, 0, 1);
    if (!tx("ChiForm1.Label2").isEmpty())
        lev->addWidget(makeLabel("Label2", tx("ChiForm1.Label2"), gbox_lev), 0, 2);
    lev->addWidget(lab_levexp, 1, 0, 1, 4);
    lev->setColumnStretch(3, 1);

    if (!isEnglish()) {
        new HelpKey(cbo_class, 10015);
        new HelpKey(cbo_designlev, 10015);
    }
    // Connected after the lists are filled: adding the first item selects it and emits this
    // signal, and the handler would then write to lab_reg, which is created further down.
    connect(cbo_class, &QComboBox::currentIndexChanged, this, [this] { cbo_classChange(); });
    connect(cbo_designlev, &QComboBox::currentIndexChanged, this, [this] { cbo_designlevChange(); });
    setColours(gbox_obs->edt_loswid, QPalette::Base, inputYellow);

    gbox_result = new QGroupBox(tx("Win.gbox_result"), area);
    gbox_result->setObjectName("gbox_result");
    lab_reg = makeLabel("lab_reg", {}, gbox_result);
    lab_minwid2 = makeLabel("lab_minwid2", {}, gbox_result);
    for (QLabel *l : { lab_reg, lab_minwid2 }) {
        // Results: cream with bold dark-blue text.
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(120);
        setColours(l, QPalette::Window, QColor(255, 251, 240), QColor(0, 0, 128));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto *result = new QGridLayout(gbox_result);
    result->addWidget(makeLabel("Label7", tx("ChiForm1.Label7"), gbox_result), 0, 0);
    result->addWidget(lab_reg, 0, 1);
    result->addWidget(makeLabel("Label8", tx("Win.unit.flow"), gbox_result), 0, 2);
    result->addWidget(makeLabel("lab_minwid", tx("ChiForm1.lab_minwid"), gbox_result), 1, 0);
    result->addWidget(lab_minwid2, 1, 1);
    result->addWidget(makeLabel("Label1", tx("Win.unit.m"), gbox_result), 1, 2);
    result->setColumnStretch(3, 1);

    for (auto [label, control] : { std::pair { classLabel, static_cast<QWidget *>(cbo_class) },
             std::pair { flowLabel, static_cast<QWidget *>(edt_flow) },
             std::pair { levLabel, static_cast<QWidget *>(cbo_designlev) } }) {
        // The buddy lets a shortcut letter in the label move the focus to the control, and the
        // accessible name gives screen readers the same wording.
        label->setBuddy(control);
        control->setAccessibleName(label->text());
    }

    // The left groups take the width their labels need (the English ones are longer).
    const int leftWidth = std::max({ 310, gbox_geo->sizeHint().width(), gbox_flow->sizeHint().width() });
    // With the least left width of 310 the right column starts at 8 + 310 + 8 = 326, and its width
    // leaves a margin of 8 at the right edge.
    const int rightX = 8 + leftWidth + 8;
    const int rightWidth = kDataWidth - 8 - rightX;
    // Here x, width and height count. The y of 0 is provisional, because restack() moves the
    // groups to their real heights.
    gbox_geo->setGeometry(8, 0, leftWidth, gbox_geo->sizeHint().height());
    gbox_flow->setGeometry(8, 0, leftWidth, gbox_flow->sizeHint().height());
    gbox_lev->setGeometry(8, 0, leftWidth, qMax(110, gbox_lev->sizeHint().height()));
    gbox_obs->setGeometry(rightX, 0, rightWidth, qMax(300, gbox_obs->sizeHint().height()));
    btn_com->setGeometry(QRect(QPoint(rightX, 0), btn_com->sizeHint()));
    gbox_result->setGeometry(8, 0, kDataWidth - 16, gbox_result->sizeHint().height());
}

void TChiForm1::restack()
{
    // Stacks two columns below the anchor: class, flow and grade on the left, obstacles and the
    // button on the right, then the results. Each y is taken from a widget already moved, so a
    // line placed earlier would use an old position.
    gbox_geo->move(gbox_geo->x(), anchorBottom() + 5);
    gbox_obs->move(gbox_obs->x(), gbox_geo->y());
    gbox_flow->move(gbox_flow->x(), gbox_geo->y() + gbox_geo->height() + 4);
    gbox_lev->move(gbox_lev->x(), gbox_flow->y() + gbox_flow->height() + 11);
    btn_com->move(btn_com->x(), gbox_obs->y() + gbox_obs->height() + 5);
    gbox_result->move(gbox_result->x(), btn_com->y() + btn_com->height() + 5);
    // Either column may be the longer one, so the lower of the two ends sets the height of the
    // content.
    setContentBottom(qMax(gbox_result->y() + gbox_result->height(), gbox_lev->y() + gbox_lev->height()));
}

// ---- model and view

void TChiForm1::readView(PlanningCase &c) const
{
    // Reads just what can be edited in the fields and lists. Title, description index, flow
    // standard and minimum width are left as they are in `c`, which is why currentCase() starts
    // from a copy of case_ and not from an empty case.
    readBasicData(c.basic);
    c.facilityClass = cbo_class->currentIndex();
    c.designLos = cbo_designlev->currentIndex();
    c.flow = ss(edt_flow->text());
    c.lostWidth = ss(gbox_obs->edt_loswid->text());
}

void TChiForm1::syncFromView()
{
    readView(case_);
}

PlanningCase TChiForm1::currentCase() const
{
    PlanningCase c = case_;
    readView(c);
    return c;
}

void TChiForm1::showDescription()
{
    // An index outside 0 to kDescriptionCount - 1, such as -1, shows description 0; case_ itself
    // keeps the index it had.
    const int index = case_.losDescIndex >= 0 && case_.losDescIndex < kDescriptionCount ? case_.losDescIndex : 0;
    lab_levexp->setText(qs(gradeDescription(index)));
}

void TChiForm1::showCase()
{
    panel_title->setText(qs(case_.title));
    showBasicData();
    {
        // Without the blockers, setting the class would run cbo_classChange(), whose
        // syncFromView() would copy the old flow text over case_.flow before that flow is shown
        // below.
        const QSignalBlocker classBlocker(cbo_class);
        const QSignalBlocker levelBlocker(cbo_designlev);
        cbo_class->setCurrentIndex(case_.facilityClass);
        cbo_designlev->setCurrentIndex(case_.designLos);
    }
    edt_flow->setProgramText(qs(case_.flow), true);
    // A stored flow that is not a number still appears in the field as it is; the arrows then keep
    // their previous position.
    if (const std::optional<long double> value = parseExtended(case_.flow))
        Up_flow->setPosition(tenthsRoundedUp(*value));
    showDescription();
    gbox_obs->showCatalogue();
    lab_reg->setText(qs(case_.flowStandard));
    lab_minwid2->setText(qs(case_.minWidth));
}

void TChiForm1::loadCase(const PlanningCase &loaded)
{
    case_ = loaded;
    // Has to come before recompute(), which reads the view back into case_ and would otherwise
    // replace the loaded values with the old ones on screen. writeReport() is called as well
    // because a recompute() that stops writes no report.
    showCase();
    clearMarks();
    recompute();
    writeReport();
    showRangeTexts(case_.facilityClass);
}

bool TChiForm1::writeProject(const QString &path, QString *error)
{
    syncFromView();
    // The qualifier picks the free function; inside the class the plain name would find this
    // member. The error text is set on failure alone, and the caller may pass null for it.
    const WriteResult result = ped::writeProject(case_, ss(path));
    if (!result.ok() && error)
        *error = qs(result.message());
    return result.ok();
}

// ---- computation and report

void TChiForm1::recompute()
{
    syncFromView();
    // The result arrives in case_.minWidth; the return value tells whether the computation stopped
    // and why. When it stops for a text that is not a number, that text is put into the message.
    const Recomputation r = recomputePlanning(case_);
    if (r.stopped) {
        // Nothing changes: no result, report or mark.
        beep(BeepKind::Error);
        const QString why = r.divisionByZero ? tx("Win.compute.divisionByZero")
                                             : tx("Win.compute.notANumber").arg(qs(r.offendingText));
        message(this, why, tx("Msg.errorCaption"), MsgIcon::Error);
        return;
    }
    lab_minwid2->setText(qs(case_.minWidth));
    writeReport();
    markModified();
}

void TChiForm1::writeReport()
{
    syncFromView();
    // Without a host there is no workspace, and the report gets empty logo paths.
    const Workspace *ws = host_ ? &host_->workspace() : nullptr;
    writeReportBytes(planningReport(
        case_, ws ? ss(ws->logoPicture) : std::string(), ws ? ss(ws->smallLogoPicture) : std::string(), language()));
}

void TChiForm1::lookUpFlowStandard(bool fullPrecision)
{
    // Without a usable threshold table the flow standard shown stays.
    if (const LevelTables *tables = usableLevels()) {
        // The formatted text is what case_ stores, so the handlers call this before recompute(). A
        // class change asks for four digits and a grade change for full precision, so the digits
        // shown depend on which list was changed last.
        case_.flowStandard = formatFlowStandard(*tables, case_.facilityClass, case_.designLos,
            fullPrecision ? FlowStandardStyle::FullPrecision : FlowStandardStyle::FourDigits);
        lab_reg->setText(qs(case_.flowStandard));
    }
}

// ---- handlers

void TChiForm1::cbo_classChange()
{
    classChanged = true;
    markModified();
    // Brings the new class into case_ first, because the description, the flow standard and the
    // range texts below are derived from it.
    syncFromView();
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    showDescription();
    lookUpFlowStandard(false);
    showRangeTexts(case_.facilityClass);
    if (automatic())
        recompute();
    // A completed recompute() has written the report already. This call serves manual mode and a
    // computation that stopped.
    writeReport();
}

void TChiForm1::cbo_designlevChange()
{
    designLevelChanged = true;
    syncFromView();
    case_.losDescIndex = gradeDescriptionIndex(case_.facilityClass, case_.designLos);
    showDescription();
    // The range texts depend on the class alone, so a new grade does not rebuild them as
    // cbo_classChange() does.
    lookUpFlowStandard(true);
    if (automatic())
        recompute();
    writeReport();
}

void TChiForm1::edt_flowCheck()
{
    // Checks run from empty through form and length to range. A rejected entry returns before the
    // computation and the report: 301 passes the first three checks, fails the range, and the
    // field goes back to 70.
    const std::string typed = ss(edt_flow->text());
    // A rejected flow returns to 70; the mark stays, so the next key or Enter checks again.
    const auto reset = [this] {
        edt_flow->setProgramText(QStringLiteral("70"), false);
        Up_flow->setPosition(700);
    };
    const auto reject = [&](const char *key) {
        // The key completes the name of the text: "range" gives "ChiForm1.flow.range".
        warn(tx(std::string("ChiForm1.flow.") + key));
        reset();
    };
    if (typed.empty())
        return reject("empty");
    // The characters are tested before parsing, so other notations never reach parseExtended(). A
    // malformed text gets a beep without a message, unlike the other rejections.
    const std::optional<long double> value = isDigitsWithOnePoint(typed) ? parseExtended(typed) : std::nullopt;
    if (!value) {
        beep(BeepKind::Warning);
        reset();
        return;
    }
    // Counts characters, not size: 123.45 lies within the range but has six characters and is
    // refused.
    if (edt_flow->text().size() > 5)
        return reject("tooLong");
    if (*value < 0 || *value > 300)
        return reject("range");
    // Keeps the arrows at the typed value, so that the next click steps from there.
    Up_flow->setPosition(tenthsRoundedUp(*value));
    if (automatic())
        recompute();
    writeReport();
}

void TChiForm1::Up_flowClick()
{
    edt_flow->setMarked(true);
    obstacleDataChanged = true;
    // The position times 0.1, in single precision, with three significant digits.
    const float flow = float(Up_flow->position()) * 0.1f;
    // Position 705 gives 70.5, but 1234 gives 123.4 and is shown as 123. The arrows keep the finer
    // position, while the computation reads the rounded text from the field.
    edt_flow->setProgramText(qs(formatG(flow, 3)), false);
    if (automatic())
        recompute();
    markModified();
    writeReport();
}

} // namespace ped
