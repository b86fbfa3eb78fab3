/*
 * Gathers the texts of up to three stored cases into slots, checks that the cases can be compared
 * and writes them side by side as an HTML table. A slot is filled by readIntoSlot, its `present`
 * flag is set by the caller, and checkComparison comes before comparisonReport. The row lists of
 * rowsOf drive both the box names and the page, which is how a tick finds its row. The page is
 * collected as UTF-8 and converted once at the end.
 */
#include "report/compare.h"

#include "report/report.h"

namespace ped {
namespace {

constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kTenBlanks = "          ";
constexpr std::string_view kCell = "<td width=100 align=\"center\">";
constexpr std::string_view kSectionInput = "<tr><th width=200 align=\"center\">輸入條件</th></tr>";
constexpr std::string_view kSectionOutput = "<tr><th width=200 align=\"center\">輸出結果</th></tr>";
// Indexed by slot, not by position on the page: with only slots 0 and 2 present, the columns are
// headed 案例一 and 案例三.
const char *const kCaseHeads[] = {
    "<th width=100 align=\"center\">案例一</td>",
    "<th width=100 align=\"center\">案例二</td>",
    "<th width=100 align=\"center\">案例三</td>",
};

enum class Cell { FacilityClass, DesignLevel, Value, Section };

// One row of a comparison table: the box that asks for it, its label, how each case's cell is
// made, and for a plain value the slot field and its unit.
struct RowSpec {
    std::string_view box; // empty for the section row, which is always written
    std::string_view label;
    Cell cell;
    // The slot field to print. It stays null for the other cell kinds, and comparisonReport
    // follows it without a test, so a Value row must set it.
    std::string ComparisonSlot::*value = nullptr;
    std::string_view unit = {};
    int labelWidth = 200;
};

// The order of the rows is both the order of the page and the order of the tick flags, so moving a
// row here changes which flag a caller has to set for it.
const std::vector<RowSpec> &rowsOf(ComparisonKind kind)
{
    static const std::vector<RowSpec> operational = {
        { "class", "設施種類", Cell::FacilityClass },
        { "length", "設施長度", Cell::Value, &ComparisonSlot::length, "公尺" },
        { "width", "設施寬度", Cell::Value, &ComparisonSlot::width, "公尺" },
        { "flow", "平均行人實際流率", Cell::Value, &ComparisonSlot::flow, "人/分" },
        { "loswid", "估計損失寬度", Cell::Value, &ComparisonSlot::lostWidth, "公尺" },
        { {}, {}, Cell::Section },
        { "widthe", "有效寬度", Cell::Value, &ComparisonSlot::effWidth, "公尺" },
        { "widtheflow", "有效寬度平均流率", Cell::Value, &ComparisonSlot::flowPerWidth, "人/分/公尺", 250 },
        { "levs", "服務水準", Cell::Value, &ComparisonSlot::los, "級" },
        { "density", "行人密度", Cell::Value, &ComparisonSlot::density, "人/m2" },
    };
    static const std::vector<RowSpec> planning = {
        { "class1", "設施種類", Cell::FacilityClass },
        { "flow1", "實際需求流率", Cell::Value, &ComparisonSlot::flow, "人/分" },
        { "designlev", "設計水準", Cell::DesignLevel },
        { "loswid1", "估計損失寬度", Cell::Value, &ComparisonSlot::lostWidth, "公尺" },
        { {}, {}, Cell::Section },
        { "reg", "流率標準(上限)", Cell::Value, &ComparisonSlot::flowStandard, "人/分" },
        { "minwid", "最小設計寬度", Cell::Value, &ComparisonSlot::minWidth, "公尺" },
    };
    return kind == ComparisonKind::Operational ? operational : planning;
}

std::string_view facilityClassName(FacilityClass facilityClass)
{
    if (facilityClass == 0)
        return "水平步道(商業區)";
    if (facilityClass == 1)
        return "水平步道(通勤區)";
    // Any class other than 0 and 1 ends up here, so an unexpected number still gets a name.
    return "階梯";
}

// "0" to "4" are the grades A to E; any other text, "5" and the empty one included, is F.
char designLetter(const std::string &level)
{
    static const char *const digits[] = { "0", "1", "2", "3", "4" };
    // Whole texts are compared, not numbers: "3" gives 'A' + 3, which is D, while "03" matches
    // nothing and gives F.
    for (int i = 0; i < 5; ++i)
        if (level == digits[i])
            return static_cast<char>('A' + i);
    return 'F';
}

class Page {
public:
    // One piece of the page and its line break.
    void piece(std::string_view html, int breaks = 1)
    {
        html_ += html;
        for (int i = 0; i < breaks; ++i)
            html_ += kBreak;
    }
    std::string bytes() const { return pageBytes(html_); }

private:
    std::string html_;
};

} // namespace

// Fields that belong only to the other kind are not cleared, so a slot used again can hold old
// texts next to new ones. `analysisType` tells which set is current.
void readIntoSlot(ComparisonSlot &slot, const Project &project)
{
    if (const auto *op = std::get_if<OperationalCase>(&project)) {
        slot.analysisType = AnalysisType::Operational;
        slot.facilityClass = op->facilityClass;
        slot.flow = op->flow;
        slot.length = op->length;
        slot.width = op->width;
        slot.lostWidth = op->lostWidth;
        slot.effWidth = op->effWidth;
        slot.density = op->density;
        slot.flowPerWidth = op->flowPerWidth;
        slot.los = op->losLetter;
        return;
    }
    const auto &pl = std::get<PlanningCase>(project);
    slot.analysisType = AnalysisType::Planning;
    slot.facilityClass = pl.facilityClass;
    // Stored as a digit text because designLetter reads it back that way: grade 3 becomes "3" and
    // is printed as D.
    slot.designLevel = std::to_string(pl.designLos);
    slot.flow = pl.flow;
    slot.lostWidth = pl.lostWidth;
    slot.flowStandard = pl.flowStandard;
    slot.minWidth = pl.minWidth;
}

void readIntoSlot(ComparisonSlot &slot, const ReadResult &read)
{
    // A read without a project leaves the slot as it was, including its analysis type.
    if (!read.project)
        return;
    readIntoSlot(slot, *read.project);
    // Has to follow the call above, which writes the grade number as text. For a file that holds
    // "03", the slot first gets "3" and then "03", so the page shows F instead of D.
    if (std::holds_alternative<PlanningCase>(*read.project))
        slot.designLevel = read.designLevelText;
}

const std::vector<std::string_view> &comparisonBoxes(ComparisonKind kind)
{
    // The section row has no box and is left out, so box numbers run on across it: "widthe" is row
    // 6 of the operational list but box 5.
    static const auto boxesOf = [](ComparisonKind k) {
        std::vector<std::string_view> boxes;
        for (const RowSpec &row : rowsOf(k))
            if (!row.box.empty())
                boxes.push_back(row.box);
        return boxes;
    };
    static const std::vector<std::string_view> operational = boxesOf(ComparisonKind::Operational);
    static const std::vector<std::string_view> planning = boxesOf(ComparisonKind::Planning);
    return kind == ComparisonKind::Operational ? operational : planning;
}

std::optional<std::pair<int, int>> mixedTypePair(const ComparisonSlots &slots)
{
    static const int pairs[3][2] = { { 0, 1 }, { 0, 2 }, { 1, 2 } };
    // The first differing pair wins. With two operational cases and a planning case in the last
    // slot, the pair (0, 1) agrees and (0, 2) is returned, as zero-based slot numbers.
    for (const auto &pair : pairs) {
        const ComparisonSlot &a = slots[pair[0]];
        const ComparisonSlot &b = slots[pair[1]];
        if (a.present && b.present && a.analysisType != b.analysisType)
            return std::pair { pair[0], pair[1] };
    }
    return std::nullopt;
}

ComparisonCheck checkComparison(const ComparisonSlots &slots)
{
    // Needs two present cases to find a difference, so a single case passes on to the loop and
    // gives Ok.
    if (mixedTypePair(slots))
        return ComparisonCheck::MixedTypes;
    for (const ComparisonSlot &slot : slots)
        if (slot.present)
            return ComparisonCheck::Ok;
    return ComparisonCheck::NoCase;
}

std::string comparisonReport(ComparisonKind kind, const ComparisonSlots &slots, const std::vector<bool> &ticked,
    std::string_view logoPath, std::string_view smallLogoPath)
{
    Page p;
    p.piece("<html><meta charset=\"big5\"><style>table{font:12pt 標楷體}</style><body><img id=\"layer\" src=\""
        + fileUrl(logoPath)
        + "\" style=\"position:absolute;filter:alpha(opacity=35);   left:80; top:200;z-index:-5\" name=\"layer\" "
          "width=\"510\" height=\"250\" ><table border=\"0\" cellspacing=0 cellpadding=4>");
    p.piece("<tr><th width=900 align=\"center\" colspan=3>\t\t\t\t\t\tOrq Varo 行人設施案例比較分析</th>"
            "<td witdth=100 align=\"right\"><img height=\"25\" width=\"29\" src=\""
            + fileUrl(smallLogoPath) + "\"></td></tr></table>",
        2);
    p.piece("<table align=\"center\" border=\"2\" cellspacing=1 cellpadding=4>");
    p.piece("<tr><td width=200 align=\"center\"></td>");
    for (int n = 0; n < 3; ++n)
        if (slots[n].present)
            p.piece(kCaseHeads[n]);
    p.piece("</tr>");
    p.piece(kSectionInput);

    // Counts the rows that have a box, in the numbering of comparisonBoxes, and so indexes
    // `ticked`.
    std::size_t box = 0;
    for (const RowSpec &row : rowsOf(kind)) {
        if (row.cell == Cell::Section) {
            p.piece(kSectionOutput);
            continue;
        }
        const bool wanted = box < ticked.size() && ticked[box];
        // Advanced before the row can be skipped; otherwise an unticked row would leave its flag
        // to be read again for the next one.
        ++box;
        if (!wanted)
            continue;
        p.piece("<tr><td width=" + std::to_string(row.labelWidth) + " align=\"center\">" + std::string(row.label)
            + "</td>");
        for (int n = 0; n < 3; ++n) {
            const ComparisonSlot &slot = slots[n];
            // Absent slots get no cell, just as they got no heading, which keeps the values under
            // their own case.
            if (!slot.present)
                continue;
            std::string cell(kCell);
            switch (row.cell) {
            case Cell::FacilityClass:
                // The class cell never closes the row, not even after case 3.
                cell += std::string(facilityClassName(slot.facilityClass)) + "</td>";
                break;
            case Cell::DesignLevel:
                // The letter is one of A to F whatever the file holds, so it needs no escaping.
                cell += std::string(1, designLetter(slot.designLevel)) + std::string(kTenBlanks) + "級</td>";
                break;
            case Cell::Value:
                // The value is free text from a file and is escaped, while the unit is a fixed
                // text of the row list. The row's end tag goes with slot 2, not with the last slot
                // present.
                cell += htmlEscape(slot.*row.value) + std::string(kTenBlanks) + std::string(row.unit)
                    + (n == 2 ? "</td></tr>" : "</td>");
                break;
            case Cell::Section:
                break;
            }
            p.piece(cell);
        }
    }
    return p.bytes();
}

} // namespace ped
