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
    if (token.front() == '+')
        token.remove_prefix(1);
    float value = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
    if (ec != std::errc {} || ptr != token.data() + token.size())
        return std::nullopt;
    return value;
}

bool columnIncreases(const LevelTables &tables, FacilityClass facilityClass)
{
    for (int k = 0; k + 1 < kGradeCount; ++k) {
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
        load.tables.rows[n / kClassCount][n % kClassCount] = *value;
        pos = end;
    }

    if (load.numbersRead < kGradeCount * kClassCount) {
        load.status = LevelTablesStatus::Incomplete;
        return load;
    }
    load.status = LevelTablesStatus::Ok;
    for (int c = 0; c < kClassCount; ++c) {
        if (!columnIncreases(load.tables, c))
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
        return 0;
    for (int k = 0; k + 1 < kGradeCount; ++k) {
        if (v > column(k) && v <= column(k + 1))
            return k + 1;
    }
    // Above the top row is F however large the flow; only a column out of order keeps the
    // previous grade.
    if (v > column(kGradeCount - 1) && columnIncreases(tables, facilityClass))
        return kGradeCount - 1;
    return previous;
}

int gradeDescriptionIndex(FacilityClass facilityClass, LosGrade grade)
{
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
    static const std::string descriptions[kDescriptionCount] = {
        "A：可自由地選擇步行速率，可穿越慢行的人，且不會產生衝突，可任意改變方向。",
        "B：尚可選擇自由的步行速率，穿越時會產生輕微的衝突，可以超越前方的行人但會產生干擾。",
        "C：選擇自由的步行速率的能力受到限制，穿越時有較高的衝突可能性，略有可能超越前方行人。",
        "D：正常的步行速率受到限制，穿越或超越他人的可能性低，改變方向困難。",
        "E：行人接著前方的人群移動，步行速率受限於他人，穿越或超越他人的行動很困難，無法避免與他人產生衝突。",
        "F：行人的步行狀態為拖著腳走，穿越或超越他人的行動很不可能，與他人產生身體的接觸，反向行走很不可能。",
        "A：可自由的選擇上下階梯的速率，可超越他人，可反向行走。",
        "B：尚可自由的選擇上下階梯的速率，超越慢行的人有一點點困難；反向行走會產生輕微的衝突。",
        "C：上下階梯的速率受限制於他人，不易超越他人，反向行走會產生衝突，但不嚴重。",
        "D：上下階梯的速率受到限制，不可穿越他人，反向行走會有一些衝突發生。",
        "E：無法達到正常的上下階梯速率，且行人行走有停止的現象產生，反向行走會產生嚴重的衝突。",
        "F：行人的行走幾乎快停止，有很多的停止現象發生，只能隨著前方的行人慢慢的移動，無法反向行走。",
        "\u3000",
    };
    if (index < 0 || index >= kDescriptionCount)
        return descriptions[kDescriptionCount - 1];
    return descriptions[index];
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
