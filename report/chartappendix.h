#pragma once
// The report with charts: the report's page as it is, followed on a new page by the charts and
// the table of the level-of-service standards drawn in them, with their citations.

#include "core/standards.h"
#include "texts/texts.h"

#include <string>
#include <string_view>
#include <vector>

namespace ped {

// `reportHtml`: the report as UTF-8 text (its charset declaration is changed to UTF-8);
// `chartImage`: the charts as an image address (a data: URL of the SVG); `standards`: the
// standards of the charts' bars, in their order, and the facility whose table they show.
std::string reportWithCharts(std::string reportHtml, const std::string &chartImage,
    const std::vector<const Standard *> &standards, FacilityClass facilityClass, Language language);

} // namespace ped
