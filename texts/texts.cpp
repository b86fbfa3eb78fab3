/*
 * Compiles all user-visible texts into one array and looks them up by key in the current or a
 * given language. The first lookup builds one map per language from the array, and later ones only
 * read them. fillMessage works apart from the tables, on whatever pattern it is given.
 */
#include "texts/texts.h"

#include <unordered_map>
#include <vector>

namespace ped {
namespace {

// Each area of the program keeps its rows in its own file: {key, Chinese, English}.
const TextEntry kEntries[] = {
#include "texts/charts.inc"
#include "texts/compare.inc"
#include "texts/gis.inc"
#include "texts/core.inc"
#include "texts/help.inc"
#include "texts/output.inc"
#include "texts/recovery.inc"
#include "texts/report.inc"
#include "texts/segments.inc"
#include "texts/shell.inc"
#include "texts/start.inc"
#include "texts/windows.inc"
};

Language g_language = Language::Chinese;

struct Table {
    std::unordered_map<std::string_view, std::string> chinese;
    std::unordered_map<std::string_view, std::string> english;
    Table()
    {
        // emplace keeps the first row of a repeated key in both maps; allTexts still lists every
        // row.
        for (const TextEntry &e : kEntries) {
            chinese.emplace(e.key, e.chinese);
            english.emplace(e.key, e.english);
        }
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

} // namespace

void setLanguage(Language language)
{
    g_language = language;
}
Language language()
{
    return g_language;
}
bool isEnglish()
{
    return g_language == Language::English;
}

const std::string &text(std::string_view key)
{
    return text(key, g_language);
}

const std::string &text(std::string_view key, Language lang)
{
    const auto &map = lang == Language::English ? table().english : table().chinese;
    auto it = map.find(key);
    if (it != map.end())
        return it->second;
    // Callers get a reference, so the made-up text must outlive the call. Map elements stay in
    // place when others are added, and each thread has its own map, so no lock is needed.
    static thread_local std::unordered_map<std::string, std::string> missing;
    auto [pos, inserted] = missing.try_emplace(std::string(key), "<" + std::string(key) + ">");
    return pos->second;
}

bool hasText(std::string_view key)
{
    // One map is enough, since every row puts its key into both.
    return table().chinese.count(key) != 0;
}

const std::vector<TextEntry> &allTexts()
{
    static const std::vector<TextEntry> all(std::begin(kEntries), std::end(kEntries));
    return all;
}

std::string fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only one digit counts, so "%12" is argument 1 followed by "2". A number without an
        // argument, such as "%3" with two arguments, stays as written.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace ped
