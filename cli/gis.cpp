/*
 * Loads the GIS module at most once in a run and shares the one object its entry point makes; a
 * failure is remembered, and each later call gives its text again without another attempt.
 */
#include "cli/gis.h"

#include "cli/modules.h"

namespace ped::gis {

Library *gisLibrary(const std::string &programFolder, std::string *error)
{
    static QLibrary module; // stays loaded until the program ends
    static std::unique_ptr<Library> library;
    static std::string failed;
    if (!library && failed.empty()) {
        auto create = reinterpret_cast<Library *(*)(std::string *)>(
            loadCalcModule(module, programFolder, "libpedgis.so", "pedCreateGisLibrary", &failed));
        if (create)
            library.reset(create(&failed));
        if (!library && failed.empty())
            failed = "the GIS module did not start";
    }
    if (!library)
        *error = failed;
    return library.get();
}

} // namespace ped::gis
