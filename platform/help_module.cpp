// The help module (libpedhelp.so): the help window over Qt's help engine, loaded at the first
// help request (platform/lazyhelp.h).
#include "platform/helpviewer.h"
#include "platform/lazyhelp.h"
#include "texts/texts.h"

namespace {

// The program's messages and desktop, for this module's copy of the platform.
class ProgramMessages final : public ped::Messages {
public:
    // Keeps a reference and owns nothing, so the program's object must outlive this one.
    explicit ProgramMessages(ped::Messages &to)
        : to_(to)
    {
    }
    ped::MsgAnswer show(QWidget *parent, const QString &text, const QString &caption, ped::MsgIcon icon,
        ped::MsgButtons buttons) override
    {
        return to_.show(parent, text, caption, icon, buttons);
    }
    ped::MsgAnswer showWithCheck(QWidget *parent, const QString &text, const QString &caption, ped::MsgIcon icon,
        ped::MsgButtons buttons, const QString &checkText, bool &checked) override
    {
        return to_.showWithCheck(parent, text, caption, icon, buttons, checkText, checked);
    }
    void beep(ped::BeepKind kind) override { to_.beep(kind); }

private:
    ped::Messages &to_;
};

// Forwards desktop requests to the program's own shell, held by reference in the same way.
class ProgramShell final : public ped::Shell {
public:
    explicit ProgramShell(ped::Shell &to)
        : to_(to)
    {
    }
    bool open(const QString &pathOrUrl) override { return to_.open(pathOrUrl); }
    bool find(const QString &folder) override { return to_.find(folder); }

private:
    ped::Shell &to_;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up in the loaded library. Both
// pointers are dereferenced at once and must not be null, and their objects must live as long as
// the platform installed here. The caller takes ownership of the returned object.
extern "C" Q_DECL_EXPORT ped::Help *pedCreateHelp(
    ped::Messages *messages, ped::Shell *shell, int language, const QString &collection)
{
    // Language and platform are set before the help object exists, because its texts, messages and
    // default collection name depend on them.
    ped::setLanguage(ped::Language(language));
    ped::Platform here;
    here.messages = std::make_unique<ProgramMessages>(*messages);
    here.shell = std::make_unique<ProgramShell>(*shell);
    ped::installPlatform(std::move(here));
    return new ped::QtHelpSystem(collection);
}
