// The threshold file on any bytes: eighteen numbers or a clear status, and every table read grades
// and shows its ranges without fault.

#include "fuzz.h"

#include "core/levels.h"

#include <cmath>
#include <cstdint>

using namespace ped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const LevelTablesLoad load = parseLevelTables(pedfuzz::bytesOf(data, size));
    FUZZ_CHECK(load.numbersRead >= 0 && load.numbersRead <= kGradeCount * kClassCount);
    // An unusable load must be explained by too few numbers, and returning here keeps incomplete
    // tables away from the grading below.
    if (!load.usable()) {
        FUZZ_CHECK(load.status == LevelTablesStatus::Incomplete);
        FUZZ_CHECK(load.numbersRead < kGradeCount * kClassCount);
        return 0;
    }
    FUZZ_CHECK(load.numbersRead == kGradeCount * kClassCount);
    for (const auto &row : load.tables.rows)
        for (float value : row)
            FUZZ_CHECK(std::isfinite(value));
    for (const FacilityClass c : kClasses) {
        for (const std::string &range : losRangeTexts(load.tables, c))
            FUZZ_CHECK(!range.empty());
        for (const LosGrade k : kGrades) {
            const float v = load.tables.rows[k][c];
            // Grades change at the thresholds, so each is tried exactly, at the nearest float on
            // either side, negated, and at zero. For 22 that means 22 and its two neighbouring
            // floats, where a wrong comparison would show.
            for (float flow : { v, std::nextafter(v, 0.0f), std::nextafter(v, 1e30f), -v, 0.0f }) {
                const LosGrade grade = gradeForFlow(load.tables, c, flow, GradeD);
                // The range check comes first because the grade is then passed on to look up its
                // letter.
                FUZZ_CHECK(grade >= 0 && grade < kGradeCount);
                FUZZ_CHECK(!gradeLetter(grade).empty());
            }
        }
    }
    return 0;
}
