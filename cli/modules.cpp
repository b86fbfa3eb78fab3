/*
 * Tries a fixed list of folders in turn until a shared object loads and yields the wanted entry
 * point.
 */
#include "cli/modules.h"

#include <QString>

#include <filesystem>

namespace ped {

QFunctionPointer loadCalcModule(QLibrary &library, const std::string &programFolder, const std::string &fileName,
    const char *entry, std::string *error)
{
    namespace fs = std::filesystem;
    const fs::path program(programFolder);
    std::string reasons;
    for (const fs::path &candidate :
        { program / fileName, program / "../lib/pedestrian" / fileName, fs::path(PED_MODULE_DIR) / fileName }) {
        if (!fs::exists(candidate))
            continue;
        library.setFileName(QString::fromStdString(candidate.string()));
        if (!library.load()) {
            reasons = library.errorString().toStdString();
            continue;
        }
        // A module that loads but lacks the entry does not end the search. `reasons` keeps the
        // latest failure and a missing file leaves it untouched, so a real load error outlives the
        // not-found text.
        if (QFunctionPointer function = library.resolve(entry))
            return function;
        reasons = library.errorString().toStdString();
    }
    *error = reasons.empty() ? fileName + " not found" : reasons;
    return nullptr;
}

} // namespace ped
