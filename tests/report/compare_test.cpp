/*
 * Checks the comparison report against stored pages, the rule for which slots may be compared, and
 * the transfer of a project file's values into a slot. The golden tests read a tab-separated
 * .slots file through split and readSlots, render it with comparisonReport and compare the bytes
 * with the .htm of the same name. The slot tests run readIntoSlot on project files, one of them
 * reusing a slot so that values left from an earlier read show. Pages are in code page 950, so
 * expected fragments are converted from UTF-8 before the search.
 */
#include "report/compare.h"

#include "../document/test_files.h"
#include "document/cp950.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace ped;
using pedtest::fixture;
using pedtest::readBytes;

namespace {

// Keeps empty fields, because readSlots checks the field count and then reads fields by position.
std::vector<std::string> split(const std::string &line, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    // getline yields nothing after a final separator: "a,," gives "a" and an empty field, and this
    // adds the third. An empty line gives no fields at all.
    if (!line.empty() && line.back() == sep)
        parts.emplace_back();
    return parts;
}

// The input of a golden page as tests/fixtures/make_compare_fixtures.py describes it.
struct GoldenInput {
    ComparisonKind kind = ComparisonKind::Operational;
    // One flag for each entry of comparisonBoxes(kind), in that order.
    std::vector<bool> ticked;
    std::string logo, smallLogo;
    ComparisonSlots slots;
};

// The first line holds the kind, the ticked boxes separated by commas and the two logos; a line of
// 14 fields follows for each slot. A wrong count is reported with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and what was read so far is returned.
GoldenInput readSlots(const std::string &name)
{
    GoldenInput g;
    std::istringstream in(readBytes(fixture("compare/" + name + ".slots")));
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> head = split(line, '\t');
    EXPECT_EQ(head.size(), 4u) << name;
    if (head.size() != 4)
        return g;
    g.kind = head[0] == "planning" ? ComparisonKind::Planning : ComparisonKind::Operational;
    const std::vector<std::string> boxes = split(head[1], ',');
    // The flags follow the program's order of boxes, not the order in the file. A name in the file
    // that matches no box has no effect here.
    for (std::string_view box : comparisonBoxes(g.kind))
        g.ticked.push_back(std::find(boxes.begin(), boxes.end(), box) != boxes.end());
    g.logo = head[2];
    g.smallLogo = head[3];
    for (ComparisonSlot &slot : g.slots) {
        std::getline(in, line);
        const std::vector<std::string> f = split(line, '\t');
        EXPECT_EQ(f.size(), 14u) << name;
        if (f.size() != 14)
            return g;
        slot.present = f[0] == "1";
        // The file stores the enumerator's number; stoi throws if the field does not start with
        // one.
        slot.analysisType = static_cast<AnalysisType>(std::stoi(f[1]));
        slot.facilityClass = classAt(std::stoi(f[2]));
        // The order here is the column order of the file: these 11 members take fields 3 to 13,
        // which with the three fields above makes the 14 checked. A new member needs a new column
        // in the same place and a new count.
        std::string ComparisonSlot::*fields[] = { &ComparisonSlot::length, &ComparisonSlot::width,
            &ComparisonSlot::effWidth, &ComparisonSlot::flowPerWidth, &ComparisonSlot::los, &ComparisonSlot::density,
            &ComparisonSlot::flow, &ComparisonSlot::lostWidth, &ComparisonSlot::designLevel,
            &ComparisonSlot::flowStandard, &ComparisonSlot::minWidth };
        for (std::size_t i = 0; i < std::size(fields); ++i)
            slot.*fields[i] = f[3 + i];
    }
    return g;
}

const char *const kGoldens[] = {
    "operational_all",
    "planning_all",
    "operational_only_case2",
    "planning_only_case2",
    "operational_none_ticked",
    "planning_none_ticked",
    "planning_design_levels",
    "operational_escaped",
};

TEST(CompareGolden, EveryPageMatchesItsFileByteForByte)
{
    for (const char *name : kGoldens) {
        SCOPED_TRACE(name);
        const GoldenInput g = readSlots(name);
        const std::string expected = readBytes(fixture(std::string("compare/") + name + ".htm"));
        // A failed ASSERT ends the whole test, so later pages are not tried; a mere difference in
        // the bytes below lets the loop go on.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(checkComparison(g.slots), ComparisonCheck::Ok);
        EXPECT_EQ(comparisonReport(g.kind, g.slots, g.ticked, g.logo, g.smallLogo), expected);
    }
}

// Fragments of the pages that the edge cases are about, so a changed golden file is noticed.
TEST(CompareGolden, TheEdgeCasesAreInTheGoldenPages)
{
    // Renders the page from its slots instead of reading the .htm. The byte comparison above ties
    // the two together, so fixtures regenerated without an edge case still fail here.
    const auto page = [](const char *name) {
        const GoldenInput g = readSlots(name);
        return comparisonReport(g.kind, g.slots, g.ticked, g.logo, g.smallLogo);
    };
    const auto has
        = [](const std::string &page, const char *utf8) { return page.find(*toCp950(utf8)) != std::string::npos; };
    const std::string onlyTwo = page("operational_only_case2");
    EXPECT_TRUE(
        has(onlyTwo, "<td width=200 align=\"center\"></td>\r\n<th width=100 align=\"center\">案例二</td>\r\n</tr>"));
    // An absent case loses its whole column, heading included, instead of leaving an empty one.
    EXPECT_FALSE(has(onlyTwo, "案例一"));
    EXPECT_TRUE(has(onlyTwo, "<td width=100 align=\"center\">100          公尺</td>\r\n"));
    EXPECT_FALSE(has(onlyTwo, "</td></tr>\r\n<tr><td width=200"));

    // With no box ticked the two section headings remain, and the page ends right after them.
    const std::string none = page("operational_none_ticked");
    EXPECT_TRUE(none.ends_with(*toCp950("<tr><th width=200 align=\"center\">輸入條件</th></tr>\r\n"
                                        "<tr><th width=200 align=\"center\">輸出結果</th></tr>\r\n")));

    const std::string levels = page("planning_design_levels");
    EXPECT_TRUE(has(levels,
        "<tr><td width=200 align=\"center\">設計水準</td>\r\n"
        "<td width=100 align=\"center\">F          級</td>\r\n"
        "<td width=100 align=\"center\">F          級</td>\r\n"
        "<td width=100 align=\"center\">E          級</td>\r\n"));
    EXPECT_TRUE(has(levels, "<td width=100 align=\"center\">階梯</td>\r\n<td width=100 align=\"center\">階梯</td>"));

    // Text that already looks escaped is escaped once more: the ampersand of "&amp;" itself
    // becomes "&amp;", which gives "&amp;amp;".
    const std::string escaped = page("operational_escaped");
    EXPECT_TRUE(has(escaped, "a&lt;b&gt;&amp;&quot;c&quot;          人/分</td>\r\n"));
    EXPECT_TRUE(has(escaped, "&amp;amp; 路燈          人/分/公尺</td></tr>\r\n"));
    EXPECT_TRUE(has(escaped, "<tr><td width=250 align=\"center\">有效寬度平均流率</td>"));
}

TEST(ComparePage, DeclaresItsCharacterSetAndHasNoClosingTags)
{
    // One present slot is enough for a page; the other two stay absent.
    ComparisonSlots slots;
    slots[0].present = true;
    for (ComparisonKind kind : { ComparisonKind::Operational, ComparisonKind::Planning }) {
        const std::vector<bool> all(comparisonBoxes(kind).size(), true);
        const std::string page = comparisonReport(kind, slots, all, "", "");
        EXPECT_TRUE(page.starts_with("<html><meta charset=\"big5\"><style>"));
        EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), std::count(page.begin(), page.end(), '\r'));
        // The search starts at byte 400, so a match in the opening part of the page does not
        // count.
        for (const char *end : { "</table>\r\n<tr>", "</body>", "</html>" })
            EXPECT_EQ(page.find(*toCp950(end), 400), std::string::npos) << end;
    }
}

TEST(CompareChecks, PairsInOrderThenPresence)
{
    // The types are 0 for operational and 1 for planning. In { 0, -1, 0 } the middle slot is
    // absent but is given the planning type, because -1 is not 0; Ok is then right only if absent
    // slots are skipped.
    const struct {
        const char *name;
        int types[3]; // -1: absent
        ComparisonCheck expected;
    } cases[] = {
        { "no case", { -1, -1, -1 }, ComparisonCheck::NoCase },
        { "one case", { -1, 1, -1 }, ComparisonCheck::Ok },
        { "all operational", { 0, 0, 0 }, ComparisonCheck::Ok },
        { "all planning", { 1, 1, 1 }, ComparisonCheck::Ok },
        { "1 and 2 differ", { 0, 1, -1 }, ComparisonCheck::MixedTypes },
        { "1 and 3 differ, 2 empty", { 1, -1, 0 }, ComparisonCheck::MixedTypes },
        { "2 and 3 differ, 1 empty", { -1, 0, 1 }, ComparisonCheck::MixedTypes },
        { "absent slot of the other type", { 0, -1, 0 }, ComparisonCheck::Ok },
    };
    for (const auto &c : cases) {
        // Made anew for each row, so no slot carries over from the row before.
        ComparisonSlots slots;
        for (int i = 0; i < 3; ++i) {
            slots[i].present = c.types[i] >= 0;
            // An absent slot still holds a type from an earlier read; it must not count.
            slots[i].analysisType = c.types[i] == 0 ? AnalysisType::Operational : AnalysisType::Planning;
        }
        EXPECT_EQ(checkComparison(slots), c.expected) << c.name;
    }
}

// The same slot takes three reads in turn and is never reset, so the order of the reads is part of
// the test.
TEST(CompareSlots, AReadFillsOnlyTheValuesOfItsOwnKind)
{
    const CalendarDate today { 2026, 1, 5 };
    ComparisonSlot slot;
    const ReadResult op = readProject(fixture("pff/operational_edited.PFF"), today);
    // The project may be dereferenced only after a successful read, so a failure has to end the
    // test here.
    ASSERT_TRUE(op.ok()) << op.message();
    readIntoSlot(slot, *op.project);
    EXPECT_EQ(slot.analysisType, AnalysisType::Operational);
    EXPECT_EQ(slot.facilityClass, 1);
    EXPECT_EQ(slot.flow, "120");
    EXPECT_EQ(slot.length, "80");
    EXPECT_EQ(slot.width, "3.5");
    EXPECT_EQ(slot.lostWidth, "1.2");
    // The figures fit together: 3.5 less 1.2 is 2.3, and 120 / 2.3 is 52.17.
    EXPECT_EQ(slot.effWidth, "2.3");
    EXPECT_EQ(slot.density, "0.652");
    EXPECT_EQ(slot.flowPerWidth, "52.17");
    EXPECT_EQ(slot.los, "B");
    EXPECT_EQ(slot.designLevel, "");

    const ReadResult pl = readProject(fixture("pff/planning_edited.PFF"), today);
    ASSERT_TRUE(pl.ok()) << pl.message();
    readIntoSlot(slot, *pl.project);
    EXPECT_EQ(slot.analysisType, AnalysisType::Planning);
    EXPECT_EQ(slot.facilityClass, 2);
    EXPECT_EQ(slot.designLevel, "3");
    EXPECT_EQ(slot.flow, "150");
    EXPECT_EQ(slot.lostWidth, "1.2");
    EXPECT_EQ(slot.flowStandard, "46");
    EXPECT_EQ(slot.minWidth, "4.47");
    // The operational values of the earlier read stay.
    EXPECT_EQ(slot.length, "80");
    EXPECT_EQ(slot.los, "B");

    // A planning file saved before its first calculation has no minimum design width.
    const ReadResult fresh = readProject(fixture("pff/planning_new.PFF"), today);
    ASSERT_TRUE(fresh.ok()) << fresh.message();
    readIntoSlot(slot, *fresh.project);
    // The 4.47 of the read before must give way to an empty text; a missing value of the slot's
    // own kind is not skipped.
    EXPECT_EQ(slot.minWidth, "");
    EXPECT_EQ(slot.flowStandard, "48");
}

// The new numbers contradict the rest of the file on purpose. Width 3.5 less lost width 1.2 would
// give 2.3, not 1.5, and 120 / 1.5 would give 80, not 0, so a recalculation would show.
TEST(CompareSlots, StoredResultsAreTakenAsTheyAreWithoutRecomputing)
{
    // A results line "1.5  3.2 0": effective width, density and flow per effective width.
    std::string bytes = readBytes(fixture("pff/operational_edited.PFF"));
    const std::string line = "2.3  0.652 52.17";
    const std::size_t at = bytes.find(line);
    // Replacing at npos would throw, so a fixture without this exact line, double space included,
    // ends the test here.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, line.size(), "1.5  3.2 0");
    const ReadResult read = parseProject(bytes, { 2026, 1, 5 });
    ASSERT_TRUE(read.ok()) << read.message();
    ComparisonSlot slot;
    readIntoSlot(slot, *read.project);
    EXPECT_EQ(slot.effWidth, "1.5");
    EXPECT_EQ(slot.density, "3.2");
    EXPECT_EQ(slot.flowPerWidth, "0");
}

} // namespace
