/*
 * Ties an edit box and its arrows to one value and keeps a fallback for it, the last good text
 * with its position in tenths. A typed entry goes through check(), which makes it the new fallback
 * or puts the old one back. An arrow click and a value shown by the program become the fallback
 * unchecked.
 */
#include "windows/numericfield.h"

#include "core/numbers.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/fieldedit.h"

namespace ped {

std::optional<int> tenthsOf(const QString &text)
{
    const std::optional<long double> value = parseExtended(ss(text));
    if (!value)
        return std::nullopt;
    // A text of "1.23" is 12.3 tenths and gives position 13.
    return tenthsRoundedUp(*value);
}

NumericField::NumericField(
    FieldEdit *edit, UpDown *upDown, NumericRule rule, bool replacingClearsMark, QWidget *window)
    : QObject(edit)
    , edit_(edit)
    , upDown_(upDown)
    , rule_(std::move(rule))
    , replacingClearsMark_(replacingClearsMark)
    , window_(window)
{
    // Fills the fallback before any entry can be refused; acceptedPosition_ has no other first
    // value.
    acceptDefault();
    edit_->onCommit = [this] { check(); };
    connect(upDown_, &UpDown::clicked, this, &NumericField::step);
    // Undo puts an earlier text back: the up-down follows it as it follows a loaded value.
    connect(edit_, &FieldEdit::reverted, this, [this] {
        if (const std::optional<int> position = tenthsOf(edit_->text()))
            upDown_->setPosition(*position);
    });
}

void NumericField::acceptDefault()
{
    acceptedText_ = rule_.defaultText;
    // A default that is no number keeps the position the arrows have now.
    acceptedPosition_ = tenthsOf(rule_.defaultText).value_or(upDown_->position());
}

void NumericField::remember()
{
    acceptedText_ = edit_->text();
    acceptedPosition_ = upDown_->position();
}

void NumericField::returnToAccepted()
{
    edit_->setProgramText(acceptedText_, replacingClearsMark_);
    upDown_->setPosition(acceptedPosition_);
}

void NumericField::showValue(const QString &text)
{
    edit_->setProgramText(text, true);
    if (const std::optional<int> position = tenthsOf(text))
        upDown_->setPosition(*position);
    remember();
}

void NumericField::check()
{
    const std::string typed = ss(edit_->text());
    const auto refuse = [this](const char *what) {
        showWarning(window_, tx(std::string(rule_.messages) + "." + what));
        returnToAccepted();
        // Sent last, so that a listener already finds the fallback in both controls.
        emit refused();
    };
    if (typed.empty())
        return refuse("empty");
    // Tested before the length, so a long text that is no number only beeps.
    const std::optional<long double> value = parseEntry(typed);
    if (!value) {
        beep(BeepKind::Warning);
        returnToAccepted();
        return;
    }
    // Counts characters, the point included: "12.345" has six and is refused.
    if (edit_->text().size() > 5)
        return refuse("tooLong");
    if (*value < rule_.low)
        return refuse(rule_.lowKey);
    if (rule_.mustExceed) {
        const std::optional<long double> floor = rule_.mustExceed();
        // A value equal to the floor is refused too.
        if (floor && *value <= *floor)
            return refuse("notAboveLost");
    }
    if (*value > rule_.high)
        return refuse(rule_.highKey);
    // Accepted: the text stays as typed, the up-down takes the tenths rounded up.
    upDown_->setPosition(tenthsRoundedUp(*value));
    remember();
    emit accepted();
}

void NumericField::step()
{
    // The position in tenths, with three significant digits.
    if (!replacingClearsMark_)
        edit_->setMarked(true);
    // Position 1234 is 123.4 and shows as 123, while the arrows keep 1234.
    edit_->setProgramText(qs(formatG(upDown_->position() / 10.0, 3)), replacingClearsMark_);
    remember();
    emit stepped();
}

} // namespace ped
