#pragma once
// Published level-of-service standards beside the program's own table: reading them from their
// data files, and grading one case under each of them.
//
// A standard is a table of grade bounds A-E in the units its source prints (p/min/ft or p/min/m
// for flow per unit width, ft²/p or m²/p for space per person), with the measure that determines
// its grade. Bounds are stored as read, never rounded; a comparison with a value in other units
// converts the bound into the value's units (1 ft = 0.3048 m exactly), never the value.
//
// Flow bounds are upper bounds: a flow v has the first grade whose bound is >= v ("<= 5" means
// 5 is A). Space bounds are lower bounds: a space s has the first grade whose bound is < s
// ("> 60" means 60 is B). Beyond E is F.

#include "core/levels.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// ---------------------------------------------------------------- units and measures

enum class Measure {
    Flow, // flow per unit width (people per minute per unit of width)
    Space, // average space per person
};

enum class Unit {
    PerMinPerMetre, // "p/min/m"
    PerMinPerFoot, // "p/min/ft"
    SquareMetresPerPerson, // "m2/p"
    SquareFeetPerPerson, // "ft2/p"
    MetresPerMinute, // "m/min" (walking speed)
    FeetPerMinute, // "ft/min"
};

// The unit's name as the data files and pedestrian-calc write it (ASCII: "p/min/ft", "ft2/p").
std::string_view unitName(Unit unit);
// The unit's name for people to read ("ft²/p").
std::string_view unitDisplayName(Unit unit);
std::optional<Unit> parseUnit(std::string_view name);
// The measure a unit is of; walking speeds are of none.
std::optional<Measure> measureOf(Unit unit);
// The metric unit of the same kind (p/min/m, m²/p, m/min); metric units map to themselves.
Unit metricUnit(Unit unit);
// The US customary unit of the same kind (p/min/ft, ft²/p, ft/min).
Unit customaryUnit(Unit unit);

struct Quantity {
    double value = 0;
    Unit unit = Unit::PerMinPerMetre;
};

// `q` expressed in `unit` (same kind of unit required; otherwise `q` is returned unchanged).
Quantity convert(Quantity q, Unit unit);

// ---------------------------------------------------------------- standards

enum class Facility { Walkway, Stairway };
// Classes 0 and 1 are walkways, class 2 stairs.
Facility facilityOf(FacilityClass facilityClass);

constexpr int kBoundCount = 5; // grades A-E; F is beyond E

struct Bound {
    double value = 0; // as the source prints it, in the column's unit
    std::string text; // the number as written in the file ("0.5")
};

// One column of a standard's table: the bounds of grades A-E of one measure, in one unit.
struct BoundColumn {
    Measure measure = Measure::Flow;
    Unit unit = Unit::PerMinPerMetre;
    std::array<Bound, kBoundCount> bounds {};
};

// A standard's table for one facility: the determining column and, where the source prints
// it, the related column of the other measure (shown, never graded by).
struct StandardTable {
    std::optional<BoundColumn> flow;
    std::optional<BoundColumn> space;
};

struct Standard {
    std::string name; // command-line name and key: "hcm-walkway" (lower case, digits, '-')
    std::string label; // short label naming the source, the same in both builds: "HCM walkway"
    std::string titleZh; // full name, Chinese
    std::string titleEn; // full name, English
    std::string citation; // full citation of the source
    Measure measure = Measure::Flow; // the determining measure
    // Per facility class: the table that applies, or none where the standard does not apply.
    std::array<std::optional<StandardTable>, kClassCount> tables {};
    // The walking speed that turns flow into space (space = speed / flow): the source's default,
    // required where the measure is space, optional elsewhere.
    std::optional<Quantity> speed;
    std::vector<std::string> notes; // platoons, cross flow, slope limits ...
    int order = 100; // place in the list among its folder's files (then by file name)
    std::string path; // the file it was read from (the threshold file for the program's own)
    bool builtIn = false; // true for the program's own table (name "program")

    // The table for the class, or null when the standard does not apply to that facility.
    const StandardTable *tableFor(FacilityClass facilityClass) const;
    // The title in the current language.
    const std::string &title() const;
};

// The program's own table as a standard named "program": flow per metre, one column per
// facility class, grades A-E from the threshold file's rows (row F is the planning flow
// standard of grade F, not a bound). `path` is the threshold file in use.
Standard programStandard(const LevelTables &tables, const std::string &path);

// ---------------------------------------------------------------- reading standard files

// A standard file is UTF-8 text, one "key = value" per line; blank lines and lines starting
// with '#' are ignored. Keys:
//   name, label, title.zh, title.en, citation   (required; citation may repeat, lines join)
//   facilities = walkway | stairway | walkway, stairway
//   measure = flow | space                       the determining measure
//   flow = b1 b2 b3 b4 b5 UNIT                   upper flow bounds A-E, UNIT p/min/ft or p/min/m
//   space = b1 b2 b3 b4 b5 UNIT                  lower space bounds A-E, UNIT ft2/p or m2/p
//   speed = VALUE UNIT                           walking speed, ft/min or m/min
//   note = TEXT                                  may repeat
//   order = N                                    place in the list (default 100), optional
// The determining measure's column is required; flow bounds must increase, space bounds
// decrease, all of them above zero; measure = space requires a speed.
struct StandardFileError {
    std::string path;
    int line = 0; // 1-based; 0 when the error is about the file as a whole
    std::string message; // in the current language
    // "path:line: message" (or "path: message")
    std::string text() const;
};

struct StandardParse {
    std::optional<Standard> standard;
    std::optional<StandardFileError> error;
};
StandardParse parseStandard(std::string_view content, const std::string &path);

struct StandardLibrary {
    std::vector<Standard> standards; // each folder's in turn, by `order`, then by file name
    std::vector<StandardFileError> errors; // files skipped, each with its line
    const Standard *find(std::string_view name) const;
};

// Reads every "*.ini" file of each folder in turn (a missing folder is no error). A bad file, or
// one whose name an earlier file already took, is skipped and named in `errors`.
StandardLibrary loadStandardLibrary(const std::vector<std::string> &folders);

// ---------------------------------------------------------------- grading

// Grade of `value` against a column: the bounds are converted into the value's unit. The value
// must be of the column's measure.
LosGrade gradeAgainst(const BoundColumn &column, Quantity value);

// The upper flow per metre (p/min/m) of grade `grade` (0-4) of the table, from the flow column
// where the standard is graded by flow, from speed / space bound where it is graded by space.
// Nullopt for grade F (no upper bound) or when the standard needs a speed it does not have.
std::optional<double> flowBoundPerMetre(
    const Standard &standard, const StandardTable &table, LosGrade grade, std::optional<Quantity> speed = {});

// One case as the standards see it. Operational: `flowPerMetre` is the program's own flow per
// metre of effective width (the value it grades), `effectiveWidth` We. Planning: `designGrade`,
// and, to grade the demand on the designed width, We = minimum width - Wl and v = Q / We.
struct CaseFlow {
    FacilityClass facilityClass = CommercialWalkway;
    double flow = 0; // Q, people per minute
    double lostWidth = 0; // Wl, metres
    std::optional<double> effectiveWidth; // We, metres; none when W - Wl <= 0 or for a plan
    std::optional<double> flowPerMetre; // v = Q / We, p/min/m
    std::optional<LosGrade> designGrade; // planning: the grade designed for
};

enum class GradingStatus {
    Graded,
    DoesNotApply, // the standard has no table for this facility (a stairway table on a walkway)
    NoFlowPerWidth, // the case has no flow per metre (no effective width): no grade
    NoSpeed, // graded by space but without a walking speed
};

struct StandardGrading {
    GradingStatus status = GradingStatus::DoesNotApply;
    LosGrade grade = GradeA;
    Measure measure = Measure::Flow;
    Quantity value; // the determining measure's value in the source's unit
    Quantity metricValue; // the same in metric
    std::optional<Quantity> speed; // the walking speed used for space
    // Flow (p/min) the case takes on top of Q before it falls to the next grade; none at F.
    std::optional<double> headroom;
    // widthFor[k]: the facility width (We + Wl, metres) at which today's flow gets grade k, for
    // each grade better than the case's; none for the grade itself and worse ones.
    std::array<std::optional<double>, kBoundCount> widthFor {};
    // Planning: the facility width (metres) this standard needs for the design grade: Q / bound
    // + Wl; none for a design grade F (any width).
    std::optional<double> minimumWidth;
    // Planning: the design grade's bound in p/min/m.
    std::optional<double> designBoundPerMetre;
};

// Grades one case under one standard. `speed` overrides the standard's walking speed.
StandardGrading gradeCase(const Standard &standard, const CaseFlow &c, std::optional<Quantity> speed = {});

} // namespace ped
