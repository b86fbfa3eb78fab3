#pragma once
// PDF reports in batch, through the same web engine as the desktop windows. The engine is large:
// it lives in its own module (libpedpdf.so), loaded only when PDF reports are asked for, so the
// batch program starts and grades without it otherwise.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ped {

class PdfWriter {
public:
    virtual ~PdfWriter() = default;
    // The PDF document of a report (the bytes of its HTML file), on an A4 portrait page; nullopt
    // with `error` set when the engine cannot make it.
    virtual std::optional<std::string> render(std::string_view html, std::string *error) = 0;
};

// Loads the module and starts the engine without a display. Null with `error` set on failure.
// `programFolder` is where the module and the delivered fonts.conf are looked for first.
std::unique_ptr<PdfWriter> loadPdfWriter(const std::string &programFolder, std::string *error);

} // namespace ped

// The module's entry point.
extern "C" ped::PdfWriter *pedCreatePdfWriter(std::string *error);
