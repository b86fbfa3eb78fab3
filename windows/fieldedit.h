#pragma once
// The input controls the analysis windows share: an edit box that tracks the user's changes,
// refuses what a project file cannot hold and runs its entry check on Enter and on leaving,
// and the up-down arrows of the numeric fields.

#include "platform/tx.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace ped {

class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEdit(const char *name, QWidget *parent = nullptr);

    // The field mark: set when the user changes the text (typing, pasting, an input method).
    bool marked() const { return marked_; }
    void setMarked(bool marked);

    // Replaces the text as the program does; clears the mark when `clearMark`.
    void setProgramText(const QString &text, bool clearMark);

    // The most characters the user can type. Unlike QLineEdit's maximum length it never cuts
    // a text the program puts in (a stored value is shown, computed and saved whole).
    void setTypingLimit(int characters) { typingLimit_ = characters; }
    int typingLimit() const { return typingLimit_; }

    // Any key pressed while the field is marked (before the key takes effect).
    std::function<void()> onMarkedKey;
    // The entry check: Enter, or leaving the field, while it is marked.
    std::function<void()> onCommit;
    // Why the entry check would refuse a text, as its warning says; none when it would take it.
    std::function<std::optional<QString>(const QString &text)> refusalOf;
    // F1; 0 means the field offers no help.
    int helpTopic = 0;

    // Runs the entry check as leaving the field would (used before saving).
    void commit();
    // Enters `value` as the user would: replaces the text as typing does (checked and marked;
    // the typing limit aside, so that a value too long for the field meets the field's own
    // refusal), then presses Enter, which runs the entry check.
    void enterAsTyped(const QString &value);

    // The Edit commands on this field, through the platform's clipboard (plain text). A cut or a
    // paste is a change entered at once: checked and marked as typing is, then the entry check
    // runs as Enter runs it, so that it is one step of the window's undo history.
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();

signals:
    // The field mark was set or cleared.
    void markChanged(bool marked);
    // A click, a mouse-up or a key that changed the selection: the Edit commands follow the
    // selection and the clipboard.
    void selectionTouched(ped::FieldEdit *field);
    // Cut or Paste changed the text (before its entry check).
    void clipboardEdited();
    // The entry check ran (the text accepted, or refused and put back).
    void entered();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void userEdited(const QString &text);

    bool marked_ = false;
    bool committing_ = false;
    int typingLimit_ = 0;
    QString accepted_; // the last text a project file can hold
};

// The up-down arrows beside a numeric field: a position in tenths, no wrap.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(const char *name, int minimum, int maximum, int position, QWidget *parent = nullptr);

    int position() const { return position_; }
    void setPosition(int position);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    // Either arrow clicked; the position has moved unless it was at its limit.
    void clicked();

private:
    void step(int delta);

    int minimum_;
    int maximum_;
    int position_;
    QToolButton *up_;
    QToolButton *down_;
};

// The name a help request gives for a control: its window's and its own ("ChiForm1.edt_flow").
QString helpControlName(const QWidget *control);

// F1 on a control that is not a FieldEdit (lists, the date picker).
class HelpKey : public QObject {
public:
    HelpKey(QWidget *target, int topic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int topic_;
};

// A control's hint: tool tip and status text (applyHint), and the long part as the accessible
// description that screen readers and automated checks read.
template <typename W> void setHint(W *widget, const QString &hint)
{
    applyHint(widget, hint);
    const int bar = hint.indexOf('|');
    widget->setAccessibleDescription(bar < 0 ? hint : hint.mid(bar + 1));
}

// An up-down position for a value: its tenths rounded up, kept within int range for any value
// a file may hold.
int tenthsRoundedUp(long double value);

// True when a project file can hold the text: code page 950 characters only and at most
// 255 bytes as stored.
bool fitsProjectFile(const QString &text);

// Why a text entered into a text field (a basic-data text, an obstacle name) cannot be kept: a
// project file would give back another text ("???" marks an empty value); none when it reads
// back as entered. Blanks stored as full-width spaces count as read back.
std::optional<QString> refusalForFile(const QString &text);

} // namespace ped
