#pragma once
// Everything the program needs from the desktop goes through these small interfaces: the
// programs install the Qt implementations, the tests a scripted double that records every
// message and answers from a queue, so a modal interaction never blocks a test.

#include "platform/printing.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <memory>
#include <optional>

class QWidget;

namespace ped {

enum class MsgIcon { None, Warning, Error, Question, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };
enum class BeepKind { Default, Warning, Error, Exclamation };

class Messages {
public:
    virtual ~Messages() = default;
    virtual MsgAnswer show(
        QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
        = 0;
    // The same with a check box under the text ("不再詢問"); `checked` is its state when the
    // message is answered (it starts unticked).
    virtual MsgAnswer showWithCheck(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
        MsgButtons buttons, const QString &checkText, bool &checked)
        = 0;
    virtual void beep(BeepKind kind) = 0;
};

// What a file dialog is for: each kind opens in the folder last used for it, in this run or an
// earlier one (the user's settings file).
enum class FileKind { Other, Project, Export, Chart, Counts };

struct FileDialogRequest {
    FileKind kind = FileKind::Other;
    QString caption;
    QString filter; // "Description (*.EXT)|*.EXT|..." pairs as the menus give them
    QString initialName; // file name (or pattern) proposed
    QString defaultSuffix; // added to a name typed without one
    QString directory; // the folder the dialog starts in; empty: the kind's (chooseFile…)
    // Save dialogs: asked before a name that exists is accepted; false keeps the dialog open.
    std::function<bool(const QString &path)> confirmExisting;
    // Save dialogs offering several file types: the suffix added to a bare name is the chosen
    // type's, and the index of the chosen type (in `filter`'s pairs) is written here.
    bool suffixFollowsType = false;
    int *chosenType = nullptr;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nullopt when cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) = 0;
};

class InputBox {
public:
    virtual ~InputBox() = default;
    virtual std::optional<QString> input(
        QWidget *parent, const QString &caption, const QString &prompt, const QString &initial)
        = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool hasText() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

class Help {
public:
    virtual ~Help() = default;
    virtual void contents() = 0;
    virtual void index() = 0;
    // F1 in a control: its context number, and the control's name ("edt_width"), or its window's
    // and its own ("ChiForm1.edt_flow"), which the book may map to the control's own section.
    virtual void context(int topic, const QString &control) = 0;
    void context(int topic) { context(topic, QString()); }
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QString &pathOrUrl) = 0; // the associated program
    virtual bool find(const QString &folder) = 0; // the desktop's file search
};

class Display {
public:
    virtual ~Display() = default;
    virtual QSize currentMode() const = 0;
    virtual bool canSwitch() const = 0;
    virtual bool switchTo(QSize size) = 0; // false when the display was not switched
    virtual void restore() = 0; // back to the mode found before the first switch

    // Whether the start-up question about the mode is still wanted: "不再詢問" turns it off for
    // good, in the user's settings file (settingsPath()).
    bool questionWanted() const;
    void setQuestionWanted(bool wanted);
};

// The user's settings that outlive a run: $XDG_CONFIG_HOME/pedestrian/pedestrian.conf.
QString settingsPath();

class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this is the only instance (the lock is now ours). False when another instance
    // holds it; that instance has then been asked to come to the front.
    virtual bool acquire(const QString &title) = 0;
    // Called in the instance holding the lock when another start asks it to come forward.
    std::function<void()> onActivateRequest;
    // Absolute paths of files that a start which finds another instance running hands over to
    // it, for that instance to open. Set before acquire().
    QStringList filesToHandOver;
    // Called in the instance holding the lock, after onActivateRequest, with the files another
    // start handed over.
    std::function<void(const QStringList &paths)> onOpenRequest;
};

// The question at start about the documents whose recovery copies a crash left behind.
struct RecoveryListItem {
    QString name; // the window's title
    QString original; // the file it came from; empty for a new document
    QDateTime changed; // the time of the last change
};
enum class RecoveryAnswer {
    Recover, // the default button
    Discard,
    Later, // closed without an answer: the copies stay for the next start
};

class RecoveryQuestion {
public:
    virtual ~RecoveryQuestion() = default;
    // The caption "恢復文件", the list of the documents and the buttons "恢復" (default) and "捨棄".
    virtual RecoveryAnswer ask(QWidget *parent, const QList<RecoveryListItem> &documents) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

struct Platform {
    std::unique_ptr<Messages> messages;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<InputBox> inputBox;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Help> help;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Display> display;
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Printing> printing;
    std::unique_ptr<RecoveryQuestion> recovery;
};

// The platform in force. installPlatform replaces it (the programs at start, tests per case).
Platform &platform();
void installPlatform(Platform p);
Platform makeQtPlatform();
std::unique_ptr<RecoveryQuestion> makeQtRecoveryQuestion();
// Where the Qt single-instance lock for `title` lives (a local socket in the runtime folder).
QString singleInstanceLockPath(const QString &title);

// Shorthands for the messages every window shows.
MsgAnswer message(
    QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok);
void beep(BeepKind kind);
// A warning: the warning beep, then the message with the warning caption and icon.
void showWarning(QWidget *parent, const QString &text);

// The width a window needs for the caption a window manager writes in its title bar; message
// boxes are at least this wide.
int captionWidth(const QString &caption);

// The file dialogs as the windows ask for them: started in the request's folder, else in the
// folder last used for its kind, else the user's documents folder (or home); a chosen file's
// folder is remembered for the kind.
std::optional<QString> chooseFileToOpen(QWidget *parent, FileDialogRequest request);
std::optional<QString> chooseFileToSave(QWidget *parent, FileDialogRequest request);
// The folder a dialog of this kind starts in.
QString startFolder(FileKind kind);
// An error: the error beep, then the message with the stop icon and `caption` (the error
// caption when empty).
void showError(QWidget *parent, const QString &text, const QString &caption = QString());
// The question a save dialog asks before it replaces a file: `texts`.1, the path, `texts`.2
// ("File:" ... " exists. Do you want to cover it?"), Yes or No; for
// FileDialogRequest::confirmExisting.
std::function<bool(const QString &path)> replaceQuestion(QWidget *parent, const std::string &texts);

} // namespace ped
