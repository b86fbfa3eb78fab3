/*
 * Turns pedestrian counts into a peak flow text for a flow field, by one of three methods chosen
 * with radio buttons. The widgets themselves hold the counts: a change to an input or to the
 * method runs refresh(), which converts everything anew through convert() and updates the flow
 * label, the status line and the bar chart. accept() converts once more, warns about a fault or a
 * refusal, and otherwise stores the text that flow() returns. makeCountsButton() ties the dialog
 * to a field: it restores earlier counts before exec(), saves them afterwards, and reads flow()
 * only after acceptance.
 */
#include "windows/countsdialog.h"

#include "chart/chartdraw.h"
#include "core/numbers.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/fieldedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace ped {

// Replaces the peak, labels and grades together, because paintEvent() hands them on as one set of
// bars. A null peak empties the chart. update() only schedules the painting, so several calls in a
// row cost little.
void IntervalChart::setPeak(
    const std::optional<PeakFlow> &peak, std::vector<QString> labels, std::vector<std::optional<LosGrade>> grades)
{
    peak_ = peak;
    labels_ = std::move(labels);
    grades_ = std::move(grades);
    update();
}

void IntervalChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    // This test also protects the reads of peak_ below, which may hold no value.
    if (!hasBars()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, tx("Counts.chart.empty"));
        return;
    }
    IntervalBars bars;
    bars.flows = peak_->intervalFlows;
    bars.labels = labels_;
    bars.grades = grades_;
    bars.peakFirst = peak_->peakFirst;
    bars.peakLength = peak_->peakLength;
    bars.peakFlow = peak_->flow;
    drawIntervalBars(painter, QRectF(rect()).adjusted(4, 4, -4, -4), bars);
}

// Either function may be empty. Without gradeOf the bars get no grade, and without refusalOf a
// converted flow is accepted as it is.
CountsDialog::CountsDialog(QWidget *parent, GradeOf gradeOf, RefusalOf refusalOf)
    : QDialog(parent)
    , gradeOf_(std::move(gradeOf))
    , refusalOf_(std::move(refusalOf))
{
    setObjectName("CountsDialog");
    setWindowTitle(tx("Counts.caption"));

    rad_hourly = new QRadioButton(tx("Counts.rad_hourly"), this);
    rad_hourly->setObjectName("rad_hourly");
    rad_quarter = new QRadioButton(tx("Counts.rad_quarter"), this);
    rad_quarter->setObjectName("rad_quarter");
    rad_list = new QRadioButton(tx("Counts.rad_list"), this);
    rad_list->setObjectName("rad_list");
    auto *methods = new QButtonGroup(this);
    for (QRadioButton *r : { rad_hourly, rad_quarter, rad_list })
        methods->addButton(r);
    // Checked before the signals are connected, so no refresh runs while widgets it needs are
    // still null.
    rad_hourly->setChecked(true);

    const auto makeEdit = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMaximumWidth(110);
        return e;
    };
    edt_hourly = makeEdit("edt_hourly", {});
    edt_phf = makeEdit("edt_phf", QString::number(kDefaultPeakHourFactor));
    edt_quarter = makeEdit("edt_quarter", {});
    edt_hourly->setAccessibleName(tx("Counts.field.hourly"));
    edt_phf->setAccessibleName(tx("Counts.field.phf"));
    edt_quarter->setAccessibleName(tx("Counts.field.quarter"));

    cbo_interval = new QComboBox(this);
    cbo_interval->setObjectName("cbo_interval");
    // The minutes are stored as item data, which intervalMinutes() reads, so the item text can be
    // translated freely. The position matters too: Counts::intervalIndex stores it, and its
    // default of 1 means 15 minutes here.
    for (int minutes : { 5, 15, 60 })
        cbo_interval->addItem(tx("Counts.interval").arg(minutes), minutes);
    cbo_interval->setCurrentIndex(1);
    cbo_interval->setAccessibleName(tx("Counts.lab_interval"));
    btn_file = new QPushButton(tx("Counts.btn_file"), this);
    btn_file->setObjectName("btn_file");
    txt_counts = new QPlainTextEdit(this);
    txt_counts->setObjectName("txt_counts");
    txt_counts->setAccessibleName(tx("Counts.field.list"));
    txt_counts->setPlaceholderText(tx("Counts.txt_counts.placeholder"));
    txt_counts->setToolTip(tx("Counts.txt_counts.placeholder"));
    // Tab leaves the list instead of typing a tab character, so the dialog can still be worked by
    // keyboard.
    txt_counts->setTabChangesFocus(true);
    txt_counts->setMinimumWidth(150);
    txt_counts->setMaximumWidth(190);
    chart_counts = new IntervalChart(this);
    chart_counts->setObjectName("chart_counts");
    chart_counts->setMinimumSize(320, 200);

    lab_flow = new QLabel(this);
    lab_flow->setObjectName("lab_flow");
    QFont bold = lab_flow->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lab_flow->setFont(bold);
    lab_flow->setMinimumWidth(80);
    lab_status = new QLabel(this);
    lab_status->setObjectName("lab_status");
    lab_status->setWordWrap(true);
    QPalette warn = lab_status->palette();
    warn.setColor(QPalette::WindowText, QColor(0xa0, 0, 0));
    lab_status->setPalette(warn);

    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(rad_hourly, row, 0);
    grid->addWidget(edt_hourly, row, 1);
    grid->addWidget(new QLabel(tx("Counts.unit.hourly"), this), row, 2);
    ++row;
    auto *phfLabel = new QLabel(tx("Counts.lab_phf"), this);
    phfLabel->setObjectName("lab_phf");
    phfLabel->setBuddy(edt_phf);
    phfLabel->setIndent(24);
    grid->addWidget(phfLabel, row, 0);
    grid->addWidget(edt_phf, row, 1);
    grid->addWidget(new QLabel(tx("Counts.phf.note"), this), row, 2);
    ++row;
    grid->addWidget(rad_quarter, row, 0);
    grid->addWidget(edt_quarter, row, 1);
    grid->addWidget(new QLabel(tx("Counts.unit.quarter"), this), row, 2);
    ++row;
    grid->addWidget(rad_list, row, 0);
    auto *listRow = new QHBoxLayout;
    auto *intervalLabel = new QLabel(tx("Counts.lab_interval"), this);
    intervalLabel->setBuddy(cbo_interval);
    listRow->addWidget(intervalLabel);
    listRow->addWidget(cbo_interval);
    listRow->addSpacing(12);
    listRow->addWidget(btn_file);
    listRow->addStretch(1);
    grid->addLayout(listRow, row, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto *listArea = new QHBoxLayout;
    listArea->addWidget(txt_counts);
    listArea->addWidget(chart_counts, 1);

    auto *resultRow = new QHBoxLayout;
    auto *flowCaption = new QLabel(tx("Counts.lab_result"), this);
    resultRow->addWidget(flowCaption);
    resultRow->addWidget(lab_flow);
    resultRow->addWidget(new QLabel(tx("Win.unit.flow"), this));
    resultRow->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    btn_ok = buttons->addButton(tx("Counts.btn_ok"), QDialogButtonBox::AcceptRole);
    btn_ok->setObjectName("btn_ok");
    btn_ok->setDefault(true);
    btn_cancel = buttons->addButton(tx("Counts.btn_cancel"), QDialogButtonBox::RejectRole);
    btn_cancel->setObjectName("btn_cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &CountsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CountsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(listArea, 1);
    layout->addLayout(resultRow);
    layout->addWidget(lab_status);
    layout->addWidget(buttons);

    // Typing into a method's input chooses that method.
    connect(edt_hourly, &QLineEdit::textEdited, rad_hourly, [this] { rad_hourly->setChecked(true); });
    // textEdited comes only from the user's typing, not from setText(), so setCounts() can fill
    // these fields without switching the method. The peak hour factor has no such connection, as
    // it serves both the hourly count and a list of 60-minute counts.
    connect(edt_quarter, &QLineEdit::textEdited, rad_quarter, [this] { rad_quarter->setChecked(true); });
    // textChanged also comes when the program sets the text, so filling the list from code chooses
    // the list method as well.
    connect(txt_counts, &QPlainTextEdit::textChanged, rad_list, [this] { rad_list->setChecked(true); });
    // activated comes only from a choice by the user, whereas currentIndexChanged, connected to
    // refresh() below, also follows setCurrentIndex().
    connect(cbo_interval, &QComboBox::activated, rad_list, [this] { rad_list->setChecked(true); });
    for (QLineEdit *e : { edt_hourly, edt_phf, edt_quarter })
        connect(e, &QLineEdit::textChanged, this, &CountsDialog::refresh);
    connect(txt_counts, &QPlainTextEdit::textChanged, this, &CountsDialog::refresh);
    connect(cbo_interval, &QComboBox::currentIndexChanged, this, &CountsDialog::refresh);
    // Switching the method toggles two buttons, the old one off and the new one on. Reacting only
    // to the one going on gives a single refresh, made when the new method is already set.
    connect(methods, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            refresh();
    });
    connect(btn_file, &QPushButton::clicked, this, &CountsDialog::readFile);
    // The starting values were put in before the connections existed, so the first display has to
    // be asked for.
    refresh();
    edt_hourly->setFocus();
}

// Takes the texts as typed, without checking them, so that half-finished or faulty entries come
// back too when the dialog is opened again.
CountsDialog::Counts CountsDialog::counts() const
{
    Counts c;
    c.method = rad_quarter->isChecked() ? 1 : rad_list->isChecked() ? 2 : 0;
    c.hourly = edt_hourly->text();
    c.peakHourFactor = edt_phf->text();
    c.quarter = edt_quarter->text();
    c.list = txt_counts->toPlainText();
    c.intervalIndex = cbo_interval->currentIndex();
    return c;
}

void CountsDialog::setCounts(const Counts &c)
{
    edt_hourly->setText(c.hourly);
    edt_phf->setText(c.peakHourFactor);
    edt_quarter->setText(c.quarter);
    txt_counts->setPlainText(c.list);
    cbo_interval->setCurrentIndex(c.intervalIndex);
    // The method last: the list's text chooses the list as it is put in.
    (c.method == 1 ? rad_quarter : c.method == 2 ? rad_list : rad_hourly)->setChecked(true);
    // Setters that change nothing send no signal, so the display is brought up to date here
    // whatever they did.
    refresh();
}

// The exact text that is tested with refusalOf_ and entered into the field. When flowText() yields
// nothing for a value, formatG() supplies a text instead, so the field is not handed an empty one.
QString CountsDialog::peakText(const PeakFlow &peak)
{
    const QString text = qs(flowText(peak.flow));
    return text.isEmpty() ? qs(formatG(peak.flow, 6)) : text;
}

QString CountsDialog::shownPeak(const PeakFlow &peak)
{
    // A peak far beyond any flow field is shown short rather than in all its digits.
    const QString text = peakText(peak);
    // Nine characters, as in 1234567.8, are still shown whole; a tenth switches to the short form.
    // Only the label uses this, and the field still gets peakText().
    return text.size() > 9 ? qs(formatG(peak.flow, 6)) : text;
}

int CountsDialog::intervalMinutes() const
{
    return cbo_interval->currentData().toInt();
}

// Works from the widgets on each call and keeps nothing, so refresh() and accept() judge the same
// input alike. The result must carry either an error or a peak: accept() reads the peak without a
// test once there is no error.
CountsResult CountsDialog::convert() const
{
    if (rad_hourly->isChecked())
        return flowFromHourlyCount(ss(edt_hourly->text()), ss(edt_phf->text()));
    if (rad_quarter->isChecked())
        return flowFromFifteenMinuteCount(ss(edt_quarter->text()));
    const IntervalText list = parseIntervalText(ss(txt_counts->toPlainText()));
    // A list that cannot be parsed stops here with its own error, which can carry the line number
    // that describe() shows.
    if (list.error)
        return { std::nullopt, list.error };
    // The peak hour factor is passed for every interval length, although its field is enabled only
    // for 60 minutes.
    return flowFromIntervals(list.rows, intervalMinutes(), ss(edt_phf->text()));
}

void CountsDialog::refresh()
{
    const bool list = rad_list->isChecked();
    // With the list method and 15-minute intervals the field is greyed out; choosing 60 minutes
    // enables it again.
    edt_phf->setEnabled(rad_hourly->isChecked() || (list && intervalMinutes() == 60));
    const CountsResult r = convert();
    lab_flow->setText(r.peak ? shownPeak(*r.peak) : QStringLiteral("—"));
    // An input not filled in yet is no fault to point at while typing.
    const bool untouched = r.error && r.error->fault == CountFault::Empty && r.error->field != CountField::PeakHourFactor;
    // A list that is blank or only white space counts as not yet filled in. One that holds text
    // but too few counts is still reported. An empty peak hour factor is reported as well, since
    // that field starts out filled.
    const bool noList = r.error && r.error->field == CountField::IntervalCounts && r.error->fault == CountFault::TooFew
        && txt_counts->toPlainText().trimmed().isEmpty();
    // A peak the flow field would not take says so before OK is pressed.
    const std::optional<QString> refused = r.peak && refusalOf_ ? refusalOf_(peakText(*r.peak)) : std::nullopt;
    // An error leaves no peak to test for refusal in the cases kept silent here, so the line is
    // then cleared.
    lab_status->setText(r.error && !untouched && !noList ? describe(*r.error) : refused.value_or(QString()));

    std::vector<QString> labels;
    std::vector<std::optional<LosGrade>> grades;
    if (list && r.peak) {
        // The rows are parsed a second time because the conversion result does not supply their
        // times. The loop may run over a member of the temporary, as binding to rows keeps the
        // whole parse result alive until the loop ends.
        for (const IntervalRow &row : parseIntervalText(ss(txt_counts->toPlainText())).rows)
            labels.push_back(qs(row.time));
        for (double f : r.peak->intervalFlows)
            grades.push_back(gradeOf_ ? gradeOf_(f) : std::nullopt);
    }
    // For the two single-count methods the chart gets no peak and shows its empty text, even when
    // the list still holds rows.
    chart_counts->setPeak(list ? r.peak : std::nullopt, std::move(labels), std::move(grades));
}

// Builds the message in two steps: first the name of the faulty input, then the sentence for the
// fault with that name put in. Neither switch has a default, so a compiler that checks enum
// switches can point out a new value left unhandled.
QString CountsDialog::describe(const CountError &error) const
{
    QString field;
    switch (error.field) {
    case CountField::HourlyCount:
        field = tx("Counts.field.hourly");
        break;
    case CountField::PeakHourFactor:
        field = tx("Counts.field.phf");
        break;
    case CountField::FifteenMinuteCount:
        field = tx("Counts.field.quarter");
        break;
    case CountField::IntervalCounts:
    case CountField::IntervalLength:
        // A line number above zero is added to the name; zero means the fault concerns the list as
        // a whole.
        field = error.line > 0 ? tx("Counts.field.line").arg(tx("Counts.field.list")).arg(error.line)
                               : tx("Counts.field.list");
        break;
    }
    switch (error.fault) {
    case CountFault::Empty:
        return tx("Counts.fault.empty").arg(field);
    case CountFault::NotANumber:
        // Both texts go into one arg() call on purpose. With chained calls, a typed text such as
        // %1 could be taken for a placeholder by the next call.
        return tx("Counts.fault.notANumber").arg(field, qs(error.text));
    case CountFault::Negative:
        return tx("Counts.fault.negative").arg(field);
    case CountFault::OutOfRange:
        return tx("Counts.fault.phfRange").arg(field);
    case CountFault::TooFew:
        // Five-minute counts have their own message for too few; the other lengths share one.
        return intervalMinutes() == 5 ? tx("Counts.fault.tooFewFive").arg(field) : tx("Counts.fault.none").arg(field);
    case CountFault::TooMany:
        return tx("Counts.fault.tooMany").arg(field).arg(kMostIntervals);
    case CountFault::TooLarge:
        return tx("Counts.fault.tooLarge").arg(field);
    case CountFault::ExtraFields:
        return tx("Counts.fault.extraFields").arg(field, qs(error.text));
    }
    return field;
}

QWidget *CountsDialog::inputOf(CountField field) const
{
    switch (field) {
    case CountField::HourlyCount:
        return edt_hourly;
    case CountField::PeakHourFactor:
        return edt_phf;
    case CountField::FifteenMinuteCount:
        return edt_quarter;
    case CountField::IntervalCounts:
        return txt_counts;
    case CountField::IntervalLength:
        return cbo_interval;
    }
    return nullptr;
}

// Unlike refresh(), this reports inputs left empty too, since pressing OK ends the time for
// filling them in. Each refusal returns before QDialog::accept(), so the dialog stays open with
// its counts and the focus moves to the input concerned.
void CountsDialog::accept()
{
    const CountsResult r = convert();
    if (r.error) {
        lab_status->setText(describe(*r.error));
        showWarning(this, describe(*r.error));
        if (QWidget *input = inputOf(r.error->field))
            input->setFocus();
        return;
    }
    const QString text = peakText(*r.peak);
    // The dialog closes only with a flow the field takes: a refused one would be lost with the
    // counts it came from.
    if (const std::optional<QString> refused = refusalOf_ ? refusalOf_(text) : std::nullopt) {
        lab_status->setText(*refused);
        showWarning(this, *refused);
        // The refusal concerns the flow, not one input, so the focus goes to the main input of the
        // chosen method. The three fields passed here all have a widget, hence no null test.
        inputOf(rad_quarter->isChecked() ? CountField::FifteenMinuteCount
                : rad_list->isChecked()  ? CountField::IntervalCounts
                                         : CountField::HourlyCount)
            ->setFocus();
        return;
    }
    // Stored before closing, because the caller reads flow() as soon as exec() returns.
    flow_ = text;
    QDialog::accept();
}

// Puts a file's rows into the list in place of what was there. Cancelling, a read error or a parse
// error returns before anything is changed.
void CountsDialog::readFile()
{
    FileDialogRequest request;
    request.kind = FileKind::Counts;
    request.caption = tx("Counts.file.caption");
    request.filter = tx("Counts.file.filter");
    const std::optional<QString> path = chooseFileToOpen(this, request);
    if (!path)
        return;
    std::string readError;
    const IntervalText file = readIntervalFile(QFile::encodeName(*path).toStdString(), &readError);
    // Tested before file.error, so that a file that could not be read is reported as such and not
    // as a fault in its counts.
    if (!readError.empty()) {
        showError(this, tx("Counts.file.error").arg(*path, qs(readError)));
        return;
    }
    if (file.error) {
        showWarning(this, tx("Counts.file.error").arg(*path, describe(*file.error)));
        return;
    }
    // The rows go into the list, where they can be looked at and corrected.
    QString rows;
    for (const IntervalRow &row : file.rows)
        rows += (row.time.empty() ? qs(row.count) : qs(row.time) + ',' + qs(row.count)) + '\n';
    rad_list->setChecked(true);
    txt_counts->setPlainText(rows);
    refresh();
}

std::optional<LosGrade> gradeAtWidth(
    const LevelTables *tables, FacilityClass facilityClass, double flow, const std::string &width)
{
    const std::optional<long double> w = parseExtended(width);
    // Written as not above zero, rather than as at most zero, so that a NaN width is turned away
    // too. This also keeps the division below from dividing by zero.
    if (!tables || !w || !(*w > 0))
        return std::nullopt;
    // The tables are consulted by flow per metre of width: 60 people a minute on 2.5 metres are
    // looked up as 24.
    return gradeForFlow(*tables, facilityClass, float(flow / double(*w)), GradeF);
}

QPushButton *makeCountsButton(QWidget *parent, FieldEdit *field, CountsDialog::GradeOf gradeOf)
{
    auto *button = new QPushButton(tx("Counts.button"), parent);
    // The name is built from the field's, so the field must have its object name before this call.
    button->setObjectName(field->objectName() + "_counts");
    setHint(button, tx("Counts.button.hint"));
    // The counts the dialog was last left with, by OK or Cancel, for as long as the window lives.
    auto last = std::make_shared<std::optional<CountsDialog::Counts>>();
    // With the field as context, the connection ends when the field is destroyed. The lambda holds
    // its own share of the remembered counts, which therefore outlive this function.
    QObject::connect(button, &QPushButton::clicked, field, [parent, field, gradeOf, last] {
        // A new dialog is made for each click and takes the field's refusalOf as it is then, so
        // one set after the button was made still counts.
        CountsDialog dialog(parent->window(), gradeOf, field->refusalOf);
        // Nothing is remembered before the first use, and the dialog then keeps its own starting
        // values.
        if (*last)
            dialog.setCounts(**last);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        *last = dialog.counts();
        // The counts are saved before the field is touched, so whatever the entry sets off already
        // finds them stored.
        if (accepted)
            field->enterAsTyped(dialog.flow());
    });
    return button;
}

} // namespace ped
