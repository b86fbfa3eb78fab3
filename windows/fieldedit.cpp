#include "windows/fieldedit.h"

#include "document/cp950.h"
#include "document/pff.h"
#include "platform/platform.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ped {

int tenthsRoundedUp(long double value)
{
    return int(std::clamp(std::ceil(value * 10), -1.0e9L, 1.0e9L));
}

bool fitsProjectFile(const QString &text)
{
    const std::optional<std::size_t> bytes = cp950ByteLength(storedForm(text.toStdString()));
    return bytes && *bytes <= kMaxValueBytes;
}

FieldEdit::FieldEdit(const char *name, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    // textEdited covers typing, pasting and input-method text alike; setText does not emit it.
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::userEdited);
}

void FieldEdit::setProgramText(const QString &text, bool clearMark)
{
    setText(text);
    accepted_ = text;
    if (clearMark)
        marked_ = false;
}

void FieldEdit::userEdited(const QString &text)
{
    if (typingLimit_ > 0 && text.size() > typingLimit_ && text.size() > accepted_.size()) {
        // Past the typing limit the key does nothing, as in a field with a maximum length.
        const int cursor = qMin(cursorPosition() - int(text.size() - accepted_.size()), int(accepted_.size()));
        setText(accepted_);
        setCursorPosition(qMax(0, cursor));
        return;
    }
    if (!fitsProjectFile(text)) {
        // A character the project file cannot hold, or a value too long for it.
        const int cursor = qMin(cursorPosition(), int(accepted_.size()));
        setText(accepted_);
        setCursorPosition(cursor);
        beep(BeepKind::Warning);
        return;
    }
    accepted_ = text;
    marked_ = true;
}

void FieldEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (helpTopic != 0)
            platform().help->context(helpTopic);
        return;
    }
    if (marked_ && onMarkedKey)
        onMarkedKey();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::commit()
{
    if (!marked_ || committing_ || !onCommit)
        return;
    committing_ = true;
    onCommit();
    committing_ = false;
}

void FieldEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus because the window is hidden, closed or destroyed is not leaving the
    // field: the window may be past its close protocol and the main window gone.
    if (!isVisible())
        return;
    // A message box or a menu taking the focus is not leaving the field.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        commit();
    }
}

UpDown::UpDown(const char *name, int minimum, int maximum, int position, QWidget *parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
    , position_(position)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QString(name) + "_up");
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QString(name) + "_down");
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *b : { up_, down_ }) {
        b->setFixedSize(17, 11);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    setFixedSize(17, 22);
}

void UpDown::setPosition(int position)
{
    position_ = qBound(minimum_, position, maximum_);
}

void UpDown::step(int delta)
{
    // Like the arrows it stands for, a click at a limit still counts as a click.
    position_ = qBound(minimum_, position_ + delta, maximum_);
    emit clicked();
}

HelpKey::HelpKey(QWidget *target, int topic)
    : QObject(target)
    , topic_(topic)
{
    target->installEventFilter(this);
}

bool HelpKey::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        platform().help->context(topic_);
        return true;
    }
    return false;
}

} // namespace ped
