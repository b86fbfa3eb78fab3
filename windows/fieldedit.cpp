#include "windows/fieldedit.h"

#include "document/cp950.h"
#include "document/pff.h"
#include "platform/platform.h"
#include "windows/childwindow.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ped {

int tenthsRoundedUp(long double value)
{
    return int(std::clamp(std::ceil(value * 10), -1.0e9L, 1.0e9L));
}

namespace {

// The keys of the main window's Edit commands (and the line edit's redo): the commands act on
// every field of the window, so the line edit's own clipboard and multi-level undo must not
// take these keys first.
bool isEditCommandKey(const QKeyEvent *event)
{
    for (QKeySequence::StandardKey key :
        { QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste })
        if (event->matches(key))
            return true;
    // Redo's keys of every platform: Ctrl+Y and Ctrl+Shift+Z.
    const QKeyCombination combination = event->keyCombination();
    return combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

bool fitsProjectFile(const QString &text)
{
    const std::optional<std::size_t> bytes = cp950ByteLength(storedForm(text.toStdString()));
    return bytes && *bytes <= kMaxValueBytes;
}

namespace {

// The text with every blank, tab, line break and full-width space as one blank: the file stores
// the first ones as full-width spaces, and which of them comes back is the reader's rule.
QString blanksAlike(QString text)
{
    for (QChar &c : text)
        if (c == QChar(0x3000) || c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

std::optional<QString> refusalForFile(const QString &text)
{
    // Through the writer and the reader, as a saved and reopened project gives it back.
    OperationalCase probe = newOperationalCase({ 2000, 1, 1 });
    probe.basic.analyst = ss(text);
    const WriteResult written = encodeProject(probe);
    if (!written.ok())
        return std::nullopt; // what cannot be stored at all is refused as it is typed
    const ReadResult read = parseProject(written.bytes, probe.basic.date);
    const QString back = read.project ? qs(std::get<OperationalCase>(*read.project).basic.analyst) : QString();
    if (blanksAlike(back) == blanksAlike(text))
        return std::nullopt;
    if (back.isEmpty())
        return tx("Win.field.emptyMarker").arg(text);
    return tx("Win.field.readBack").arg(text, back);
}

FieldEdit::FieldEdit(const char *name, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    // textEdited covers typing, pasting and input-method text alike; setText does not emit it.
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::userEdited);
}

void FieldEdit::setMarked(bool marked)
{
    if (marked_ == marked)
        return;
    marked_ = marked;
    emit markChanged(marked);
}

void FieldEdit::setProgramText(const QString &text, bool clearMark)
{
    setText(text);
    accepted_ = text;
    if (clearMark)
        setMarked(false);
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
    setMarked(true);
}

void FieldEdit::cutToClipboard()
{
    if (!hasSelectedText())
        return;
    platform().clipboard->setText(selectedText());
    const QString before = text();
    del(); // checked and marked as typing is
    if (text() != before) {
        emit clipboardEdited();
        commit();
    }
}

void FieldEdit::copyToClipboard()
{
    if (hasSelectedText())
        platform().clipboard->setText(selectedText());
}

void FieldEdit::pasteFromClipboard()
{
    QString clip = platform().clipboard->text();
    // A one-line field takes the first line of a longer text.
    const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]")));
    if (lineEnd >= 0)
        clip.truncate(lineEnd);
    // The typing limit cuts what does not fit beside the text that stays.
    if (typingLimit_ > 0)
        clip.truncate(qMax(qsizetype(0), typingLimit_ - (text().size() - selectedText().size())));
    if (clip.isEmpty())
        return;
    const QString before = text();
    // Replaces the selection within the length limit; the text is then checked as typed text
    // is, so a character a project file cannot hold is refused with the warning beep.
    insert(clip);
    if (text() != before) {
        emit clipboardEdited();
        commit();
    }
}

bool FieldEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isEditCommandKey(static_cast<QKeyEvent *>(event))) {
        event->ignore(); // the main window's shortcut runs instead
        return true;
    }
    return QLineEdit::event(event);
}

void FieldEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Tab selects the field's text: Cut and Copy follow, so that their keys act on it.
    emit selectionTouched(this);
}

void FieldEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    emit selectionTouched(this);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    emit selectionTouched(this);
}

void FieldEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event); // selects a word
    emit selectionTouched(this);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The line edit's own menu, but without its multi-level undo, and with its clipboard items
    // going through this field's Edit commands.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char *name, const char *text, const QKeySequence &keys, bool enabled,
                         void (FieldEdit::*handler)()) {
        QAction *a = menu->addAction(
            QCoreApplication::translate("QLineEdit", text) + '\t' + keys.toString(QKeySequence::NativeText));
        a->setObjectName(name);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, handler] {
            (this->*handler)();
            emit selectionTouched(this);
        });
    };
    const bool selected = hasSelectedText();
    add("edit-cut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), selected && !isReadOnly(), &FieldEdit::cutToClipboard);
    add("edit-copy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), selected, &FieldEdit::copyToClipboard);
    add("edit-paste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), !isReadOnly() && platform().clipboard->hasText(),
        &FieldEdit::pasteFromClipboard);
    menu->addSeparator();
    add("select-all", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), !text().isEmpty(), &QLineEdit::selectAll);
    menu->popup(event->globalPos());
}

void FieldEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // A key like any other for the document's mark: what was typed before counts.
        if (marked_ && onMarkedKey)
            onMarkedKey();
        if (helpTopic != 0)
            platform().help->context(helpTopic, helpControlName(this));
        return;
    }
    // An Edit command's key reaches the field when its command is disabled (an enabled command
    // takes the key first): Cut, Copy and Paste act on the field all the same, as their commands
    // do, and the commands' states follow; Undo and Redo, which go through the window's history,
    // do nothing here.
    if (isEditCommandKey(event)) {
        if (event->matches(QKeySequence::Cut))
            cutToClipboard();
        else if (event->matches(QKeySequence::Copy))
            copyToClipboard();
        else if (event->matches(QKeySequence::Paste))
            pasteFromClipboard();
        else
            return;
        emit selectionTouched(this);
        return;
    }
    if (marked_ && onMarkedKey)
        onMarkedKey();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    const int start = selectionStart();
    const qsizetype length = selectedText().size();
    QLineEdit::keyPressEvent(event);
    // Selecting with the keyboard (Shift and the arrows, Home, End) counts as a click.
    if (selectionStart() != start || selectedText().size() != length)
        emit selectionTouched(this);
}

void FieldEdit::commit()
{
    if (!marked_ || committing_ || !onCommit)
        return;
    committing_ = true;
    onCommit();
    committing_ = false;
    emit entered();
}

void FieldEdit::enterAsTyped(const QString &value)
{
    // The first key of the change, on a field already marked.
    if (marked_ && onMarkedKey)
        onMarkedKey();
    const int limit = typingLimit_;
    typingLimit_ = 0;
    selectAll();
    insert(value); // checked and marked as typed text is
    typingLimit_ = limit;
    // Enter.
    if (marked_ && onMarkedKey)
        onMarkedKey();
    commit();
}

void FieldEdit::focusOutEvent(QFocusEvent *event)
{
    // Opening a menu from the keyboard (Alt+E) keeps the selection, as a click on the menu bar
    // does, so that the Edit menu's Cut and Copy still find it.
    const int selStart = selectionStart();
    const int selLength = selectionLength();
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::MenuBarFocusReason && selStart >= 0 && !hasSelectedText())
        setSelection(selStart, selLength);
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

QString helpControlName(const QWidget *control)
{
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const ChildWindow *>(w))
            return w->objectName() + '.' + control->objectName();
    return control->objectName();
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
        platform().help->context(topic_, helpControlName(static_cast<QWidget *>(parent())));
        return true;
    }
    return false;
}

} // namespace ped
