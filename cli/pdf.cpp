#include "cli/pdf.h"

#include "cli/modules.h"

#include <QFile>
#include <QLibrary>
#include <QString>

#include <filesystem>
#include <unistd.h>

namespace ped {

std::unique_ptr<PdfWriter> loadPdfWriter(const std::string &programFolder, std::string *error)
{
    namespace fs = std::filesystem;
    const fs::path program(programFolder);
    const fs::path installed(PED_INSTALLED_DATA);
    // The reports ask for the Kai face "標楷體": the delivered font configuration maps it to an
    // installed Kai face, as the desktop programs do, unless the user chose a configuration.
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        for (const fs::path &candidate :
            { program / "fonts.conf", installed / "fonts.conf", fs::path(PED_MODULE_DIR) / "fonts.conf" }) {
            if (fs::is_regular_file(candidate)) {
                qputenv("FONTCONFIG_FILE", QFile::encodeName(QString::fromStdString(candidate.string())));
                break;
            }
        }
    }
    // No window is ever shown: the engine runs on the offscreen platform, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's sandbox refuses to run as root; the pages are the program's own reports.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    static QLibrary library; // stays loaded until the program ends
    auto create = reinterpret_cast<PdfWriter *(*)(std::string *)>(
        loadCalcModule(library, programFolder, "libpedpdf.so", "pedCreatePdfWriter", error));
    if (!create)
        return nullptr;
    return std::unique_ptr<PdfWriter>(create(error));
}

} // namespace ped
