#pragma once
// NumericField: a numeric entry of the analysis windows, its edit box and up-down arrows with
// the value last accepted and the rule that checks what the user enters. Both windows' length,
// width and flow entries are one of these; the window follows its signals with its own steps.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ped {

class FieldEdit;
class UpDown;

// What a numeric entry accepts and what it says when it refuses.
struct NumericRule {
    // Text-key prefix of its warnings ("ChiForm.flow"): ".empty", ".tooLong" and the range keys.
    const char *messages;
    // The accepted range, both ends included.
    long double low, high;
    // The warnings below and above the range (under `messages`).
    const char *lowKey = "range";
    const char *highKey = "range";
    // A value the entry must stay above (the facility width above the lost width), warned as
    // ".notAboveLost"; none when it gives no number.
    std::function<std::optional<long double>()> mustExceed;
    // The value taken back after a refused entry while none was accepted or shown.
    QString defaultText;
};

class NumericField : public QObject {
    Q_OBJECT
public:
    // `replacingClearsMark`: whether the program's replacing the text clears the field's mark
    // (the operational window) or keeps it and an up-down click marks it (the planning window).
    // Warnings are shown over `window`.
    NumericField(FieldEdit *edit, UpDown *upDown, NumericRule rule, bool replacingClearsMark, QWidget *window);

    FieldEdit *edit() const { return edit_; }
    UpDown *upDown() const { return upDown_; }

    // Shows a value of the case (a loaded or new one): the text, the up-down at its tenths,
    // and both as the last accepted value.
    void showValue(const QString &text);
    // Makes the rule's default the last accepted value (a new operational window takes its
    // defaults back, not the new case's texts).
    void acceptDefault();
    // The entry check (Enter or leaving the field while it is marked). A refused entry returns
    // to the last accepted value, which the results shown were computed from.
    void check();
    // Why check() would refuse `text`, as its warning says; a text that is no number is outside
    // the range and said so. None when it would accept the text.
    std::optional<QString> refusalOf(const QString &text) const;

signals:
    // The typed value passed the check; the up-down took its tenths.
    void accepted();
    // The typed value was refused with a warning (not for a text that is no number, which only
    // beeps) and the last accepted value is back.
    void refused();
    // An up-down arrow put its value into the field.
    void stepped();

private:
    // What the entry check makes of a text: accepted with its value, no number (a beep), or
    // refused with the warning under this key.
    struct Verdict {
        std::optional<long double> value;
        const char *warning = nullptr;
    };
    Verdict judge(const QString &text) const;
    void step();
    void remember();
    void returnToAccepted();

    FieldEdit *edit_;
    UpDown *upDown_;
    NumericRule rule_;
    bool replacingClearsMark_;
    QWidget *window_;
    QString acceptedText_;
    int acceptedPosition_;
};

// An up-down position for a value's text: its tenths rounded up; none when it is no number.
std::optional<int> tenthsOf(const QString &text);

} // namespace ped
