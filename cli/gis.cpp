#include "cli/gis.h"

#include <QLibrary>
#include <QString>

#include <filesystem>

namespace ped::gis {

Library *gisLibrary(const std::string &programFolder, std::string *error)
{
    namespace fs = std::filesystem;
    static QLibrary module; // stays loaded until the program ends
    static std::unique_ptr<Library> library;
    static std::string failed;
    if (library)
        return library.get();
    if (!failed.empty()) {
        *error = failed;
        return nullptr;
    }
    const fs::path program(programFolder);
    for (const fs::path &candidate : { program / "libpedgis.so", program / "../lib/pedestrian/libpedgis.so",
             fs::path(PED_MODULE_DIR) / "libpedgis.so" }) {
        if (!fs::exists(candidate))
            continue;
        module.setFileName(QString::fromStdString(candidate.string()));
        if (!module.load()) {
            failed = module.errorString().toStdString();
            continue;
        }
        auto create = reinterpret_cast<Library *(*)(std::string *)>(module.resolve("pedCreateGisLibrary"));
        if (!create) {
            failed = module.errorString().toStdString();
            continue;
        }
        library.reset(create(&failed));
        if (library) {
            failed.clear();
            return library.get();
        }
    }
    if (failed.empty())
        failed = "libpedgis.so not found";
    *error = failed;
    return nullptr;
}

} // namespace ped::gis
