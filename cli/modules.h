#pragma once
// The batch program's modules (the web engine for PDFs, GDAL for GIS layers): shared objects
// loaded only when a run needs them.

#include <QLibrary>

#include <string>

namespace ped {

// Loads `fileName` ("libpedgis.so") into `library` from the program's folder, the installed
// library folder or the build folder, and returns its function `entry`; null, with the reason
// in `error`, when none of them loads or has it.
QFunctionPointer loadCalcModule(QLibrary &library, const std::string &programFolder, const std::string &fileName,
    const char *entry, std::string *error);

} // namespace ped
