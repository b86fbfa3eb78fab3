#pragma once
// The program's modules: shared objects loaded when first needed (the web engine, the help),
// so that the program starts without them.

#include <QString>

class QLibrary;

namespace ped {

// Loads the module `fileName` ("libpedhelp.so") into `library`, looked for beside the program,
// in the installed library folder and in the build folder (the tests run from folders of their
// own). False, with the reason in `error`, when it is not found or cannot be loaded.
bool loadProgramModule(QLibrary &library, const QString &fileName, QString *error);

} // namespace ped
