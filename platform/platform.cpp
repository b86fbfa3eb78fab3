#include "platform/platform.h"

namespace ped {

namespace {
Platform &current()
{
    static Platform p;
    return p;
}
} // namespace

Platform &platform()
{
    return current();
}

void installPlatform(Platform p)
{
    current() = std::move(p);
}

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    return platform().messages->show(parent, text, caption, icon, buttons);
}

void beep(BeepKind kind)
{
    platform().messages->beep(kind);
}

} // namespace ped
