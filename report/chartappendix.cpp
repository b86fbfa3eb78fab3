/*
 * Splices a print section, made of a chart image and a table of grade limits, into an existing
 * HTML page. The page's charset declaration is changed first; then the section is built as one
 * string, with a row for each standard that has a table for the facility class, and put before the
 * last body end tag. Tags are looked up in a lower-cased copy, while the edits go to the page
 * itself.
 */
#include "report/chartappendix.h"

#include "core/numbers.h"
#include "report/report.h"
#include "texts/texts.h"

#include <algorithm>
#include <cctype>

namespace ped {

namespace {

std::string lower(std::string s)
{
    // Works byte for byte, so an offset found in the lowered copy also holds in the original. The
    // unsigned parameter matters: std::tolower is undefined for the negative values that UTF-8
    // bytes have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// "≤ 5", "> 5–7" ... "> 23" for flow; "> 60", "> 40–60" ... "≤ 8" for space, as the source prints them.
std::string range(const BoundColumn &column, int grade)
{
    const auto bound = [&](int k) { return column.bounds[std::size_t(k)].text; };
    const bool flow = column.measure == Measure::Flow;
    if (grade == 0)
        return (flow ? "≤ " : "> ") + bound(0);
    if (grade == kGradeCount - 1)
        return (flow ? "> " : "≤ ") + bound(kBoundCount - 1);
    // Flow bounds rise with the grade and space bounds fall, so the two are swapped to print the
    // smaller first: grade 1 gives "> 5–7" from flow bounds 5 and 7, and "> 40–60" from space
    // bounds 60 and 40.
    return flow ? "> " + bound(grade - 1) + "–" + bound(grade) : "> " + bound(grade) + "–" + bound(grade - 1);
}

} // namespace

std::string reportWithCharts(std::string html, const std::string &chartImage,
    const std::vector<const Standard *> &standards, FacilityClass facilityClass, Language lang)
{
    const auto t = [lang](std::string_view key) { return text(key, lang); };
    // The page is written as UTF-8: the standards' texts need characters code page 950 lacks.
    const std::string low = lower(html);
    if (const std::size_t at = low.find("charset=big5"); at != std::string::npos)
        html.replace(at, 12, "charset=utf-8");
    else if (const std::size_t meta = low.find("charset=\"big5\""); meta != std::string::npos)
        html.replace(meta, 14, "charset=\"utf-8\"");

    // The page's bottom margin is no content: printed after a page that the table fills, it
    // would make a blank page of its own.
    std::string part = "\n<style>@media print { body { margin-bottom: 0; } }</style>\n";
    part += "<div style=\"page-break-before: always; break-before: page; font-family: sans-serif;\">\n";
    part += "<h2 style=\"font-size: 14pt;\">" + htmlEscape(t("Chart.pdf.charts")) + "</h2>\n";
    // A block of its own: an image in a line of text leaves the line's descent below it.
    part += "<img alt=\"" + htmlEscape(t("Chart.pdf.charts")) + "\" style=\"display: block; width: 100%; height: auto;\" src=\""
        + chartImage + "\">\n";
    part += "<h2 style=\"font-size: 14pt;\">" + htmlEscape(t("Chart.pdf.standards")) + "</h2>\n";
    part += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse: collapse; font-size: "
            "9pt; width: 100%;\">\n<tr><th>"
        + htmlEscape(t("Chart.pdf.standard")) + "</th><th>" + htmlEscape(t("Chart.pdf.measure")) + "</th>";
    for (const LosGrade g : kGrades)
        part += "<th>" + gradeLetter(g) + "</th>";
    part += "<th>" + htmlEscape(t("Chart.pdf.citation")) + "</th></tr>\n";
    for (const Standard *s : standards) {
        const StandardTable *table = s->tableFor(facilityClass);
        if (!table)
            continue;
        // The last choice reads the flow column untested, so a table must have at least one of the
        // two. The cells below go by the chosen column's measure, not the standard's.
        const BoundColumn *column = s->measure == Measure::Flow && table->flow ? &*table->flow
            : table->space                                                     ? &*table->space
                                                                               : &*table->flow;
        part += "<tr><td><b>" + htmlEscape(s->label) + "</b><br>"
            + htmlEscape(lang == Language::English ? s->titleEn : s->titleZh) + "</td><td>"
            + htmlEscape(t(column->measure == Measure::Flow ? "Chart.pdf.flow" : "Chart.pdf.space")) + "<br>("
            + htmlEscape(std::string(unitDisplayName(column->unit))) + ")";
        if (s->speed && column->measure == Measure::Space)
            part += "<br>" + htmlEscape(formatG(s->speed->value, 6)) + " "
                + htmlEscape(std::string(unitDisplayName(s->speed->unit)));
        part += "</td>";
        for (const LosGrade g : kGrades)
            part += "<td style=\"white-space: nowrap;\">" + htmlEscape(range(*column, g)) + "</td>";
        part += "<td>" + htmlEscape(s->citation) + "</td></tr>\n";
    }
    part += "</table>\n</div>\n";

    // Lowered again because `low` is out of date: the new charset text is one byte longer than the
    // old, which moves later offsets. Without a body end tag the part goes at the end.
    const std::size_t body = lower(html).rfind("</body>");
    html.insert(body == std::string::npos ? html.size() : body, part);
    return html;
}

} // namespace ped
