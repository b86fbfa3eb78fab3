/*
 * Keeps a field's text and its up-down arrows in step, and remembers the last accepted pair of
 * text and position. Enter or leaving, on a marked field, runs check(): judge() tests the text,
 * then the new pair is remembered or the old one put back. An arrow click goes through step(),
 * which remembers its text without judging it.
 */
#include "windows/numericfield.h"

#include "core/numbers.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/fieldedit.h"

namespace ped {

// "2.31" gives 24: 23.1 tenths, rounded up. Text that does not parse gives none, and the callers
// then keep the up-down's position.
std::optional<int> tenthsOf(const QString &text)
{
    const std::optional<long double> value = parseExtended(ss(text));
    if (!value)
        return std::nullopt;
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
    acceptDefault();
    edit_->onCommit = [this] { check(); };
    edit_->refusalOf = [this](const QString &text) { return refusalOf(text); };
    connect(upDown_, &UpDown::clicked, this, &NumericField::step);
}

// Sets only the remembered pair, not the controls, so that a first refusal has something to return
// to.
void NumericField::acceptDefault()
{
    acceptedText_ = rule_.defaultText;
    acceptedPosition_ = tenthsOf(rule_.defaultText).value_or(upDown_->position());
}

void NumericField::remember()
{
    acceptedText_ = edit_->text();
    acceptedPosition_ = upDown_->position();
}

// Unless replacing clears the mark, the field stays marked and leaving it runs the check again.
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

NumericField::Verdict NumericField::judge(const QString &text) const
{
    const std::string typed = ss(text);
    if (typed.empty())
        return { std::nullopt, "empty" };
    const std::optional<long double> value = parseEntry(typed);
    // Neither value nor warning: check() only beeps, while refusalOf() falls back on the upper
    // limit's message.
    if (!value)
        return {};
    // Counts characters, not digits: "12.345" has six and is refused whatever the limits.
    if (text.size() > 5)
        return { std::nullopt, "tooLong" };
    if (*value < rule_.low)
        return { std::nullopt, rule_.lowKey };
    // Unlike the two limits, this bound is itself refused: with 2.5 here, 2.5 fails and 2.6 goes
    // on.
    if (rule_.mustExceed) {
        const std::optional<long double> floor = rule_.mustExceed();
        if (floor && *value <= *floor)
            return { std::nullopt, "notAboveLost" };
    }
    if (*value > rule_.high)
        return { std::nullopt, rule_.highKey };
    return { value, nullptr };
}

std::optional<QString> NumericField::refusalOf(const QString &text) const
{
    const Verdict v = judge(text);
    if (v.value)
        return std::nullopt;
    return tx(std::string(rule_.messages) + "." + (v.warning ? v.warning : rule_.highKey));
}

void NumericField::check()
{
    const Verdict v = judge(edit_->text());
    if (v.warning) {
        showWarning(window_, tx(std::string(rule_.messages) + "." + v.warning));
        returnToAccepted();
        emit refused();
        return;
    }
    if (!v.value) {
        beep(BeepKind::Warning);
        returnToAccepted();
        return;
    }
    // Accepted: the text stays as typed, the up-down takes the tenths rounded up.
    upDown_->setPosition(tenthsRoundedUp(*v.value));
    remember();
    emit accepted();
}

void NumericField::step()
{
    // The position in tenths, with three significant digits.
    const QString text = qs(formatG(upDown_->position() / 10.0, 3));
    // setProgramText() never sets the mark, and without it commit() would skip the entry check.
    if (!replacingClearsMark_)
        edit_->setMarked(true);
    edit_->setProgramText(text, replacingClearsMark_);
    remember();
    emit stepped();
}

} // namespace ped
