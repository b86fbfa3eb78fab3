#pragma once
// The text forms of pedestrian-calc's output: CSV fields and rows, JSON strings, terminal widths.

#include "document/geojsonreader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// A CSV field, quoted where it holds a comma, a quote or a line break.
void appendCsvField(std::string &out, std::string_view value);
// A CSV row ending in CR LF; an empty optional is an empty field.
void appendCsv(std::string &out, const std::vector<std::optional<std::string>> &values);
// appendJsonString (a JSON string; a byte that is not UTF-8 becomes U+FFFD) comes from the
// GeoJSON reader's header, which the segment layers share.
// Columns a terminal shows for the text: two for East Asian wide characters, one otherwise.
std::size_t displayWidth(std::string_view utf8);

} // namespace ped
