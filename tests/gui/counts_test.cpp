// The dialog "由計數換算…" beside the flow fields, driven by keys and clicks: its conversions, its
// refusals naming the field, Cancel, a counts file, and OK entering the flow through the field's
// own entry path (a converted flow the field does not take is refused as a typed one is).

#include "windowtest.h"

#include "document/segments.h"
#include "windows/countsdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ped::test {
namespace {

// Opens the counts dialog from an analysis window, works it by keys and clicks, and then looks at
// the window behind it. A count becomes a flow per minute, 1800 an hour with factor 0.85 giving
// 1800 / (60 x 0.85) = 35.3, and OK hands that text to the flow field, which checks, recomputes
// and reports as it does for typing. Cancel and refusals must leave the window as it was.
class Counts : public WindowTest {
protected:
    // Clicks the counts button of the window and runs `steps` on the dialog it opens. The dialog
    // is closed afterwards if the steps left it open, so a failing step cannot hang the test.
    void withDialog(AnalysisWindow *w, const std::function<void(CountsDialog &)> &steps)
    {
        auto *button = child<QPushButton>(*w, "edt_flow_counts");
        ASSERT_NE(button, nullptr);
        bool opened = false;
        // Has to be in place before the click, since the click does not return until the modal
        // dialog has closed.
        answerNextDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<CountsDialog *>(modal);
            if (!dialog)
                return;
            // Set before the steps run: a failed ASSERT inside them leaves only the steps, and the
            // opening should still count.
            opened = true;
            steps(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(opened);
    }
    // Goes through key presses and not setText(), so the dialog reacts as it would to a user.
    // Selecting the old text first means the new text replaces it and is not appended.
    static void replaceText(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Each line ends with Return, so the text finishes with a line break and an empty last line,
    // which the dialog has to tolerate. Text already in the box is kept.
    static void typeLines(QPlainTextEdit *edit, const QStringList &lines)
    {
        edit->setFocus();
        for (const QString &line : lines) {
            QTest::keyClicks(edit, line);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
};

TEST_F(Counts, HourlyCountWithTheFactorGoesIntoTheFieldAsIfTyped)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QPushButton>(*w, "edt_flow_counts")->text(), u("由計數換算…"));
    withDialog(w, [&](CountsDialog &d) {
        EXPECT_EQ(d.edt_phf->text(), "0.85");
        QTest::keyClicks(d.edt_hourly, "1800");
        EXPECT_EQ(d.lab_flow->text(), "35.3");
        QTest::mouseClick(d.btn_ok, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    EXPECT_EQ(w->edt_flow->text(), "35.3");
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    // Recomputed and reported as a typed 35.3 is.
    EXPECT_EQ(w->lab_flow->text(), "23.53");
    EXPECT_EQ(w->lab_levs->text(), "B");
    const std::string viaDialog = w->reportPane()->bytes();
    EXPECT_NE(viaDialog.find("35.3"), std::string::npos);
    enter(w->edt_flow, "70");
    EXPECT_EQ(w->lab_levs->text(), "C");
    enter(w->edt_flow, "35.3");
    EXPECT_EQ(w->reportPane()->bytes(), viaDialog);
}

// The same counts give the same flow text in the dialog and in a graded segment (a table's
// hourly, phf and count15 columns).
TEST_F(Counts, TheDialogAndASegmentGiveTheSameFlowForTheSameCounts)
{
    struct Case {
        const char *hourly; // empty: a 15-minute count
        const char *phf;
        const char *count15;
        const char *flow; // worked by hand
    };
    const Case cases[] = {
        { "1800", "0.85", "", "35.3" }, // 35.294...
        { "1000", "0.9", "", "18.5" }, // 18.518...
        { "45", "0.85", "", "0.9" }, // 0.882...
        { "1800", "1", "", "30.0" },
        { "", "", "7", "0.5" }, // 0.4666...
        { "", "", "480", "32.0" },
        { "", "", "22.5", "1.5" },
    };
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const LevelTables tables;
    for (const Case &c : cases) {
        const bool hourly = *c.hourly != 0;
        SCOPED_TRACE(std::string(hourly ? c.hourly : c.count15));
        withDialog(w, [&](CountsDialog &d) {
            if (hourly) {
                QTest::mouseClick(d.rad_hourly, Qt::LeftButton);
                replaceText(d.edt_phf, c.phf);
                replaceText(d.edt_hourly, c.hourly);
            } else {
                QTest::mouseClick(d.rad_quarter, Qt::LeftButton);
                replaceText(d.edt_quarter, c.count15);
            }
            QTest::mouseClick(d.btn_ok, Qt::LeftButton);
        });
        EXPECT_EQ(w->edt_flow->text().toStdString(), c.flow);

        const std::vector<std::string> names { "id", "class", "length", "width", "hourly", "phf", "count15" };
        const std::vector<std::string> row { "s", "0", "50", "2", c.hourly, c.phf, c.count15 };
        const std::vector<std::string_view> cells(row.begin(), row.end());
        const GradedSegment segment = gradeSegment({ cells, names }, mapSegmentColumns(names), tables, false);
        EXPECT_EQ(segment.project.flow, c.flow) << segment.error;
    }
}

// A converted flow the field would not take keeps the dialog open with the field's own reason
// (the warning the field gives for the same text typed), so the counts are not lost; the field
// and the report stay as they were.
struct RefusedCase {
    int kind; // 0 operational, 1 planning
    QRadioButton *CountsDialog::*method;
    QLineEdit *CountsDialog::*input;
    const char *count;
    const char *flowText; // the peak shown
    const char *message;
};

TEST_F(Counts, AConvertedFlowTheFieldRefusesKeepsTheDialogOpenWithItsReason)
{
    const RefusedCase cases[] = {
        { 0, &CountsDialog::rad_hourly, &CountsDialog::edt_hourly, "18000", "352.9", "平均行人流率範圍:0~300(人/分)" },
        { 1, &CountsDialog::rad_hourly, &CountsDialog::edt_hourly, "18000", "352.9", "平均行人流率範圍:0~300(人/分)" },
        // Too long for the field, as the field refuses an over-long value.
        { 0, &CountsDialog::rad_hourly, &CountsDialog::edt_hourly, "60000", "1176.5", "平均行人流率超出範圍" },
        // Hundreds of digits: shown short, and far too long for the field.
        { 0, &CountsDialog::rad_quarter, &CountsDialog::edt_quarter, "1e308", "6.66667e+306", "平均行人流率超出範圍" },
        { 1, &CountsDialog::rad_quarter, &CountsDialog::edt_quarter, "1e308", "6.66667e+306", "平均行人流率超出範圍" },
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(std::string(c.kind == 0 ? "operational " : "planning ") + c.count);
        AnalysisWindow *w = c.kind == 0 ? static_cast<AnalysisWindow *>(newOperational()) : newPlanning();
        ASSERT_NE(w, nullptr);
        auto *flow = child<FieldEdit>(*w, "edt_flow");
        enter(flow, "80");
        const std::string reportBefore = w->reportPane()->bytes();
        script->clear();
        withDialog(w, [&](CountsDialog &d) {
            QTest::mouseClick(d.*c.method, Qt::LeftButton);
            QTest::keyClicks(d.*c.input, c.count);
            EXPECT_EQ(d.lab_flow->text(), c.flowText);
            // Said before OK is pressed, and again when it is.
            EXPECT_EQ(d.lab_status->text(), u(c.message));
            QTest::mouseClick(d.btn_ok, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.lab_status->text(), u(c.message));
            EXPECT_EQ(d.focusWidget(), d.*c.input);
            EXPECT_EQ((d.*c.input)->text(), c.count);
            ASSERT_EQ(countMessages(), 1) << describe(*script);
            EXPECT_EQ(script->messages().front().text, u(c.message));
            EXPECT_EQ(script->messages().front().caption, u("警告訊息視窗"));
            QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
        });
        EXPECT_EQ(countMessages(), 1) << describe(*script);
        EXPECT_EQ(flow->text(), "80");
        EXPECT_EQ(w->reportPane()->bytes(), reportBefore);

        // The field gives the same reason for the same text typed.
        script->clear();
        flow->setFocus();
        flow->selectAll();
        QTest::keyClick(flow, Qt::Key_Backspace);
        flow->setTypingLimit(0); // the text whole
        keyText(flow, u(c.flowText));
        flow->setTypingLimit(5);
        QTest::keyClick(flow, Qt::Key_Return);
        EXPECT_EQ(flow->text(), "80");
        if (std::string(c.count) != "1e308") {
            ASSERT_EQ(countMessages(), 1) << describe(*script);
            EXPECT_EQ(script->messages().front().text, u(c.message));
        }
    }
}

// The dialog opens again with the counts it was left with, by Cancel or by OK, in each window.
TEST_F(Counts, ReopensWithTheWindowsLastCounts)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    withDialog(w, [&](CountsDialog &d) {
        QTest::mouseClick(d.rad_list, Qt::LeftButton);
        typeLines(d.txt_counts, { "07:00,300", "07:15,450" });
        d.cbo_interval->setFocus();
        QTest::keyClick(d.cbo_interval, Qt::Key_Down); // 60 minutes
        replaceText(d.edt_phf, "0.9");
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
    });
    withDialog(w, [&](CountsDialog &d) {
        EXPECT_TRUE(d.rad_list->isChecked());
        EXPECT_EQ(d.txt_counts->toPlainText(), "07:00,300\n07:15,450\n");
        EXPECT_EQ(d.cbo_interval->currentData().toInt(), 60);
        EXPECT_EQ(d.edt_phf->text(), "0.9");
        EXPECT_EQ(d.lab_flow->text(), "8.3"); // 450 / (60 x 0.9)
        // Then an hourly count, taken by OK.
        QTest::mouseClick(d.rad_hourly, Qt::LeftButton);
        QTest::keyClicks(d.edt_hourly, "1800");
        EXPECT_EQ(d.lab_flow->text(), "33.3");
        QTest::mouseClick(d.btn_ok, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(w->edt_flow->text(), "33.3");
    withDialog(w, [&](CountsDialog &d) {
        EXPECT_TRUE(d.rad_hourly->isChecked());
        EXPECT_EQ(d.edt_hourly->text(), "1800");
        EXPECT_EQ(d.edt_phf->text(), "0.9");
        EXPECT_EQ(d.txt_counts->toPlainText(), "07:00,300\n07:15,450\n");
        EXPECT_EQ(d.lab_flow->text(), "33.3");
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
    });
    // Another window has counts of its own.
    PlanningWindow *other = newPlanning();
    ASSERT_NE(other, nullptr);
    withDialog(other, [&](CountsDialog &d) {
        EXPECT_TRUE(d.edt_hourly->text().isEmpty());
        EXPECT_EQ(d.edt_phf->text(), "0.85");
        EXPECT_TRUE(d.txt_counts->toPlainText().isEmpty());
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
    });
}

TEST_F(Counts, CancelChangesNothing)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const std::string report = w->reportPane()->bytes();
    withDialog(w, [&](CountsDialog &d) {
        QTest::keyClicks(d.edt_hourly, "1800");
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_FALSE(w->document().hasFieldMark("flow"));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_EQ(w->reportPane()->bytes(), report);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    // Escape too.
    withDialog(w, [&](CountsDialog &d) {
        QTest::keyClicks(d.edt_hourly, "1800");
        QTest::keyClick(d.edt_hourly, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(Counts, BadCountsAndFactorsAreRefusedNamingTheField)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    withDialog(w, [&](CountsDialog &d) {
        const auto refusedWith = [&](const char *message) {
            script->clear();
            QTest::mouseClick(d.btn_ok, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(countMessages(), 1) << describe(*script);
            EXPECT_EQ(script->messages().front().text, u(message));
            EXPECT_EQ(script->messages().front().icon, MsgIcon::Warning);
            EXPECT_EQ(d.lab_status->text(), u(message));
        };
        QTest::keyClicks(d.edt_hourly, "-5");
        refusedWith("小時計數：計數不可小於 0");
        EXPECT_EQ(d.focusWidget(), d.edt_hourly);
        replaceText(d.edt_hourly, "12x");
        refusedWith("小時計數：「12x」不是數字");
        replaceText(d.edt_hourly, "1800");
        replaceText(d.edt_phf, "1.2");
        refusedWith("尖峰小時係數須介於 0.25 與 1 之間");
        replaceText(d.edt_phf, "0.2");
        refusedWith("尖峰小時係數須介於 0.25 與 1 之間");
        // Both ends are allowed.
        replaceText(d.edt_phf, "0.25");
        EXPECT_EQ(d.lab_flow->text(), "120.0");
        replaceText(d.edt_phf, "1");
        EXPECT_EQ(d.lab_flow->text(), "30.0");
        EXPECT_TRUE(d.lab_status->text().isEmpty());

        QTest::mouseClick(d.rad_quarter, Qt::LeftButton);
        ASSERT_TRUE(d.rad_quarter->isChecked());
        refusedWith("15 分鐘計數：請輸入數值");
        QTest::keyClicks(d.edt_quarter, "-1");
        refusedWith("15 分鐘計數：計數不可小於 0");

        QTest::mouseClick(d.rad_list, Qt::LeftButton);
        typeLines(d.txt_counts, { "120", "abc", "130" });
        refusedWith("區間計數第 2 列：「abc」不是數字");
        EXPECT_FALSE(d.chart_counts->hasBars());
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
    });
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(Counts, IntervalListShowsItsBarsByGradeAndThePeak)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // 1.5 m of effective width: 20, 30 and 60 p/min are 13.3, 20 and 40 p/min/m, grades A, A, C.
    withDialog(w, [&](CountsDialog &d) {
        QTest::mouseClick(d.rad_list, Qt::LeftButton);
        typeLines(d.txt_counts, { "07:00,300", "07:15,450", "07:30,900", "07:45,600" });
        EXPECT_EQ(d.lab_flow->text(), "60.0");
        ASSERT_TRUE(d.chart_counts->hasBars());
        EXPECT_EQ(d.chart_counts->grades(), (std::vector<std::optional<LosGrade>> { GradeA, GradeA, GradeC, GradeB }));
        EXPECT_EQ(d.chart_counts->peak()->peakFirst, 2);
        // 5-minute intervals by keys: the peak is the highest three in a row.
        d.cbo_interval->setFocus();
        QTest::keyClick(d.cbo_interval, Qt::Key_Up);
        EXPECT_EQ(d.cbo_interval->currentData().toInt(), 5);
        EXPECT_EQ(d.lab_flow->text(), "130.0"); // (450 + 900 + 600) / 15
        EXPECT_EQ(d.chart_counts->peak()->peakFirst, 1);
        EXPECT_EQ(d.chart_counts->peak()->peakLength, 3);
        // 60-minute intervals take the peak hour factor.
        QTest::keyClick(d.cbo_interval, Qt::Key_Down);
        QTest::keyClick(d.cbo_interval, Qt::Key_Down);
        EXPECT_EQ(d.cbo_interval->currentData().toInt(), 60);
        EXPECT_TRUE(d.edt_phf->isEnabled());
        EXPECT_EQ(d.lab_flow->text(), "17.6"); // 900 / (60 x 0.85)
        QTest::keyClick(d.cbo_interval, Qt::Key_Up);
        EXPECT_FALSE(d.edt_phf->isEnabled());
        QTest::mouseClick(d.btn_ok, Qt::LeftButton);
    });
    EXPECT_EQ(w->edt_flow->text(), "60.0");
    EXPECT_EQ(w->lab_flow->text(), "40");
    EXPECT_EQ(w->lab_levs->text(), "C");
}

TEST_F(Counts, ReadsACountsFile)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    const QString path = work.filePath("counts.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("time,count\r\n17:00,420\r\n17:15,529\r\n17:30,380\r\n");
    }
    script->openAnswers.push_back(path);
    withDialog(w, [&](CountsDialog &d) {
        QTest::mouseClick(d.btn_file, Qt::LeftButton);
        EXPECT_TRUE(d.rad_list->isChecked());
        EXPECT_EQ(d.txt_counts->toPlainText(), "17:00,420\n17:15,529\n17:30,380\n");
        EXPECT_EQ(d.lab_flow->text(), "35.3");
        QTest::mouseClick(d.btn_ok, Qt::LeftButton);
    });
    EXPECT_EQ(w->edt_flow->text(), "35.3");
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::OpenDialog);

    // A file that cannot be read is named and changes nothing.
    script->clear();
    script->openAnswers.push_back(work.filePath("missing.csv"));
    withDialog(w, [&](CountsDialog &d) {
        QTest::mouseClick(d.btn_file, Qt::LeftButton);
        ASSERT_EQ(countMessages(), 1) << describe(*script);
        EXPECT_TRUE(script->messages().front().text.contains("missing.csv"));
        // The list the dialog was left with stays.
        EXPECT_EQ(d.txt_counts->toPlainText(), "17:00,420\n17:15,529\n17:30,380\n");
        QTest::mouseClick(d.btn_cancel, Qt::LeftButton);
    });
    EXPECT_EQ(w->edt_flow->text(), "35.3");
}

// Built on the English base class, so the helpers of Counts are not available and the test opens
// and closes the dialog itself.
class EnglishCounts : public EnglishWindowTest { };

TEST_F(EnglishCounts, TheButtonAndTheRefusalsAreInEnglish)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    auto *button = child<QPushButton>(*w, "edt_flow_counts");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u("From counts…"));
    bool opened = false;
    answerNextDialog([&](QWidget *modal) {
        auto *d = qobject_cast<CountsDialog *>(modal);
        if (!d)
            return;
        opened = true;
        EXPECT_EQ(d->windowTitle(), "Flow from counts");
        QTest::keyClicks(d->edt_hourly, "900");
        d->edt_phf->setFocus();
        QTest::keyClick(d->edt_phf, Qt::Key_A, Qt::ControlModifier);
        // Replaces the selected preset with 5, which lies above the upper limit of 1.
        QTest::keyClicks(d->edt_phf, "5");
        QTest::mouseClick(d->btn_ok, Qt::LeftButton);
        EXPECT_EQ(script->messageTexts(), QStringList { "Peak hour factor must be between 0.25 and 1" });
        // Clears the refused 5, so the next keys give "0.9" and not "50.9".
        QTest::keyClick(d->edt_phf, Qt::Key_Backspace);
        QTest::keyClicks(d->edt_phf, "0.9");
        QTest::keyClick(d->edt_phf, Qt::Key_Return); // OK is the default button
        // Closes the dialog if Return did not, since the click that opened it would otherwise
        // never return.
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(opened);
    // 900 / (60 x 0.9) = 16.67, rounded to one decimal.
    EXPECT_EQ(w->edt_flow->text(), "16.7");
}

} // namespace
} // namespace ped::test
