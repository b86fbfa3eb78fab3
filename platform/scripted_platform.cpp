/*
 * Answers the program's desktop calls from a script that a test controls, noting most of them as
 * events in the order they happen. install() creates the script object, points g_script at it and
 * hands a Platform built from the classes below to installPlatform(). Those classes reach the
 * script through g_script on each call, so a test can add answers or change values between calls
 * and see the effect at once. Queued answers are used up from the front, and an empty queue gives
 * a default that depends on the service.
 */
#include "platform/scripted_platform.h"

#include "platform/tx.h"

#include <QDir>
#include <QFileInfo>
#include <QPageRanges>
#include <QPrinter>
#include <QTemporaryDir>

namespace ped {
namespace {

// The next scripted answer of a queue; an empty queue means the dialog was cancelled.
// (GCC 12 wrongly sees the moved optional's string as possibly uninitialised.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<QString> takeAnswer(std::deque<std::optional<QString>> &queue)
{
    // A queued nullopt also means cancelled, but it uses up an entry; an empty queue stays as it
    // is.
    if (queue.empty())
        return std::nullopt;
    std::optional<QString> answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}
#pragma GCC diagnostic pop

// Set by install() and dereferenced below without a null check, so install() must run before any
// scripted service is used.
ScriptedPlatform *g_script = nullptr;

class ScriptedMessages final : public Messages {
public:
    MsgAnswer show(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override
    {
        bool unused = false;
        return ask(parent, text, caption, icon, buttons, QString(), unused);
    }
    MsgAnswer showWithCheck(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
        MsgButtons buttons, const QString &checkText, bool &checked) override
    {
        return ask(parent, text, caption, icon, buttons, checkText, checked);
    }
    // Both public forms end here. The message is recorded before an answer is picked, so it is in
    // the list even when the default answer is used.
    MsgAnswer ask(QWidget *, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
        const QString &checkText, bool &checked)
    {
        RecordedEvent e { RecordedEvent::Message, text, caption };
        e.icon = icon;
        e.buttons = buttons;
        e.checkText = checkText;
        g_script->events.push_back(e);
        // The caller's flag is written in every case. A queued tick is used up only by a message
        // that has a check box, so plain messages in between don't shift the queue.
        checked = false;
        if (!checkText.isEmpty() && !g_script->checkAnswers.empty()) {
            checked = g_script->checkAnswers.front();
            g_script->checkAnswers.pop_front();
        }
        // With nothing queued, Ok and OkCancel give Ok, while YesNo and YesNoCancel give Yes.
        if (g_script->messageAnswers.empty())
            return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
        // Returned just as queued, without comparing it to the buttons shown; the test has to
        // queue an answer that fits.
        const MsgAnswer a = g_script->messageAnswers.front();
        g_script->messageAnswers.pop_front();
        return a;
    }
    void beep(BeepKind kind) override
    {
        RecordedEvent e { RecordedEvent::Beep, {}, {} };
        e.beep = kind;
        g_script->events.push_back(e);
    }
};

class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *, const FileDialogRequest &r) override
    {
        // The filter goes into the event's caption field; the dialog's own caption is kept in
        // title.
        RecordedEvent e { RecordedEvent::OpenDialog, r.initialName, r.filter };
        e.folder = r.directory;
        e.title = r.caption;
        g_script->events.push_back(e);
        return takeAnswer(g_script->openAnswers);
    }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &r) override
    {
        RecordedEvent e { RecordedEvent::SaveDialog, r.initialName, r.filter };
        e.folder = r.directory;
        e.title = r.caption;
        g_script->events.push_back(e);
        // Each pass is one name typed into the same dialog, which is why the event is recorded
        // once, before the loop. With "a.txt" and "b.txt" queued and "a.txt" refused, the second
        // pass returns "b.txt".
        while (!g_script->saveAnswers.empty()) {
            auto a = g_script->saveAnswers.front();
            g_script->saveAnswers.pop_front();
            // A queued nullopt cancels at once and leaves later names for the next save dialog.
            if (!a)
                return std::nullopt;
            QString path = *a;
            int type = 0;
            // One type is used up per name tried, refused names included, so the two queues must
            // be filled in step.
            if (!g_script->saveTypeAnswers.empty()) {
                type = g_script->saveTypeAnswers.front();
                g_script->saveTypeAnswers.pop_front();
            }
            if (r.chosenType)
                *r.chosenType = type;
            QString suffix = r.defaultSuffix;
            // The filter alternates descriptions and patterns, so type n has its patterns at index
            // 2n + 1. For "Text|*.txt|Web|*.htm;*.html" and type 1, index 3 gives "*.htm;*.html",
            // its first pattern is "*.htm" and the suffix "htm". An index past the end gives an
            // empty string and so no suffix.
            if (r.suffixFollowsType) {
                const QStringList parts = r.filter.split('|');
                const QString patterns = parts.value(2 * type + 1).split(';').value(0);
                suffix = QFileInfo(patterns).suffix();
            }
            // Added before the existence check, so that the question is about the name that will
            // be returned. With suffix "htm", "notes" becomes "notes.htm" while "notes.txt" stays.
            if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
                path += '.' + suffix;
            if (QFileInfo(path).isFile() && r.confirmExisting && !r.confirmExisting(path))
                continue;
            return path;
        }
        // Reached when no name was queued or the last one was refused.
        return std::nullopt;
    }
};

// Prints for real: the print dialog's answer is a PDF file, so tests read what was printed.
class ScriptedPrinting final : public Printing {
public:
    // One printer lasts as long as this object, so settings made on it by one dialog are still
    // there for the next print or preview.
    ScriptedPrinting()
        : printer_(QPrinter::HighResolution)
    {
        setUpPrinter(printer_);
    }
    QPrinter &printer() override { return printer_; }
    bool printDialog(QWidget *, QPrinter &printer) override
    {
        // Taken before the event is built because the event records the chosen file; a cancelled
        // dialog is recorded with an empty text.
        const std::optional<QString> answer = takeAnswer(g_script->printAnswers);
        RecordedEvent event { RecordedEvent::PrintDialog, answer.value_or(QString()), {} };
        // What Qt's dialog proposes: the printer's file, else one named after the document.
        event.proposed = printer.outputFileName();
        // Read before the answer overwrites the output file name. A document named "Plan" with no
        // output file set proposes "Plan.pdf" in the current directory.
        if (event.proposed.isEmpty() && !printer.docName().isEmpty())
            event.proposed = QDir::current().filePath(printer.docName() + ".pdf");
        g_script->events.push_back(event);
        PrintOptions options;
        // Used up even when the dialog is cancelled, so each dialog shown takes one entry from
        // both queues.
        if (!g_script->printOptions.empty()) {
            options = g_script->printOptions.front();
            g_script->printOptions.pop_front();
        }
        if (!answer)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*answer);
        // Empty pages select the whole document; "2-3,5" selects a range, and the ranges set below
        // say which pages.
        printer.setPrintRange(options.pages.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(options.pages));
        printer.setCopyCount(options.copies);
        printer.setCollateCopies(options.collate);
        printer.setPageOrder(options.lastPageFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        return true;
    }
    bool pageSetup(QWidget *, QPrinter &printer) override
    {
        g_script->events.push_back({ RecordedEvent::PageSetup, {}, {} });
        // An empty queue and a queued nullopt both count as Cancel and leave the printer's layout
        // alone.
        if (g_script->pageSetupAnswers.empty())
            return false;
        const std::optional<QPageLayout> answer = g_script->pageSetupAnswers.front();
        g_script->pageSetupAnswers.pop_front();
        if (!answer)
            return false;
        printer.setPageLayout(*answer);
        return true;
    }
    void preview(QWidget *, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        // The preview paints onto a printer of the same layout that writes a PDF file.
        QTemporaryDir scratch;
        // The scratch directory is deleted with its contents when this method returns, so a test
        // that wants to read the pages must set previewFile.
        const QString file = g_script->previewFile.isEmpty() ? scratch.filePath("preview.pdf") : g_script->previewFile;
        QPrinter target(QPrinter::HighResolution);
        // The settings are copied before paint() runs, since it lays out and paints its pages from
        // the printer it is given.
        target.setPageLayout(printer.pageLayout());
        target.setResolution(printer.resolution());
        // Qt's preview paints onto the program's printer itself, with its print job's settings.
        target.setPrintRange(printer.printRange());
        target.setPageRanges(printer.pageRanges());
        target.setCopyCount(printer.copyCount());
        target.setCollateCopies(printer.collateCopies());
        target.setPageOrder(printer.pageOrder());
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(file);
        paint(&target);
        // Recorded after painting, so events raised while painting come before this one.
        g_script->events.push_back({ RecordedEvent::PrintPreview, file, {} });
    }

private:
    QPrinter printer_;
};

class ScriptedInputBox final : public InputBox {
public:
    std::optional<QString> input(
        QWidget *, const QString &caption, const QString &prompt, const QString &initial) override
    {
        RecordedEvent e { RecordedEvent::Input, prompt, caption };
        // Only the length of the initial text is kept, not the text itself.
        e.number = initial.size();
        g_script->events.push_back(e);
        return takeAnswer(g_script->inputAnswers);
    }
};

// The clipboard is a string in the script, which a test can set or read directly; its use leaves
// no event.
class ScriptedClipboard final : public Clipboard {
public:
    bool hasText() const override { return !g_script->clipboard.isEmpty(); }
    QString text() const override { return g_script->clipboard; }
    void setText(const QString &text) override { g_script->clipboard = text; }
};

// The three requests share one kind of event and differ by number: -1 for the contents, -2 for the
// index, otherwise the topic.
class ScriptedHelp final : public Help {
public:
    void contents() override { record(-1); }
    void index() override { record(-2); }
    void context(int topic, const QString &control) override { record(topic, control); }

private:
    static void record(int n, const QString &control = QString())
    {
        RecordedEvent e { RecordedEvent::HelpRequest, control, {} };
        e.number = n;
        g_script->events.push_back(e);
    }
};

class ScriptedShell final : public Shell {
public:
    bool open(const QString &path) override
    {
        g_script->events.push_back({ RecordedEvent::ShellOpen, path, {} });
        return true;
    }
    bool find(const QString &folder) override
    {
        g_script->events.push_back({ RecordedEvent::ShellFind, folder, {} });
        return true;
    }
};

class ScriptedDisplay final : public Display {
public:
    QSize currentMode() const override { return g_script->displayMode; }
    bool canSwitch() const override { return g_script->displayCanSwitch; }
    bool switchTo(QSize size) override
    {
        // Recorded before the refusal check, so a failed switch shows up too, for example as
        // "800x600".
        g_script->events.push_back(
            { RecordedEvent::DisplaySwitch, QString("%1x%2").arg(size.width()).arg(size.height()), {} });
        if (g_script->displaySwitchFails)
            return false;
        // Only the first successful switch stores the mode to return to. Going from 1280x1024 to
        // 1024x768 and then 800x600 still restores 1280x1024.
        if (!original_.isValid())
            original_ = g_script->displayMode;
        g_script->displayMode = size;
        return true;
    }
    void restore() override
    {
        // Going through switchTo() records the return as a switch of its own. The saved mode is
        // cleared only afterwards, so a second restore() does nothing.
        if (original_.isValid())
            switchTo(original_);
        original_ = QSize();
    }

private:
    QSize original_;
};

class ScriptedSingleInstance final : public SingleInstance {
public:
    bool acquire(const QString &) override
    {
        // The caller must fill filesToHandOver before acquire(), as it is copied here. No event is
        // recorded; the counter and the file list are the trace.
        if (g_script->otherInstanceRunning) {
            ++g_script->activationRequestsSent;
            g_script->handedOverFiles = filesToHandOver;
            return false;
        }
        return true;
    }
};

class ScriptedRecoveryQuestion final : public RecoveryQuestion {
public:
    RecoveryAnswer ask(QWidget *, const QList<RecoveryListItem> &documents) override
    {
        QStringList rows;
        // The original stays empty for a document without one, and the time is written as it was
        // passed, without conversion to local time.
        for (const RecoveryListItem &d : documents)
            rows << d.name + '\t' + d.original + '\t' + d.changed.toString(Qt::ISODate);
        g_script->events.push_back({ RecordedEvent::Recovery, rows.join('\n'), tx("RecoveryForm.caption") });
        // Later is returned only when a test queues it.
        if (g_script->recoveryAnswers.empty())
            return RecoveryAnswer::Recover;
        const RecoveryAnswer a = g_script->recoveryAnswers.front();
        g_script->recoveryAnswers.pop_front();
        return a;
    }
};

// Time stands still until the test changes now, so results that depend on it can be repeated.
class ScriptedClock final : public Clock {
public:
    QDateTime now() const override { return g_script->now; }
};

} // namespace

// The previous script is deleted, which ends references returned by earlier calls. g_script moves
// to the new object before the services are built, and since they look it up on each call, none
// holds a pointer to the old script.
ScriptedPlatform &ScriptedPlatform::install()
{
    static ScriptedPlatform *instance = nullptr;
    delete instance;
    instance = new ScriptedPlatform;
    g_script = instance;
    Platform p;
    p.messages = std::make_unique<ScriptedMessages>();
    p.fileDialogs = std::make_unique<ScriptedFileDialogs>();
    p.inputBox = std::make_unique<ScriptedInputBox>();
    p.clipboard = std::make_unique<ScriptedClipboard>();
    p.help = std::make_unique<ScriptedHelp>();
    p.shell = std::make_unique<ScriptedShell>();
    p.display = std::make_unique<ScriptedDisplay>();
    p.singleInstance = std::make_unique<ScriptedSingleInstance>();
    p.clock = std::make_unique<ScriptedClock>();
    p.printing = std::make_unique<ScriptedPrinting>();
    p.recovery = std::make_unique<ScriptedRecoveryQuestion>();
    installPlatform(std::move(p));
    return *instance;
}

// Returns copies in the order recorded, so the result stays valid after clear() but doesn't follow
// later events.
std::vector<RecordedEvent> ScriptedPlatform::messages() const
{
    std::vector<RecordedEvent> out;
    for (const auto &e : events)
        if (e.kind == RecordedEvent::Message)
            out.push_back(e);
    return out;
}

std::vector<BeepKind> ScriptedPlatform::beeps() const
{
    std::vector<BeepKind> out;
    for (const auto &e : events)
        if (e.kind == RecordedEvent::Beep)
            out.push_back(e.beep);
    return out;
}

QStringList ScriptedPlatform::messageTexts() const
{
    QStringList out;
    for (const auto &e : messages())
        out << e.text;
    return out;
}

} // namespace ped
