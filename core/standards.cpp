/*
 * Turns standard files into tables of grade bounds and grades cases against them, with the same
 * unit conversion serving both. loadStandardLibrary feeds each file's text to parseStandard, where
 * parseLines builds a Standard or throws a Failure that becomes an error record, so one bad file
 * does not stop the others. gradeCase picks the table for the facility class, works in metric
 * units and lets gradeAgainst walk the bounds, while flowBoundPerMetre puts flow and space bounds
 * on one scale for widths and headroom. gradeCase counts on the determining column being present,
 * which the checks at the end of parseLines and the filling in programStandard provide.
 */
#include "core/standards.h"

#include "core/files.h"
#include "core/numbers.h"
#include "core/trim.h"
#include "texts/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace ped {

// ---------------------------------------------------------------- units

namespace {

constexpr double kFoot = 0.3048; // metres, exactly

struct UnitInfo {
    Unit unit;
    std::string_view name;
    std::string_view display;
};

// One row per Unit. A new enumerator needs a row here, and also its case in isCustomary, toMetric,
// fromMetric and kindOf, whose fallbacks would otherwise treat it as a metric speed.
constexpr UnitInfo kUnits[] = {
    { Unit::PerMinPerMetre, "p/min/m", "p/min/m" },
    { Unit::PerMinPerFoot, "p/min/ft", "p/min/ft" },
    { Unit::SquareMetresPerPerson, "m2/p", "m²/p" },
    { Unit::SquareFeetPerPerson, "ft2/p", "ft²/p" },
    { Unit::MetresPerMinute, "m/min", "m/min" },
    { Unit::FeetPerMinute, "ft/min", "ft/min" },
};

const UnitInfo &info(Unit unit)
{
    for (const UnitInfo &u : kUnits)
        if (u.unit == unit)
            return u;
    // Reached only for a value without a row in kUnits; it keeps the returned reference valid.
    return kUnits[0];
}

bool isCustomary(Unit unit)
{
    return unit == Unit::PerMinPerFoot || unit == Unit::SquareFeetPerPerson || unit == Unit::FeetPerMinute;
}

// Metric value of a customary quantity of the unit's kind.
double toMetric(double value, Unit unit)
{
    switch (unit) {
    case Unit::PerMinPerFoot:
        // A rate per foot grows when stated per metre, hence the division: 5 p/min/ft is 5 /
        // 0.3048 = 16.404 p/min/m.
        return value / kFoot;
    case Unit::SquareFeetPerPerson:
        // Areas take the factor twice: 60 ft²/p is 60 x 0.09290304 = 5.574 m²/p.
        return value * (kFoot * kFoot);
    case Unit::FeetPerMinute:
        return value * kFoot;
    default:
        return value;
    }
}

double fromMetric(double value, Unit unit)
{
    // Exact mirror of toMetric, each multiplication swapped for a division; the two must be
    // changed together.
    switch (unit) {
    case Unit::PerMinPerFoot:
        return value * kFoot;
    case Unit::SquareFeetPerPerson:
        return value / (kFoot * kFoot);
    case Unit::FeetPerMinute:
        return value / kFoot;
    default:
        return value;
    }
}

enum class UnitKind { Flow, Space, Speed };

UnitKind kindOf(Unit unit)
{
    switch (unit) {
    case Unit::PerMinPerMetre:
    case Unit::PerMinPerFoot:
        return UnitKind::Flow;
    case Unit::SquareMetresPerPerson:
    case Unit::SquareFeetPerPerson:
        return UnitKind::Space;
    // Both speed units land here.
    default:
        return UnitKind::Speed;
    }
}

} // namespace

std::string_view unitName(Unit unit)
{
    return info(unit).name;
}

std::string_view unitDisplayName(Unit unit)
{
    return info(unit).display;
}

std::optional<Unit> parseUnit(std::string_view name)
{
    // Accepts the ASCII and the display spelling, so "ft2/p" and "ft²/p" both work. The match is
    // exact, including case and inner blanks.
    for (const UnitInfo &u : kUnits)
        if (u.name == name || u.display == name)
            return u.unit;
    return std::nullopt;
}

std::optional<Measure> measureOf(Unit unit)
{
    switch (kindOf(unit)) {
    case UnitKind::Flow:
        return Measure::Flow;
    case UnitKind::Space:
        return Measure::Space;
    case UnitKind::Speed:
        break;
    }
    return std::nullopt;
}

Unit metricUnit(Unit unit)
{
    switch (kindOf(unit)) {
    case UnitKind::Flow:
        return Unit::PerMinPerMetre;
    case UnitKind::Space:
        return Unit::SquareMetresPerPerson;
    case UnitKind::Speed:
        break;
    }
    return Unit::MetresPerMinute;
}

Unit customaryUnit(Unit unit)
{
    switch (kindOf(unit)) {
    case UnitKind::Flow:
        return Unit::PerMinPerFoot;
    case UnitKind::Space:
        return Unit::SquareFeetPerPerson;
    case UnitKind::Speed:
        break;
    }
    return Unit::FeetPerMinute;
}

Quantity convert(Quantity q, Unit unit)
{
    // With equal units the value comes back untouched, free of any rounding from a trip through
    // metric. With different kinds the result still carries its old unit, so a caller that cannot
    // be sure of the kind must look at the unit returned.
    if (q.unit == unit || kindOf(q.unit) != kindOf(unit))
        return q;
    // Metric is the pivot: a customary value is brought to metric first, then taken to the target
    // if that is customary. Within one kind there is just one metric and one customary unit, so at
    // most one of the two steps changes the value.
    const double metric = isCustomary(q.unit) ? toMetric(q.value, q.unit) : q.value;
    return { isCustomary(unit) ? fromMetric(metric, unit) : metric, unit };
}

// ---------------------------------------------------------------- standards

Facility facilityOf(FacilityClass facilityClass)
{
    return facilityClass == 2 ? Facility::Stairway : Facility::Walkway;
}

const StandardTable *Standard::tableFor(FacilityClass facilityClass) const
{
    // The range test comes first because the class is used as an array index.
    if (facilityClass < 0 || facilityClass >= kClassCount || !tables[facilityClass])
        return nullptr;
    // The pointer leads into this Standard, so it is valid only while the object stays where it is
    // and its tables are not replaced.
    return &*tables[facilityClass];
}

const std::string &Standard::title() const
{
    return isEnglish() ? titleEn : titleZh;
}

// Builds the same structure a parsed file gives, so gradeCase needs no special case for it. The
// label and citation are looked up once, here, in the language current at the time of the call,
// while both titles are stored and title() chooses later.
Standard programStandard(const LevelTables &levels, const std::string &path)
{
    Standard s;
    s.name = "program";
    s.label = text("Standards.program.label");
    s.titleZh = text("Standards.program.title", Language::Chinese);
    s.titleEn = text("Standards.program.title", Language::English);
    s.citation = text("Standards.program.citation");
    s.measure = Measure::Flow;
    for (int c = 0; c < kClassCount; ++c) {
        BoundColumn column;
        column.measure = Measure::Flow;
        column.unit = Unit::PerMinPerMetre;
        // Stops after the five bounds A-E, so row F of the levels never becomes a bound.
        for (int k = 0; k < kBoundCount; ++k)
            column.bounds[k] = { levels.rows[k][c], formatG(levels.rows[k][c], 7) };
        // Without a space column, a walking speed passed to gradeCase has no effect on this
        // standard.
        s.tables[c] = StandardTable { column, std::nullopt };
    }
    s.path = path;
    s.builtIn = true;
    return s;
}

// ---------------------------------------------------------------- reading

std::string StandardFileError::text() const
{
    if (line > 0)
        return path + ':' + std::to_string(line) + ": " + message;
    return path + ": " + message;
}

namespace {

// Splits at blanks, tabs and commas; a run of them counts as one separator, so "walkway, stairway"
// gives two words and "," gives none. The views point into `s`, whose text must outlive them.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ','))
            ++pos;
        std::size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != ',')
            ++end;
        if (end > pos)
            out.push_back(s.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// A positive finite number written with '.' (parsed straight to the nearest double).
std::optional<double> positiveNumber(std::string_view token)
{
    if (!parseExtended(token))
        return std::nullopt;
    // std::from_chars does not accept a leading plus sign.
    if (token.front() == '+')
        token.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up, so a number with trailing characters is refused. The finite
    // test is needed because std::from_chars also reads "inf" and "nan". Zero is refused since
    // bounds later serve as divisors.
    if (ec != std::errc {} || ptr != token.data() + token.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

bool validName(std::string_view name)
{
    if (name.empty() || name.size() > 40)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || isAsciiDigit(c) || c == '-'; });
}

struct Failure {
    int line;
    std::string message;
};

BoundColumn readColumn(std::string_view value, Measure measure, int line)
{
    const std::vector<std::string_view> w = words(value);
    // Exactly five numbers and a unit; this count is also what makes the indexing and w.back()
    // below valid.
    if (w.size() != kBoundCount + 1)
        throw Failure { line, text("Standards.error.boundCount") };
    const std::optional<Unit> unit = parseUnit(w.back());
    // A speed unit parses but has no measure, so it fails here just as a space unit in a flow
    // column does.
    if (!unit || measureOf(*unit) != measure)
        throw Failure { line, fillMessage(text("Standards.error.badUnit"), { w.back() }) };
    BoundColumn column;
    column.measure = measure;
    column.unit = *unit;
    for (int k = 0; k < kBoundCount; ++k) {
        const std::optional<double> v = positiveNumber(w[k]);
        if (!v)
            throw Failure { line, fillMessage(text("Standards.error.badNumber"), { w[k] }) };
        column.bounds[k] = { *v, std::string(w[k]) };
        if (k > 0) {
            const double before = column.bounds[k - 1].value;
            // Equal neighbours are refused too, because one grade could then never be reached:
            // with flow bounds 5 7 7, anything up to 7 is already B and nothing is left for C.
            if (measure == Measure::Flow ? !(before < *v) : !(before > *v))
                throw Failure { line,
                    text(measure == Measure::Flow ? "Standards.error.notIncreasing" : "Standards.error.notDecreasing") };
        }
    }
    return column;
}

// Reads line by line and throws at the first error, then checks the conditions that span several
// keys. Those must wait until the end because keys may come in any order; `flow` may stand before
// `measure`, for instance.
Standard parseLines(std::string_view content)
{
    Standard s;
    std::set<std::string, std::less<>> seen;
    std::optional<BoundColumn> flow, space;
    bool walkway = false, stairway = false, facilitiesGiven = false, measureGiven = false;
    int line = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        // A last line without a newline is read like the others.
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view raw = trimBlanks(content.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match the file.
        ++line;
        if (raw.empty() || raw.front() == '#')
            continue;
        // Splits at the first '=', so a citation or note may contain further ones.
        const std::size_t eq = raw.find('=');
        if (eq == std::string_view::npos)
            throw Failure { line, text("Standards.error.syntax") };
        const std::string_view key = trimBlanks(raw.substr(0, eq));
        const std::string_view value = trimBlanks(raw.substr(eq + 1));
        const bool repeats = key == "citation" || key == "note";
        // insert().second is false when the key was there before, which is how a duplicate is
        // detected.
        if (!repeats && !seen.insert(std::string(key)).second)
            throw Failure { line, fillMessage(text("Standards.error.duplicateKey"), { key }) };
        // Records `citation` and `note`, which the test above skips; without it the required-key
        // check would report `citation` as missing. For other keys it changes nothing.
        seen.insert(std::string(key));
        if (value.empty())
            throw Failure { line, fillMessage(text("Standards.error.emptyValue"), { key }) };
        if (key == "name") {
            if (!validName(value))
                throw Failure { line, fillMessage(text("Standards.error.badName"), { value }) };
            // "program" is the name programStandard uses for its own table, and names serve as
            // lookup keys.
            if (value == "program" || value == "all")
                throw Failure { line, fillMessage(text("Standards.error.reservedName"), { value }) };
            s.name = value;
        } else if (key == "label") {
            s.label = value;
        } else if (key == "title.zh") {
            s.titleZh = value;
        } else if (key == "title.en") {
            s.titleEn = value;
        } else if (key == "citation") {
            // Repeated lines are joined by a single blank, in file order.
            if (!s.citation.empty())
                s.citation += ' ';
            s.citation += value;
        } else if (key == "order") {
            int order = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), order);
            // The whole value must be digits that fit an int: "5.5" leaves characters over, "+5"
            // is not read at all, and a negative number is refused separately.
            if (ec != std::errc {} || ptr != value.data() + value.size() || order < 0)
                throw Failure { line, fillMessage(text("Standards.error.badOrder"), { value }) };
            s.order = order;
        } else if (key == "note") {
            s.notes.emplace_back(value);
        } else if (key == "facilities") {
            facilitiesGiven = true;
            for (std::string_view f : words(value)) {
                if (f == "walkway")
                    walkway = true;
                else if (f == "stairway")
                    stairway = true;
                else
                    throw Failure { line, fillMessage(text("Standards.error.badFacility"), { f }) };
            }
        } else if (key == "measure") {
            measureGiven = true;
            if (value == "flow")
                s.measure = Measure::Flow;
            else if (value == "space")
                s.measure = Measure::Space;
            else
                throw Failure { line, fillMessage(text("Standards.error.badMeasure"), { value }) };
        } else if (key == "flow") {
            flow = readColumn(value, Measure::Flow, line);
        } else if (key == "space") {
            space = readColumn(value, Measure::Space, line);
        } else if (key == "speed") {
            const std::vector<std::string_view> w = words(value);
            // The word count is tested before w[0] is touched, and a wrong count ends in the same
            // message as a bad number or unit.
            const std::optional<double> v = w.size() == 2 ? positiveNumber(w[0]) : std::nullopt;
            const std::optional<Unit> unit = w.size() == 2 ? parseUnit(w[1]) : std::nullopt;
            if (!v || !unit || kindOf(*unit) != UnitKind::Speed)
                throw Failure { line, fillMessage(text("Standards.error.badSpeed"), { value }) };
            s.speed = Quantity { *v, *unit };
        } else {
            throw Failure { line, fillMessage(text("Standards.error.unknownKey"), { key }) };
        }
    }
    // Only the first missing key is reported, in this list's order. Since empty values were
    // refused above, a key found in `seen` had some text.
    for (const char *key : { "name", "label", "title.zh", "title.en", "citation", "facilities", "measure" })
        if (!seen.contains(std::string_view(key)))
            throw Failure { 0, fillMessage(text("Standards.error.missingKey"), { key }) };
    // A value made of commas alone passes the required-key loop but yields no words, so neither
    // flag is set; it is reported here as missing.
    if (!facilitiesGiven || (!walkway && !stairway))
        throw Failure { 0, fillMessage(text("Standards.error.missingKey"), { "facilities" }) };
    if (!measureGiven)
        throw Failure { 0, fillMessage(text("Standards.error.missingKey"), { "measure" }) };
    // gradeCase dereferences this column without a test of its own, so a standard must not leave
    // here without it. The other measure's column stays optional.
    if (s.measure == Measure::Flow ? !flow : !space)
        throw Failure { 0, fillMessage(text("Standards.error.missingKey"), { s.measure == Measure::Flow ? "flow" : "space" }) };
    if (s.measure == Measure::Space && !s.speed)
        throw Failure { 0, text("Standards.error.needsSpeed") };
    // Every class the file applies to gets its own copy of the same table; the classes not named
    // stay empty, and tableFor returns null for them.
    const StandardTable table { flow, space };
    if (walkway)
        s.tables[0] = s.tables[1] = table;
    if (stairway)
        s.tables[2] = table;
    return s;
}

} // namespace

StandardParse parseStandard(std::string_view content, const std::string &path)
{
    StandardParse result;
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first line and spoil
    // its key.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    // Exactly one of `standard` and `error` is set on return. Only Failure is caught; other
    // exceptions, such as a failed allocation, pass through.
    try {
        Standard s = parseLines(content);
        s.path = path;
        result.standard = std::move(s);
    } catch (const Failure &f) {
        result.error = StandardFileError { path, f.line, f.message };
    }
    return result;
}

// The pointer leads into the vector and is lost when `standards` grows or is sorted.
const Standard *StandardLibrary::find(std::string_view name) const
{
    for (const Standard &s : standards)
        if (s.name == name)
            return &s;
    return nullptr;
}

StandardLibrary loadStandardLibrary(const std::vector<std::string> &folders)
{
    constexpr std::size_t kMaxBytes = 64 * 1024;
    StandardLibrary library;
    for (const std::string &folder : folders) {
        if (folder.empty())
            continue;
        std::error_code ec;
        std::vector<std::string> files;
        // A folder that cannot be opened sets `ec` and the loop does not run. An error midway ends
        // the listing, and the files found so far are still read. Subfolders are not entered.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path &p = it->path();
            if (p.extension() == ".ini")
                files.push_back(p.string());
        }
        // Directory iteration has no guaranteed order; sorting makes both the list and the winner
        // among duplicate names repeatable.
        std::sort(files.begin(), files.end());
        // Marks where this folder's standards begin, so that the sort below leaves those of
        // earlier folders in place.
        const std::size_t first = library.standards.size();
        for (const std::string &path : files) {
            const FileContents file = readWholeFile(path, kMaxBytes);
            if (!file.bytes) {
                library.errors.push_back({ path, 0, file.error });
                continue;
            }
            StandardParse parsed = parseStandard(*file.bytes, path);
            if (parsed.error) {
                library.errors.push_back(*parsed.error);
                continue;
            }
            // The first file read wins, whatever its `order`: an earlier folder beats a later one,
            // and within a folder the earlier path does. The lookup comes before the push_back,
            // which could invalidate the pointer.
            if (const Standard *earlier = library.find(parsed.standard->name)) {
                library.errors.push_back(
                    { path, 0, fillMessage(text("Standards.error.duplicateName"), { parsed.standard->name, earlier->path }) });
                continue;
            }
            library.standards.push_back(std::move(*parsed.standard));
        }
        // Stable, so that files with the same `order` keep the path order set above.
        std::stable_sort(library.standards.begin() + static_cast<std::ptrdiff_t>(first), library.standards.end(),
            [](const Standard &a, const Standard &b) { return a.order < b.order; });
    }
    return library;
}

// ---------------------------------------------------------------- grading

LosGrade gradeAgainst(const BoundColumn &column, Quantity value)
{
    // Bounds run from the best grade to the worst, so the first one that holds gives the grade.
    // For a value in p/min/m, a bound of 5 p/min/ft is compared as 16.404.
    for (int k = 0; k < kBoundCount; ++k) {
        const double bound = convert({ column.bounds[k].value, column.unit }, value.unit).value;
        if (column.measure == Measure::Flow ? value.value <= bound : value.value > bound)
            return gradeAt(k);
    }
    return GradeF;
}

namespace {

std::optional<Quantity> speedOf(const Standard &standard, std::optional<Quantity> speed)
{
    // A speed given by the caller takes precedence over the standard's own.
    return speed ? speed : standard.speed;
}

} // namespace

std::optional<double> flowBoundPerMetre(
    const Standard &standard, const StandardTable &table, LosGrade grade, std::optional<Quantity> speed)
{
    // Refuses grade F and also keeps `grade` a valid index into the bounds.
    if (grade < 0 || grade >= kBoundCount)
        return std::nullopt;
    if (standard.measure == Measure::Flow) {
        if (!table.flow)
            return std::nullopt;
        return convert({ table.flow->bounds[grade].value, table.flow->unit }, Unit::PerMinPerMetre).value;
    }
    const std::optional<Quantity> s = speedOf(standard, speed);
    if (!s || !table.space)
        return std::nullopt;
    const double metresPerMinute = convert(*s, Unit::MetresPerMinute).value;
    const double space = convert({ table.space->bounds[grade].value, table.space->unit }, Unit::SquareMetresPerPerson).value;
    // Turns a lower space bound into an upper flow bound: at 75 m/min, 5 m²/p gives 75 / 5 = 15
    // p/min/m. Parsed bounds are above zero, so the division is defined.
    return metresPerMinute / space;
}

// Fills the result step by step and returns early with a status, so fields set before that point
// stay usable even when no grade is given.
StandardGrading gradeCase(const Standard &standard, const CaseFlow &c, std::optional<Quantity> speed)
{
    StandardGrading g;
    g.measure = standard.measure;
    const StandardTable *table = standard.tableFor(c.facilityClass);
    if (!table) {
        g.status = GradingStatus::DoesNotApply;
        return g;
    }
    // A standard graded by flow reports a speed only when the caller passed one and the table has
    // a space column to relate it to.
    if (standard.measure == Measure::Space || (speed && table->space))
        g.speed = speedOf(standard, speed);
    if (standard.measure == Measure::Space && !g.speed) {
        g.status = GradingStatus::NoSpeed;
        return g;
    }
    // Comes before the test for flow per metre so that a plan without an effective width still
    // gets its minimum width. With Q = 60, a bound of 15 and Wl = 0.5 that is 60 / 15 + 0.5 = 4.5
    // m.
    if (c.designGrade) {
        if (const auto bound = flowBoundPerMetre(standard, *table, *c.designGrade, speed)) {
            g.designBoundPerMetre = bound;
            g.minimumWidth = c.flow / *bound + c.lostWidth;
        }
    }
    if (!c.flowPerMetre || !c.effectiveWidth) {
        g.status = GradingStatus::NoFlowPerWidth;
        return g;
    }
    const double v = *c.flowPerMetre;
    const BoundColumn &column = standard.measure == Measure::Flow ? *table->flow : *table->space;
    if (standard.measure == Measure::Flow) {
        g.metricValue = { v, Unit::PerMinPerMetre };
    } else {
        // Space per person = speed / flow per unit width; no flow is unlimited space.
        const double metresPerMinute = convert(*g.speed, Unit::MetresPerMinute).value;
        // Infinity exceeds every finite bound, so a case without flow is graded A.
        const double space = v > 0 ? metresPerMinute / v : std::numeric_limits<double>::infinity();
        g.metricValue = { space, Unit::SquareMetresPerPerson };
    }
    g.value = convert(g.metricValue, column.unit);
    // Grades the metric value rather than g.value, so the value compared has not been through a
    // conversion to the column's unit.
    g.grade = gradeAgainst(column, g.metricValue);
    g.status = GradingStatus::Graded;
    // The bound times We is the largest flow the grade allows: 15 x 4 = 60 p/min, so Q = 50 leaves
    // 10. The max keeps a value right on the bound from showing a tiny negative remainder through
    // rounding.
    if (const auto bound = flowBoundPerMetre(standard, *table, g.grade, speed))
        g.headroom = std::max(0.0, *bound * *c.effectiveWidth - c.flow);
    // Runs over the better grades only: none for A, all five for F. The second condition keeps `k`
    // within widthFor.
    for (int k = 0; k < g.grade && k < kBoundCount; ++k)
        if (const auto bound = flowBoundPerMetre(standard, *table, gradeAt(k), speed))
            g.widthFor[k] = c.flow / *bound + c.lostWidth;
    return g;
}

} // namespace ped
