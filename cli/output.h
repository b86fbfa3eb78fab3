#pragma once
// The text forms of pedestrian-calc's output: CSV fields and rows, JSON strings, terminal widths.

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
// A JSON string; a byte that is not UTF-8 (file names may hold any bytes) becomes U+FFFD.
void appendJsonString(std::string &out, std::string_view value);
// Columns a terminal shows for the text: two for East Asian wide characters, one otherwise.
std::size_t displayWidth(std::string_view utf8);

} // namespace ped
