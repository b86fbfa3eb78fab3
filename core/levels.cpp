/*
 * Turns a text of eighteen thresholds into a table of grade boundaries, grades flows against it
 * and supplies the letters, descriptions, hints and range texts that go with a grade. Loading
 * reads the file and hands its bytes to the parser, whose result carries a status beside the
 * table; usable() tells whether the table can be graded with. Grading works from its arguments
 * alone, while the description lookup keeps pointers for both languages, filled on its first call.
 */
#include "core/levels.h"

#include "core/files.h"
#include "core/numbers.h"
#include "texts/texts.h"

#include <charconv>
#include <optional>

namespace ped {

namespace {

bool isFileBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A threshold as a stream extraction into a float reads it: straight from the decimal text to
// the nearest 32-bit value, "." as the decimal point.
std::optional<float> parseThreshold(std::string_view token)
{
    if (!parseExtended(token))
        return std::nullopt;
    // std::from_chars accepts a leading minus but no plus, so "+22" is cut to "22". The token must
    // not be empty here; the parser passes at least one character.
    if (token.front() == '+')
        token.remove_prefix(1);
    float value = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
    // The number must use up the whole token and fit a float: "1e50" is out of range and ends the
    // table there.
    if (ec != std::errc {} || ptr != token.data() + token.size())
        return std::nullopt;
    return value;
}

bool columnIncreases(const LevelTables &tables, FacilityClass facilityClass)
{
    for (int k = 0; k + 1 < kGradeCount; ++k) {
        // Written as a negated "<" so that equal neighbours (22, 22) and a NaN also count as not
        // increasing.
        if (!(tables.rows[k][facilityClass] < tables.rows[k + 1][facilityClass]))
            return false;
    }
    return true;
}

bool validClass(FacilityClass facilityClass)
{
    return facilityClass >= 0 && facilityClass < kClassCount;
}

} // namespace

LevelTablesLoad parseLevelTables(std::string_view content)
{
    LevelTablesLoad load;
    // A byte-order mark written by a Windows editor is not part of the first number.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);

    std::size_t pos = 0;
    while (load.numbersRead < kGradeCount * kClassCount) {
        while (pos < content.size() && isFileBlank(content[pos]))
            ++pos;
        if (pos == content.size())
            break;
        std::size_t end = pos;
        while (end < content.size() && !isFileBlank(content[end]))
            ++end;
        const auto value = parseThreshold(content.substr(pos, end - pos));
        if (!value)
            break;
        const int n = load.numbersRead++;
        // Numbers run row by row, three classes to a grade: the eighth (n = 7) lands in row 2,
        // column 1, the C boundary of commuter walkways. Whatever follows the eighteenth is not
        // looked at.
        load.tables.rows[n / kClassCount][n % kClassCount] = *value;
        pos = end;
    }

    if (load.numbersRead < kGradeCount * kClassCount) {
        load.status = LevelTablesStatus::Incomplete;
        return load;
    }
    load.status = LevelTablesStatus::Ok;
    for (int c = 0; c < kClassCount; ++c) {
        // One bad column marks the whole table, yet it stays usable; gradeForFlow checks the
        // column it needs again.
        if (!columnIncreases(load.tables, classAt(c)))
            load.status = LevelTablesStatus::NotIncreasing;
    }
    return load;
}

LevelTablesLoad loadLevelTables(const std::string &path)
{
    constexpr std::size_t kMaxBytes = 1 << 20;
    if (path.empty())
        return {};
    const FileContents file = readWholeFile(path, kMaxBytes);
    if (!file.bytes) {
        LevelTablesLoad load;
        // The status stays Missing from its default, whereas a readable but empty file comes back
        // as Incomplete.
        load.error = file.error;
        return load;
    }
    return parseLevelTables(*file.bytes);
}

LosGrade gradeForFlow(const LevelTables &tables, FacilityClass facilityClass, float v, LosGrade previous)
{
    if (!validClass(facilityClass))
        return previous;
    const auto column = [&](int k) { return tables.rows[k][facilityClass]; };
    if (v <= column(0))
        return GradeA;
    // Upper boundaries are inclusive: with 22 and 29 in the first two rows, 22 is A, 22.5 and 29
    // are B. In a column out of order the first matching row wins. A NaN flow matches nothing and
    // keeps the previous grade.
    for (int k = 0; k + 1 < kGradeCount; ++k) {
        if (v > column(k) && v <= column(k + 1))
            return gradeAt(k + 1);
    }
    // Above the top row is F however large the flow; only a column out of order keeps the
    // previous grade.
    if (v > column(kGradeCount - 1) && columnIncreases(tables, facilityClass))
        return GradeF;
    return previous;
}

int gradeDescriptionIndex(FacilityClass facilityClass, LosGrade grade)
{
    // Both walkway classes divide to 0 and share entries 0 to 5; stairs take 6 to 11, so grade C
    // on stairs is 6 + 2 = 8. The grade must already be in range.
    return (facilityClass / 2) * 6 + grade;
}

std::string gradeLetter(LosGrade grade)
{
    if (grade < 0 || grade >= kGradeCount)
        return {};
    return std::string(1, static_cast<char>('A' + grade));
}

const std::string &gradeDescription(int index)
{
    if (index < 0 || index >= kDescriptionCount)
        index = kDescriptionCount - 1;
    // Looked up once per language: every graded case asks for one.
    using Descriptions = std::array<const std::string *, kDescriptionCount>;
    // Holding addresses relies on text() returning references that stay valid until the program
    // ends.
    static const std::array<Descriptions, 2> descriptions = [] {
        std::array<Descriptions, 2> d {};
        for (const Language l : { Language::Chinese, Language::English })
            for (int i = 0; i < kDescriptionCount; ++i)
                d[l == Language::English][static_cast<std::size_t>(i)] = &text("Levels.description." + std::to_string(i), l);
        return d;
    }();
    return *descriptions[isEnglish()][static_cast<std::size_t>(index)];
}

const std::string &gradeHint(LosGrade grade)
{
    static const std::string none;
    if (grade < 0 || grade >= kGradeCount)
        return none;
    return text("Levels.grade." + std::to_string(grade) + ".hint");
}

std::array<std::string, kGradeCount> losRangeTexts(const LevelTables &tables, FacilityClass facilityClass)
{
    if (!validClass(facilityClass))
        return initialRangeTexts();
    const auto g = [&](int k, int digits) { return formatG(tables.rows[k][facilityClass], digits); };
    std::array<std::string, kGradeCount> texts;
    texts[0] = "  0＜V≦" + g(0, 3);
    for (int k = 1; k < kGradeCount - 1; ++k)
        texts[k] = g(k - 1, 3) + "＜V≦" + g(k, 3);
    // F is open upwards, so its text shows the E boundary; the last row's own number appears in no
    // text.
    texts[kGradeCount - 1] = g(kGradeCount - 2, 2) + "＜V  ";
    return texts;
}

const std::array<std::string, kGradeCount> &initialRangeTexts()
{
    static const std::array<std::string, kGradeCount> texts = {
        "  0＜V≦22",
        "22＜V≦29",
        "29＜V≦48",
        "48＜V≦59",
        "59＜V≦72",
        "72＜V        ",
    };
    return texts;
}

} // namespace ped
