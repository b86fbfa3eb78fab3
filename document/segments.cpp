#include "document/segments.h"

#include "core/numbers.h"
#include "core/trim.h"
#include "core/counts.h"
#include "document/cp950.h"
#include "document/project.h"
#include "texts/texts.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace ped {

namespace {

// A value as it is compared: blanks around it dropped, ASCII letters in lower case, full-width
// brackets as ASCII ones. Class names are compared so, their brackets kept: "水平步道(商業區)".
std::string normalValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (value.substr(i).starts_with("（")) {
            out += '(';
            i += 2;
        } else if (value.substr(i).starts_with("）")) {
            out += ')';
            i += 2;
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return std::string(trimBlanks(out));
}

// A name as it is compared: as a value, with a unit in brackets at its end dropped
// ("width (m)", "寬度（公尺）") and blanks and "-" as "_".
std::string normalName(std::string_view name)
{
    std::string result = normalValue(name);
    if (result.ends_with(')')) {
        if (const std::size_t open = result.rfind('('); open != std::string::npos && open > 0)
            result = std::string(trimBlanks(std::string_view(result).substr(0, open)));
    }
    for (char &c : result)
        if (c == ' ' || c == '-')
            c = '_';
    return result;
}

struct NameTables {
    std::unordered_map<std::string, SegmentField> fields;
    std::unordered_map<std::string, std::pair<int, int>> obstacles; // category, entry
    std::unordered_map<std::string, FacilityClass> classes;
};

const NameTables &nameTables()
{
    static const NameTables tables = [] {
        NameTables t;
        for (const SegmentFieldName &f : segmentFieldNames()) {
            t.fields.emplace(normalName(f.name), f.field);
            for (std::string_view alias : f.aliases)
                t.fields.emplace(normalName(alias), f.field);
        }
        // The catalogue's default obstacles of both languages; the placeholders of the last
        // category have no name of their own.
        for (const Language language : { Language::Chinese, Language::English }) {
            for (int category = 0; category < kCategoryCount - 1; ++category) {
                for (int entry = 1;; ++entry) {
                    const std::string key
                        = "Obstacle.default." + std::to_string(category) + "." + std::to_string(entry);
                    if (!hasText(key))
                        break;
                    t.obstacles.emplace(normalName(text(key, language)), std::pair { category, entry - 1 });
                }
            }
            for (int c = 0; c < kClassCount; ++c)
                t.classes.emplace(normalValue(text("Win.cbo_class." + std::to_string(c), language)), classAt(c));
        }
        const std::pair<const char *, FacilityClass> classNames[]
            = { { "0", CommercialWalkway }, { "1", CommuterWalkway }, { "2", Stairs },
                  { "commercial", CommercialWalkway }, { "commuter", CommuterWalkway }, { "stairs", Stairs },
                  { "stair", Stairs }, { "商業區", CommercialWalkway }, { "通勤區", CommuterWalkway } };
        for (const auto &[name, c] : classNames)
            t.classes.emplace(name, c);
        return t;
    }();
    return tables;
}

const OperationalCase &freshCase()
{
    static const OperationalCase fresh;
    return fresh;
}

// The inputs and results of a fresh case, put back where a row that could not be graded would
// otherwise keep another row's values.
void freshInputs(OperationalCase &c)
{
    const OperationalCase &fresh = freshCase();
    c.flow = fresh.flow;
    c.length = fresh.length;
    c.width = fresh.width;
    static_cast<ObstacleCatalogue &>(c) = fresh;
}
void freshResults(OperationalCase &c)
{
    const OperationalCase &fresh = freshCase();
    c.effWidth = fresh.effWidth;
    c.density = fresh.density;
    c.flowPerWidth = fresh.flowPerWidth;
    c.losLetter = fresh.losLetter;
    c.losText = fresh.losText;
}

bool isFreshCatalogue(const ObstacleCatalogue &c)
{
    const ObstacleCatalogue &fresh = freshCase();
    return c.noObstacles == fresh.noObstacles && c.categoryTotals == fresh.categoryTotals
        && std::all_of(c.obstacles.begin(), c.obstacles.end(), [](const auto &entries) { return entries.empty(); });
}

const std::vector<std::string> kResultNames
    = { "flow_used", "eff_width", "flow_per_width", "density", "los", "los_desc_index" };

} // namespace

const std::array<SegmentFieldName, kSegmentFieldCount> &segmentFieldNames()
{
    static const std::array<SegmentFieldName, kSegmentFieldCount> names { {
        { SegmentField::Id, "id", { "編號", "路段編號" } },
        { SegmentField::Class, "class", { "設施種類", "種類", "類別" } },
        { SegmentField::Length, "length", { "設施長度", "長度" } },
        { SegmentField::Width, "width", { "設施寬度", "寬度" } },
        { SegmentField::LostWidth, "lost_width", { "損失寬度", "估計損失寬度" } },
        { SegmentField::Flow, "flow", { "流率", "平均行人流率", "行人流率" } },
        { SegmentField::Hourly, "hourly", { "小時流量", "小時人數" } },
        { SegmentField::Phf, "phf", { "尖峰小時係數" } },
        { SegmentField::Count15, "count15", { "十五分鐘流量", "15分鐘流量", "十五分鐘人數", "15分鐘人數" } },
    } };
    return names;
}

bool isSegmentResultName(std::string_view name)
{
    const std::string n = normalName(name);
    return std::find(kResultNames.begin(), kResultNames.end(), n) != kResultNames.end() || n == "error"
        || n == "los_colour" || n.starts_with("grade_");
}

SegmentColumns mapSegmentColumns(const std::vector<std::string> &names)
{
    const NameTables &tables = nameTables();
    SegmentColumns columns;
    columns.column.fill(-1);
    columns.carried.assign(names.size(), true);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = normalName(names[i]);
        const int col = static_cast<int>(i);
        if (isSegmentResultName(names[i])) {
            columns.carried[i] = false;
        } else if (const auto f = tables.fields.find(n); f != tables.fields.end()) {
            int &slot = columns.column[static_cast<int>(f->second)];
            if (slot >= 0 && columns.error.empty())
                columns.error = fillMessage(text("Segments.header.duplicate"),
                    { segmentFieldNames()[static_cast<int>(f->second)].name, names[slot], names[i] });
            else
                slot = col;
        } else if (const auto o = tables.obstacles.find(n); o != tables.obstacles.end()) {
            const auto same = std::find_if(columns.obstacles.begin(), columns.obstacles.end(),
                [&](const auto &c) { return c.category == o->second.first && c.entry == o->second.second; });
            if (same != columns.obstacles.end() && columns.error.empty())
                columns.error = fillMessage(text("Segments.header.duplicate"), { names[i], names[same->column], names[i] });
            else
                columns.obstacles.push_back({ col, o->second.first, o->second.second });
        }
    }
    return columns;
}

std::string missingSegmentColumns(const SegmentColumns &columns)
{
    std::vector<std::string> missing;
    const auto need = [&](SegmentField f) {
        if (columns.at(f) < 0) {
            const SegmentFieldName &n = segmentFieldNames()[static_cast<int>(f)];
            std::string names(n.name);
            for (std::string_view alias : n.aliases)
                names += ", " + std::string(alias);
            missing.push_back(names);
        }
    };
    need(SegmentField::Class);
    need(SegmentField::Length);
    need(SegmentField::Width);
    if (columns.at(SegmentField::Flow) < 0 && columns.at(SegmentField::Hourly) < 0
        && columns.at(SegmentField::Count15) < 0)
        missing.push_back("flow, hourly, count15");
    if (missing.empty())
        return {};
    std::string list;
    for (const std::string &m : missing)
        list += (list.empty() ? "" : "; ") + m;
    return fillMessage(text("Segments.header.missing"), { list });
}

GradedSegment gradeSegment(
    const SegmentValues &values, const SegmentColumns &columns, const LevelTables &tables, bool decimalComma)
{
    GradedSegment s;
    gradeSegmentInto(values, columns, tables, decimalComma, s);
    return s;
}

void gradeSegmentInto(const SegmentValues &values, const SegmentColumns &columns, const LevelTables &tables,
    bool decimalComma, GradedSegment &s)
{
    // A long table grades every row into the same segment, reusing its storage. Each path below
    // leaves it as a fresh segment graded alone would be: the title and the basic data, which
    // grading never writes, are put back only when they differ; the rest is written over or put
    // back where a path does not write it.
    s.id.clear();
    s.error.clear();
    s.usesObstacles = false;
    if (!s.project.title.empty() || !(s.project.basic == freshCase().basic))
        s.project = freshCase();
    s.project.facilityClass = freshCase().facilityClass;
    s.project.losIndex = freshCase().losIndex;
    s.project.losDescIndex = freshCase().losDescIndex;

    const auto cell = [&](int column) -> std::string_view {
        if (column < 0 || static_cast<std::size_t>(column) >= values.cells.size())
            return {};
        return trimBlanks(values.cells[static_cast<std::size_t>(column)]);
    };
    const auto nameOf = [&](SegmentField f) -> std::string {
        const int column = columns.at(f);
        if (column >= 0 && static_cast<std::size_t>(column) < values.names.size())
            return values.names[static_cast<std::size_t>(column)];
        return std::string(segmentFieldNames()[static_cast<int>(f)].name);
    };
    const auto problem = [&](const std::string &field, const std::string &what) {
        if (!s.error.empty())
            s.error += "; ";
        s.error += field + ": " + what;
    };
    enum class Range { AtLeastZero, AboveZero };
    // A number: `textValue` takes it as the project stores it and `value` its value, which stays
    // empty after saying what is wrong. (The value is handed on as the number it is: a copy of a
    // whole optional extended value just after it was stored makes the processor wait.)
    const auto number = [&](std::string_view raw, SegmentField field, Range range, std::string &textValue,
                            std::optional<long double> &value) {
        value.reset();
        textValue.assign(raw);
        if (decimalComma && textValue.find('.') == std::string::npos)
            std::replace(textValue.begin(), textValue.end(), ',', '.');
        const std::optional<long double> read = parseExtended(textValue);
        if (!read) {
            problem(nameOf(field), fillMessage(text("Segments.value.notANumber"), { raw }));
            return;
        }
        const long double v = *read;
        if (range == Range::AboveZero && !(v > 0)) {
            problem(nameOf(field), fillMessage(text("Segments.value.notPositive"), { raw }));
            return;
        }
        if (!(v >= 0)) {
            problem(nameOf(field), fillMessage(text("Segments.value.negative"), { raw }));
            return;
        }
        value.emplace(v);
    };
    const auto required = [&](SegmentField f, Range range, std::string &textValue, std::optional<long double> &value) {
        const std::string_view raw = cell(columns.at(f));
        if (raw.empty()) {
            problem(nameOf(f), text("Segments.value.missing"));
            value.reset();
            return;
        }
        number(raw, f, range, textValue, value);
    };

    OperationalCase &c = s.project;
    s.id.assign(cell(columns.at(SegmentField::Id)));

    const std::string_view classText = cell(columns.at(SegmentField::Class));
    if (classText.empty()) {
        problem(nameOf(SegmentField::Class), text("Segments.value.missing"));
    } else if (classText.size() == 1 && classText[0] >= '0' && classText[0] < '0' + kClassCount) {
        c.facilityClass = classAt(classText[0] - '0'); // the class by its number, as most tables give it
    } else {
        const auto &classes = nameTables().classes;
        if (const auto found = classes.find(normalValue(classText)); found != classes.end())
            c.facilityClass = found->second;
        else
            problem(nameOf(SegmentField::Class), fillMessage(text("Segments.value.badClass"), { classText }));
    }
    // Each value is read once: the computation below takes the numbers with the texts, which go
    // straight to the case (a row with a problem gets a fresh case's inputs back below).
    OperationalNumbers numbers;
    required(SegmentField::Length, Range::AboveZero, c.length, numbers.length);
    required(SegmentField::Width, Range::AboveZero, c.width, numbers.width);

    // A lost width given stands, as one typed over the estimate does in the window.
    std::string lostWidthText = "0";
    numbers.lostWidth.emplace(0.0L);
    const std::string_view lostRaw = cell(columns.at(SegmentField::LostWidth));
    if (!lostRaw.empty())
        number(lostRaw, SegmentField::LostWidth, Range::AtLeastZero, lostWidthText, numbers.lostWidth);
    s.usesObstacles = !columns.obstacles.empty();

    // Obstacle counts tick the catalogue's entries; the lost width follows from them as the
    // obstacle editor derives it, unless a lost width is given.
    std::vector<std::pair<int, int>> ticked;
    for (const SegmentColumns::ObstacleColumn &o : columns.obstacles) {
        const std::string_view raw = cell(o.column);
        if (raw.empty())
            continue;
        if (!std::all_of(raw.begin(), raw.end(), isAsciiDigit)) {
            problem(values.names[static_cast<std::size_t>(o.column)], fillMessage(text("Segments.value.badCount"), { raw }));
            continue;
        }
        if (raw.find_first_not_of('0') != std::string_view::npos)
            ticked.emplace_back(o.category, o.entry);
    }

    // The flow: p/min as given, else from an hourly count and its peak hour factor, else from a
    // 15-minute count.
    const std::string_view flowRaw = cell(columns.at(SegmentField::Flow));
    const std::string_view hourlyRaw = cell(columns.at(SegmentField::Hourly));
    const std::string_view count15Raw = cell(columns.at(SegmentField::Count15));
    std::string scratch;
    // A flow from counts: its text as the flow field takes it, graded as that text reads.
    const auto flowFromCounts = [&](double flow) {
        c.flow = flowText(flow);
        numbers.flow = parseExtended(c.flow);
    };
    if (!flowRaw.empty()) {
        number(flowRaw, SegmentField::Flow, Range::AtLeastZero, c.flow, numbers.flow);
    } else if (!hourlyRaw.empty()) {
        std::optional<long double> hourly;
        number(hourlyRaw, SegmentField::Hourly, Range::AtLeastZero, scratch, hourly);
        std::optional<long double> phf = kDefaultPeakHourFactor;
        if (const std::string_view raw = cell(columns.at(SegmentField::Phf)); !raw.empty()) {
            number(raw, SegmentField::Phf, Range::AboveZero, scratch, phf);
            if (phf && (*phf < kLowestPeakHourFactor || *phf > kHighestPeakHourFactor)) {
                problem(nameOf(SegmentField::Phf), fillMessage(text("Segments.value.phfRange"), { raw }));
                phf.reset();
            }
        }
        // The counts dialog reads counts and factors as doubles: so does the flow here.
        if (hourly && phf)
            flowFromCounts(flowOfHourlyCount(double(*hourly), double(*phf)));
    } else if (!count15Raw.empty()) {
        std::optional<long double> count;
        number(count15Raw, SegmentField::Count15, Range::AtLeastZero, scratch, count);
        if (count)
            flowFromCounts(flowOfFifteenMinuteCount(double(*count)));
    } else {
        problem(nameOf(SegmentField::Flow), text("Segments.value.noFlow"));
    }

    // Counts the conversion refuses are refused above already; should one slip through, the row
    // still says that it has no flow rather than grade without one.
    // A count no double holds (1e309) gives no flow: the count is named, as it was written.
    if (s.error.empty() && !numbers.flow) {
        if (flowRaw.empty() && !hourlyRaw.empty())
            problem(nameOf(SegmentField::Hourly), fillMessage(text("Segments.value.notANumber"), { hourlyRaw }));
        else if (flowRaw.empty() && !count15Raw.empty())
            problem(nameOf(SegmentField::Count15), fillMessage(text("Segments.value.notANumber"), { count15Raw }));
        else
            problem(nameOf(SegmentField::Flow), text("Segments.value.noFlow"));
    }
    if (!s.error.empty() || !numbers.length || !numbers.width || !numbers.lostWidth) {
        freshInputs(c);
        freshResults(c);
        return;
    }
    if (!s.usesObstacles && !isFreshCatalogue(c)) {
        static_cast<ObstacleCatalogue &>(c) = freshCase();
    } else if (s.usesObstacles) {
        static_cast<ObstacleCatalogue &>(c) = defaultCatalogue();
        for (const auto &[category, entry] : ticked)
            c.obstacles[static_cast<std::size_t>(category)][static_cast<std::size_t>(entry)].checked = true;
        // Categories with a ticked obstacle come last, so that the project's "no obstacles"
        // flag, which follows the category toggled last, says whether any is ticked.
        for (const bool withTicks : { false, true })
            for (int category = 0; category < kCategoryCount; ++category)
                if (withTicks == std::any_of(ticked.begin(), ticked.end(), [&](const auto &t) { return t.first == category; }))
                    toggleObstacle(c, category);
    }
    if (!s.usesObstacles || !lostRaw.empty())
        c.lostWidth = lostWidthText;
    else
        numbers.lostWidth = parseExtended(c.lostWidth); // as the catalogue derived it

    // The computation of an opened project, on the same inputs.
    const Recomputation r = recomputeOperational(c, numbers, &tables);
    if (r.stopped) {
        freshResults(c); // a computation that stopped leaves the results as they were
        // The field that holds the text the computation could not take, as the row gives it (a
        // flow from counts is named by the count it came from).
        SegmentField field = SegmentField::Width;
        std::string_view shown = r.offendingText;
        if (r.offendingText == c.flow) {
            field = !flowRaw.empty() ? SegmentField::Flow : !hourlyRaw.empty() ? SegmentField::Hourly : SegmentField::Count15;
            shown = !flowRaw.empty() ? flowRaw : !hourlyRaw.empty() ? hourlyRaw : count15Raw;
        } else if (r.offendingText == c.length) {
            field = SegmentField::Length;
        } else if (r.offendingText == c.lostWidth && r.offendingText != c.width) {
            field = SegmentField::LostWidth;
        }
        problem(nameOf(field), fillMessage(text("Segments.value.notANumber"), { shown }));
    } else if (c.losLetter == "-")
        problem(nameOf(s.usesObstacles && lostRaw.empty() ? SegmentField::Width : SegmentField::LostWidth),
            fillMessage(text("Segments.value.noEffectiveWidth"), { c.lostWidth, c.width }));
}

OperationalCase segmentProject(const GradedSegment &segment, const LevelTables &tables, const CalendarDate &today)
{
    OperationalCase p = newOperationalCase(today);
    const OperationalCase &s = segment.project;
    p.facilityClass = s.facilityClass;
    p.flow = s.flow;
    p.length = s.length;
    p.width = s.width;
    if (segment.usesObstacles)
        static_cast<ObstacleCatalogue &>(p) = static_cast<const ObstacleCatalogue &>(s);
    p.lostWidth = s.lostWidth;
    // The segment's id names the route where the project file can hold it.
    if (const auto bytes = cp950ByteLength(segment.id); bytes && *bytes <= 45
        && segment.id.find_first_of("\r\n\t") == std::string::npos)
        p.basic.route = segment.id;
    recomputeOperational(p, &tables);
    return p;
}

const std::vector<std::string> &segmentResultNames()
{
    return kResultNames;
}

void appendSegmentResults(const GradedSegment &segment, std::vector<std::string> &cells)
{
    std::vector<std::string_view> views;
    std::string number;
    appendSegmentResults(segment, views, number);
    cells.insert(cells.end(), views.begin(), views.end());
}

void appendSegmentResults(const GradedSegment &segment, std::vector<std::string_view> &cells, std::string &number)
{
    if (!segment.ok()) {
        cells.insert(cells.end(), kResultNames.size(), std::string_view());
        return;
    }
    const OperationalCase &c = segment.project;
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, c.losDescIndex);
    number.assign(digits, end);
    cells.push_back(c.flow);
    cells.push_back(c.effWidth);
    cells.push_back(c.flowPerWidth);
    cells.push_back(c.density);
    cells.push_back(c.losLetter);
    cells.push_back(number);
}

std::string safeProjectStem(std::string_view id, long line)
{
    std::string stem;
    std::size_t pos = 0;
    while (pos < id.size()) {
        const unsigned char b = static_cast<unsigned char>(id[pos]);
        if (b < 0x80) {
            const bool refused = b < 0x20 || b == 0x7F || std::string_view("/\\:*?\"<>|").find(static_cast<char>(b))
                != std::string_view::npos;
            stem += refused ? '_' : static_cast<char>(b);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        if (!decodeUtf8(id, pos)) {
            stem += '_';
            ++pos;
            continue;
        }
        if (stem.size() + (pos - start) > 100)
            break;
        stem += id.substr(start, pos - start);
    }
    if (stem.size() > 100)
        stem.resize(100);
    // Blanks and dots at either end are lost or hide the file on some systems.
    while (!stem.empty() && (stem.front() == ' ' || stem.front() == '.'))
        stem.erase(stem.begin());
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.pop_back();
    if (stem.empty())
        return "segment-" + std::to_string(line);
    std::string upper = stem;
    for (char &c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static const char *const reserved[] = { "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5",
        "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    for (const char *r : reserved)
        if (upper == r)
            return "_" + stem;
    return stem;
}

} // namespace ped
