/*
 * Gathers the standards a case can be graded under, one built from the program's own level tables
 * and the rest read from folders, and writes their grades as table cells or JSON. Loading comes
 * first and choosing by name second; what is chosen are pointers into the loaded set, and the
 * column methods grade each case afresh under every one of them. The listing walks the same set
 * and shares the JSON helpers with the grading output.
 */
#include "cli/standards.h"

#include "cli/arguments.h"
#include "cli/output.h"
#include "core/numbers.h"
#include "texts/texts.h"

#include <algorithm>
#include <cmath>

namespace ped {

// The program's own standard comes first, then the library's in their stored order. The pointers
// lead into this object, so it must outlive them and its library must not grow or shrink while
// they are in use.
std::vector<const Standard *> CalcStandards::all() const
{
    std::vector<const Standard *> out { &program };
    for (const Standard &s : library.standards)
        out.push_back(&s);
    return out;
}

// The program's own name is tried first, so a library standard of the same name is never found
// here.
const Standard *CalcStandards::find(std::string_view name) const
{
    return name == program.name ? &program : library.find(name);
}

// Gives no warnings: files that could not be used stay in the library's errors for the caller to
// report.
CalcStandards loadCalcStandards(
    const LevelTables &tables, const std::string &levelsPath, const std::vector<std::string> &folders)
{
    return { programStandard(tables, levelsPath), loadStandardLibrary(folders) };
}

CalcStandards loadCalcStandards(const LevelTables &tables, const std::string &levelsPath, const StandardFolders &folders,
    const std::function<void(const std::string &)> &warn)
{
    CalcStandards standards = loadCalcStandards(tables, levelsPath, folders.existing());
    // Neither a missing delivered folder nor a skipped file stops the load: each is only warned
    // of, and the program's own standard is there regardless.
    if (!folders.deliveredFound())
        warn(fillMessage(text("Calc.warning.noStandards"), { folders.delivered.join(", ").toStdString() }));
    for (const StandardFileError &e : standards.library.errors)
        warn(fillMessage(text("Calc.warning.standardSkipped"), { e.text() }));
    return standards;
}

// Takes "all" or names separated by commas, and keeps the order given: "b,a,b" yields b, then a.
// "all" counts only as the whole value; within a list it is looked up like any other name. Names
// are not trimmed, so a space after a comma belongs to the name, and one unknown name throws with
// the list of known ones.
std::vector<const Standard *> chooseStandards(std::string_view value, const CalcStandards &known)
{
    if (value == "all")
        return known.all();
    std::vector<const Standard *> chosen;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t comma = value.find(',', pos);
        const std::string_view name = value.substr(pos, comma == std::string_view::npos ? value.npos : comma - pos);
        const Standard *s = known.find(name);
        if (!s) {
            std::string names;
            for (const Standard *k : known.all())
                names += (names.empty() ? "" : ", ") + k->name;
            throw UsageError { fillMessage(text("Calc.error.unknownStandard"), { name, names }) };
        }
        // A name given twice would otherwise yield two columns with the same heading.
        if (std::find(chosen.begin(), chosen.end(), s) == chosen.end())
            chosen.push_back(s);
        if (comma == std::string_view::npos)
            break;
        pos = comma + 1;
    }
    return chosen;
}

namespace {

// JSON has no infinity or NaN, so such a value is written as null.
std::string number(double v)
{
    return std::isfinite(v) ? formatG(v, 6) : "null";
}

// A width a grade needs, rounded up as the windows show it, so that it never falls short.
std::string width(double v)
{
    return std::isfinite(v) ? formatRoundedUp(v, 3) : "null";
}

// These words are the status values in the JSON output, so changing one changes what its readers
// see.
const char *statusName(GradingStatus status)
{
    switch (status) {
    case GradingStatus::Graded:
        return "graded";
    case GradingStatus::DoesNotApply:
        return "does-not-apply";
    case GradingStatus::NoFlowPerWidth:
        return "no-flow-per-width";
    case GradingStatus::NoSpeed:
        return "no-speed";
    }
    return "";
}

const char *measureName(Measure m)
{
    return m == Measure::Flow ? "flow" : "space";
}

// The unit of the determining measure in the source (the first table's).
std::optional<Unit> sourceUnit(const Standard &s)
{
    // Passes over an absent table, and one without a column for the determining measure. With none
    // left there is no unit, which the listing writes as empty text.
    for (const auto &table : s.tables) {
        if (!table)
            continue;
        const auto &column = s.measure == Measure::Flow ? table->flow : table->space;
        if (column)
            return column->unit;
    }
    return std::nullopt;
}

// The first two tables both count as walkway, the third as stairway. The JSON listing searches
// this text for the same two words, so they must change together.
std::string facilities(const Standard &s)
{
    std::string out;
    if (s.tables[0] || s.tables[1])
        out = "walkway";
    if (s.tables[2])
        out += out.empty() ? "stairway" : ", stairway";
    return out;
}

// Adds one member to an object whose text already starts with its opening brace; the caller closes
// it. A last character of '{' means no member yet, hence no comma: "{" becomes {"a": 1 and then
// {"a": 1, "b": 2. The value goes in unchanged, so text must pass through jsonString first.
void field(std::string &out, const char *key, const std::string &rawValue)
{
    if (out.back() != '{')
        out += ", ";
    out += '"';
    out += key;
    out += "\": ";
    out += rawValue;
}

std::string jsonString(std::string_view s)
{
    std::string out;
    appendJsonString(out, s);
    return out;
}

} // namespace

std::vector<std::string> StandardColumns::names() const
{
    std::vector<std::string> out;
    for (const Standard *s : chosen_)
        out.push_back("grade_" + s->name);
    return out;
}

// An ungraded standard still takes its place, as an empty cell, so that the cells stay in line
// with names().
std::vector<std::optional<std::string>> StandardColumns::cells(const CaseFlow &c) const
{
    std::vector<std::optional<std::string>> out;
    for (const Standard *s : chosen_) {
        const StandardGrading g = gradeCase(*s, c);
        out.push_back(g.status == GradingStatus::Graded ? std::optional(gradeLetter(g.grade)) : std::nullopt);
    }
    return out;
}

std::string StandardColumns::json(const CaseFlow &c) const
{
    std::string out = "{";
    for (const Standard *s : chosen_) {
        const StandardGrading g = gradeCase(*s, c);
        std::string o = "{";
        const bool graded = g.status == GradingStatus::Graded;
        field(o, "grade", graded ? jsonString(gradeLetter(g.grade)) : "null");
        field(o, "status", jsonString(statusName(g.status)));
        field(o, "measure", jsonString(measureName(s->measure)));
        if (graded) {
            field(o, "value", number(g.value.value));
            field(o, "unit", jsonString(unitName(g.value.unit)));
            field(o, "value_metric", number(g.metricValue.value));
            field(o, "unit_metric", jsonString(unitName(g.metricValue.unit)));
        }
        // Not tied to the grade: a speed is written whenever the grading holds one.
        if (g.speed) {
            field(o, "speed", number(g.speed->value));
            field(o, "speed_unit", jsonString(unitName(g.speed->unit)));
        }
        if (graded) {
            field(o, "headroom", g.headroom ? number(*g.headroom) : "null");
            std::string widths = "{";
            // Bound 0 is keyed "A", bound 1 "B" and so on. A bound without a width is left out,
            // not written as null.
            for (int k = 0; k < kBoundCount; ++k)
                if (g.widthFor[k])
                    field(widths, gradeLetter(gradeAt(k)).c_str(), width(*g.widthFor[k]));
            field(o, "width_for", widths + '}');
        }
        // Left out without a design grade or where the standard does not apply. A case lacking
        // only a flow or a speed keeps both members, null where there is no figure.
        if (c.designGrade && g.status != GradingStatus::DoesNotApply) {
            field(o, "design_bound", g.designBoundPerMetre ? number(*g.designBoundPerMetre) : "null");
            field(o, "min_width", g.minimumWidth ? width(*g.minimumWidth) : "null");
        }
        field(out, s->name.c_str(), o + '}');
    }
    return out + '}';
}

std::string listStandards(const CalcStandards &standards, ListFormat format)
{
    std::string out;
    if (format == ListFormat::Csv)
        appendCsv(out, { "name", "label", "facilities", "measure", "unit", "file", "citation" });
    if (format == ListFormat::Json)
        out += '[';
    bool first = true;
    for (const Standard *s : standards.all()) {
        const std::optional<Unit> unit = sourceUnit(*s);
        const std::string unitText = unit ? std::string(unitName(*unit)) : std::string();
        switch (format) {
        case ListFormat::Table:
            out += s->name + "  " + s->label + "  (" + facilities(*s) + "; " + measureName(s->measure) + ", "
                + unitText + ")\n    " + s->citation + "\n    " + s->path + '\n';
            break;
        case ListFormat::Csv:
            appendCsv(out, { s->name, s->label, facilities(*s), measureName(s->measure), unitText, s->path, s->citation });
            break;
        case ListFormat::Json: {
            std::string o = "{";
            field(o, "name", jsonString(s->name));
            field(o, "label", jsonString(s->label));
            field(o, "title_zh", jsonString(s->titleZh));
            field(o, "title_en", jsonString(s->titleEn));
            std::string list = "[";
            // The list starts as "[", so a length above 1 means an entry is already there and a
            // comma is due.
            for (std::string_view f : { "walkway", "stairway" })
                if (facilities(*s).find(f) != std::string::npos)
                    list += (list.size() > 1 ? ", " : "") + jsonString(f);
            field(o, "facilities", list + ']');
            field(o, "measure", jsonString(measureName(s->measure)));
            // A missing unit is an empty string here, while a missing speed below is null.
            field(o, "unit", jsonString(unitText));
            field(o, "speed", s->speed ? number(s->speed->value) : "null");
            field(o, "speed_unit", s->speed ? jsonString(unitName(s->speed->unit)) : "null");
            field(o, "file", jsonString(s->path));
            field(o, "citation", jsonString(s->citation));
            std::string notes = "[";
            for (const std::string &n : s->notes)
                notes += (notes.size() > 1 ? ", " : "") + jsonString(n);
            field(o, "notes", notes + ']');
            out += (first ? "\n  " : ",\n  ") + o + '}';
            break;
        }
        }
        first = false;
    }
    if (format == ListFormat::Json)
        out += first ? "]\n" : "\n]\n";
    return out;
}

} // namespace ped
