#pragma once
// Level-of-service thresholds, grades, descriptions and the reference-table texts.

#include <array>
#include <string>
#include <string_view>

namespace ped {

// Grades and classes index the threshold table's rows and columns, so they stand for their
// numbers wherever a number is wanted; a number becomes one only where it is read from outside
// (a project file, a table, a list's row) and has been checked to be in range.
enum LosGrade : int { GradeA, GradeB, GradeC, GradeD, GradeE, GradeF };
enum FacilityClass : int { CommercialWalkway, CommuterWalkway, Stairs };

constexpr int kGradeCount = 6;
constexpr int kClassCount = 3;

inline constexpr std::array<LosGrade, kGradeCount> kGrades { GradeA, GradeB, GradeC, GradeD, GradeE, GradeF };
inline constexpr std::array<FacilityClass, kClassCount> kClasses { CommercialWalkway, CommuterWalkway, Stairs };

// The grade and the class of a number already checked to be in range.
constexpr LosGrade gradeAt(int k)
{
    return static_cast<LosGrade>(k);
}
constexpr FacilityClass classAt(int c)
{
    return static_cast<FacilityClass>(c);
}

struct LevelTables {
    // rows[k][c]: upper flow-per-metre boundary of grade k for facility class c.
    std::array<std::array<float, kClassCount>, kGradeCount> rows {};
};

enum class LevelTablesStatus {
    Ok,
    Missing, // no path recorded, or the file cannot be read (`error` says why)
    Incomplete, // fewer than eighteen numbers before the end or a failing token
    NotIncreasing, // all eighteen read, but a column does not increase
};

struct LevelTablesLoad {
    LevelTables tables;
    LevelTablesStatus status = LevelTablesStatus::Missing;
    int numbersRead = 0;
    std::string error; // Missing: why the file could not be read (empty when no path was given)
    bool usable() const { return status == LevelTablesStatus::Ok || status == LevelTablesStatus::NotIncreasing; }
};

// Reads the threshold file: a regular file of at most 1 MiB (the delivered one holds 18 numbers).
LevelTablesLoad loadLevelTables(const std::string &path);
LevelTablesLoad parseLevelTables(std::string_view content);

// Grade of flow per metre v; v above the top row grades F; a column that does not increase,
// where no row matches, keeps `previous`.
LosGrade gradeForFlow(const LevelTables &tables, FacilityClass facilityClass, float v, LosGrade previous);
int gradeDescriptionIndex(FacilityClass facilityClass, LosGrade grade);
std::string gradeLetter(LosGrade grade);

constexpr int kDescriptionCount = 13; // twelve descriptions and a full-width blank
// The description in the current language; an index out of range gives the blank entry.
const std::string &gradeDescription(int index);

// Hint of a grade letter in the reference table, in the current language (empty where the
// build shows none).
const std::string &gradeHint(LosGrade grade);

std::array<std::string, kGradeCount> losRangeTexts(const LevelTables &tables, FacilityClass facilityClass);
const std::array<std::string, kGradeCount> &initialRangeTexts();

} // namespace ped
