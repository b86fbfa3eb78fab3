#pragma once
// The HTML reports of the two analysis kinds, as the exact bytes of the file: code page 950,
// CR LF line ends, the character set declared right after <html>, the picture paths as
// percent-encoded file:// URLs. The report shows the case as it stands; it computes nothing.

#include "document/pff.h"
#include "texts/texts.h"

#include <string>
#include <string_view>

namespace ped {

// `logoPath` is the faint background picture, `smallLogoPath` the picture of the heading row;
// either may be empty (the page then has no picture there).
std::string operationalReport(
    const OperationalCase &project, std::string_view logoPath, std::string_view smallLogoPath, Language language);
std::string planningReport(
    const PlanningCase &project, std::string_view logoPath, std::string_view smallLogoPath, Language language);
std::string projectReport(
    const Project &project, std::string_view logoPath, std::string_view smallLogoPath, Language language);

// "&", "<", ">" and the double quote as entities; everything else unchanged.
std::string htmlEscape(std::string_view text);

// A local path as a file:// URL: every byte except letters, digits, "-", ".", "_", "~" and "/"
// percent-encoded; a relative path is made absolute first. Empty for an empty path.
std::string fileUrl(std::string_view path);

// UTF-8 to code page 950 for a page: a character the code page cannot hold is written as an
// HTML character reference, so nothing is lost or refused.
std::string pageBytes(std::string_view utf8);

} // namespace ped
