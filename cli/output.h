#pragma once
// The text forms of pedestrian-calc's output: CSV fields and rows, JSON strings, terminal widths.

#include "document/geojsonreader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// The text with each byte that is not UTF-8 (file names may hold any bytes) as U+FFFD, as the
// JSON output writes it, so that standard output stays UTF-8.
std::string validUtf8(std::string_view text);
// A CSV field (bytes that are not UTF-8 as U+FFFD), quoted where it holds a comma, a quote or a line break.
void appendCsvField(std::string &out, std::string_view value);
// A CSV row ending in CR LF; an empty optional is an empty field.
void appendCsv(std::string &out, const std::vector<std::optional<std::string>> &values);
// appendJsonString (a JSON string; a byte that is not UTF-8 becomes U+FFFD) comes from the
// GeoJSON reader's header, which the segment layers share.
// Columns a terminal shows for the text: two for East Asian wide characters, one otherwise.
std::size_t displayWidth(std::string_view utf8);

} // namespace ped
