#pragma once
// The programs' help. The help window and Qt's help engine (with the database library it reads
// the help files with) live in a module of their own, libpedhelp.so, loaded at the first help
// request: the program starts without them.

#include "platform/platform.h"

#include <memory>

namespace ped {

// The help over this build's collection (`collection` empty: looked for at the first request,
// beside the program or in the installed data folder). When the module cannot be loaded, a
// request says so in an error message.
std::unique_ptr<Help> makeLazyHelp(const QString &collection = {});

} // namespace ped

// The module's entry point: the help system over `collection`. The module has copies of its own
// of the platform and of the texts: `messages` and `shell` are the program's, which its messages
// and links go to, and `language` is the program's language.
extern "C" ped::Help *pedCreateHelp(ped::Messages *messages, ped::Shell *shell, int language, const QString &collection);
