#pragma once
// The dialog "由計數換算…" beside a flow field: turns pedestrian counts into the peak 15-minute
// flow rate the field takes. OK enters the flow into the field as the user would type it and
// press Enter, so the field's own entry check, marks, recomputation and report all run; a flow
// the field would refuse keeps the dialog open with the field's reason. Cancel changes nothing.
// The dialog opens again with the counts it was left with.

#include "core/counts.h"
#include "core/levels.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ped {

class FieldEdit;

// The bar chart of the interval flows in the dialog.
class IntervalChart : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPeak(
        const std::optional<PeakFlow> &peak, std::vector<QString> labels, std::vector<std::optional<LosGrade>> grades);
    bool hasBars() const { return peak_ && !peak_->intervalFlows.empty(); }
    // The grade each bar is coloured by (none: grey).
    const std::vector<std::optional<LosGrade>> &grades() const { return grades_; }
    const std::optional<PeakFlow> &peak() const { return peak_; }
    QSize sizeHint() const override { return { 420, 220 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<PeakFlow> peak_;
    std::vector<QString> labels_;
    std::vector<std::optional<LosGrade>> grades_;
};

class CountsDialog : public QDialog {
    Q_OBJECT
public:
    // The grade a flow (people per minute) would get in the window, or none when the window cannot
    // grade it (no usable table, no width yet).
    using GradeOf = std::function<std::optional<LosGrade>(double flow)>;
    // Why the flow field would refuse a flow text, as its warning says; none when it takes it.
    using RefusalOf = std::function<std::optional<QString>(const QString &flowText)>;
    CountsDialog(QWidget *parent, GradeOf gradeOf, RefusalOf refusalOf = {});

    // The counts as the dialog holds them, to open with again.
    struct Counts {
        int method = 0; // 0 hourly, 1 one 15-minute count, 2 interval list
        QString hourly, peakHourFactor, quarter, list;
        int intervalIndex = 1;
    };
    Counts counts() const;
    void setCounts(const Counts &counts);

    // The flow as the field takes it ("35.3"); set once OK has accepted the counts.
    QString flow() const { return flow_; }

    // Refuses counts that cannot be converted, naming the field; else keeps the flow and closes.
    void accept() override;

    QRadioButton *rad_hourly = nullptr, *rad_quarter = nullptr, *rad_list = nullptr;
    QLineEdit *edt_hourly = nullptr, *edt_phf = nullptr, *edt_quarter = nullptr;
    QComboBox *cbo_interval = nullptr;
    QPlainTextEdit *txt_counts = nullptr;
    QPushButton *btn_file = nullptr, *btn_ok = nullptr, *btn_cancel = nullptr;
    QLabel *lab_flow = nullptr, *lab_status = nullptr;
    IntervalChart *chart_counts = nullptr;

private:
    // The counts as they stand, converted.
    CountsResult convert() const;
    // The peak as the field would take it (one decimal), and as the dialog shows it.
    static QString peakText(const PeakFlow &peak);
    static QString shownPeak(const PeakFlow &peak);
    // Shows the converted flow, the bars and, for counts that cannot be converted, why.
    void refresh();
    // The message for a fault, naming the field (and the line of a list).
    QString describe(const CountError &error) const;
    // The input a fault is in, to give it the focus.
    QWidget *inputOf(CountField field) const;
    void readFile();
    int intervalMinutes() const;

    GradeOf gradeOf_;
    RefusalOf refusalOf_;
    QString flow_;
};

// The grade of a flow (people per minute) on a width given as text (metres), under the window's
// table; none without a usable table or a width above zero.
std::optional<LosGrade> gradeAtWidth(
    const LevelTables *tables, FacilityClass facilityClass, double flow, const std::string &width);

// Adds the button "由計數換算…" for `field` to `parent`: it opens the dialog with the counts it
// was last left with and, on OK, enters the converted flow into the field through the field's
// entry path.
QPushButton *makeCountsButton(QWidget *parent, FieldEdit *field, CountsDialog::GradeOf gradeOf);

} // namespace ped
