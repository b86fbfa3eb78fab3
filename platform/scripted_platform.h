#pragma once
// The scripted stand-in for the desktop, for tests: every message, beep and dialog is recorded
// in order, and answers come from queues that the test fills beforehand.

#include "platform/platform.h"

#include <QPageLayout>
#include <QStringList>

#include <deque>
#include <vector>

namespace ped {

struct RecordedEvent {
    enum Kind {
        Message,
        Beep,
        OpenDialog,
        SaveDialog,
        Input,
        HelpRequest,
        ShellOpen,
        ShellFind,
        DisplaySwitch,
        PrintDialog,
        PageSetup,
        PrintPreview,
        Recovery
    } kind;
    QString text; // message text, dialog initial name, input prompt, opened path, file printed into,
                  // the control of a help request, the recovery question's rows (name, original
                  // file and time, separated by tabs, one row a line)
    QString caption; // message caption, dialog filter, input caption
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    BeepKind beep = BeepKind::Default;
    int number = 0; // help topic
    QString folder {}; // file dialogs: the folder it was asked to start in
    QString title {}; // file dialogs: the dialog's caption
    QString checkText {}; // message: the text of its check box, empty when it has none
    QString proposed {}; // print dialog: the file it proposes to print into
};

// What the user sets in the print dialog besides the file: pages ("2-3,5"; empty: all), copies,
// whether copies are collated and whether the last page comes first.
struct PrintOptions {
    QString pages {};
    int copies = 1;
    bool collate = true;
    bool lastPageFirst = false;
};

class ScriptedPlatform {
public:
    // Installs a fresh scripted platform and returns its controls. Valid until the next install.
    static ScriptedPlatform &install();

    std::vector<RecordedEvent> events;
    std::deque<MsgAnswer> messageAnswers; // empty: the first button (Ok or Yes)
    std::deque<bool> checkAnswers; // the check box of a message with one; empty: left unticked
    std::deque<std::optional<QString>> openAnswers; // empty: cancelled
    // Save dialog: names tried in turn; a name refused by the existing-file question is
    // followed by the next; running out means cancelled.
    std::deque<std::optional<QString>> saveAnswers;
    // The file type chosen with each save answer (an index into the dialog's types); empty: the first.
    std::deque<int> saveTypeAnswers;
    std::deque<std::optional<QString>> inputAnswers; // empty: cancelled
    std::deque<RecoveryAnswer> recoveryAnswers; // empty: the default button, Recover
    // Print dialog: print to this PDF file, or nullopt for Cancel; empty: cancelled.
    std::deque<std::optional<QString>> printAnswers;
    // The options set with each print answer; empty: the dialog's defaults (all pages, one copy).
    std::deque<PrintOptions> printOptions;
    // Page setup: the layout the user sets, or nullopt for Cancel; empty: cancelled.
    std::deque<std::optional<QPageLayout>> pageSetupAnswers;
    // Preview: the pages are painted into this PDF file (a temporary one when empty).
    QString previewFile;
    QString clipboard;
    QSize displayMode { 1280, 1024 };
    bool displayCanSwitch = false;
    bool displaySwitchFails = false; // the display refuses a switch (the mode stays)
    bool otherInstanceRunning = false;
    int activationRequestsSent = 0;
    QStringList handedOverFiles; // what the last start that found another instance handed over
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30));

    // Convenience views of `events`.
    std::vector<RecordedEvent> messages() const;
    std::vector<BeepKind> beeps() const;
    QStringList messageTexts() const;
    void clear() { events.clear(); }
};

} // namespace ped
