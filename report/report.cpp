/*
 * Turns a stored analysis case into a complete HTML report in code page 950, and provides the
 * escaping, file address and encoding helpers used for such pages. projectReport chooses the
 * writer by the type of the case. Both writers fill a Page from top to bottom: heading, basic
 * data, input table, obstacles unless the case has none, and results. The order of the calls is
 * therefore the order on the page. Text stays UTF-8 until bytes() converts the whole page.
 */
#include "report/report.h"

#include "document/cp950.h"

#include <filesystem>

namespace ped {
namespace {

constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kTable = "<table align=\"center\" border=\"2\" cellspacing=1 cellpadding=4>";
constexpr std::string_view kFourBlanks = "    ";

// Collects the page text. Each adding method returns the page itself, so fixed markup, translated
// texts and case values can be chained in one statement. What differs is the treatment: only v()
// escapes.
class Page {
public:
    explicit Page(Language language)
        : language_(language)
    {
    }

    // Adds the text unescaped, so it is for markup and for text that cannot break it, such as the
    // output of fileUrl, whose percent-encoding leaves no quotes or angle brackets. Values typed
    // by a user belong in v().
    Page &operator<<(std::string_view fixed)
    {
        html_ += fixed;
        return *this;
    }
    // A text of the table in the report's language.
    Page &t(std::string_view key)
    {
        html_ += text(key, language_);
        return *this;
    }
    // A value of the case, escaped.
    Page &v(std::string_view value)
    {
        html_ += htmlEscape(value);
        return *this;
    }
    // Line ends in the HTML source, which do not show as line breaks in the browser.
    Page &breaks(int n)
    {
        for (int i = 0; i < n; ++i)
            html_ += kBreak;
        return *this;
    }
    bool english() const { return language_ == Language::English; }
    Language language() const { return language_; }
    // Converts a copy and leaves the collected text alone. It has to come after the last addition,
    // since later ones would not be in the returned bytes.
    std::string bytes() const { return pageBytes(html_); }

private:
    Language language_;
    std::string html_;
};

void writeHeading(Page &p, std::string_view headingKey, std::string_view logoPath, std::string_view smallLogoPath)
{
    // The charset named here must agree with the encoding that bytes() produces. reportWithCharts
    // searches for this quoted spelling when it changes a page to UTF-8, so a different spelling
    // would leave the old declaration in place there.
    p << "<html><meta charset=\"big5\"><style>table{font:12pt 標楷體}</style><body><img id=\"layer\" src=\""
      << fileUrl(logoPath)
      << "\" style=\"position:absolute;filter:alpha(opacity=35);   left:80; top:200;z-index:-5\" name=\"layer\" "
         "width=\"510\" height=\"250\" ><table border=\"0\" cellspacing=0 cellpadding=4>";
    p.breaks(1);
    p << "<tr><th width=900 align=\"center\" colspan=3>\t\t\t\t\t\t";
    p.t(headingKey);
    p << "</th><td witdth=100 align=\"right\"><img height=\"25\" width=\"29\" src=\"" << fileUrl(smallLogoPath)
      << "\"></td></tr></table>";
    // The body element stays open, as neither report writes its end tag and HTML allows leaving it
    // out. reportWithCharts finds no tag to insert before in such a page and adds its part at the
    // end.
    p.breaks(2);
}

// One labelled value of a table: `opening`, the label, `middle`, the value (with `unitKey`:
// four blanks and the unit after it; the English grade has an empty unit), `closing`, a line
// break.
void labelledValue(Page &p, std::string_view opening, std::string_view labelKey, std::string_view middle,
    std::string_view value, std::string_view unitKey, std::string_view closing)
{
    p << opening;
    p.t(labelKey) << middle;
    p.v(value);
    // The key is tested, not the text it stands for. The English grade therefore still gets its
    // four blanks although its unit is empty, while the basic data rows, which pass no key, get
    // none.
    if (!unitKey.empty()) {
        p << kFourBlanks;
        p.t(unitKey);
    }
    p << closing;
    p.breaks(1);
}

void writeBasicData(Page &p, const std::string &title, const BasicData &b)
{
    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"center\" colspan=4>\t\t\t\t\t----------------";
    p.v(title) << "----------------</th></tr>";
    p.breaks(2);
    // One label and its value, which is half a table row in most cases: the opening and closing
    // markup say whether the entry starts or ends the row.
    struct Row {
        const char *opening;
        const char *label;
        const char *middle;
        // Held as a string of its own, so that the text formatDate makes for the date lasts until
        // the loop below has written it.
        std::string value;
        const char *closing;
    };
    // Entries come in pairs, the first opening the row and the second closing it, so an entry
    // added or removed alone would unbalance the table. The description stands by itself and spans
    // the three columns left.
    const Row rows[] = {
        { "<tr><td width=150 align=\"center\">", "Report.label.anaman", "</td><td width=300>", b.analyst, "</td>" },
        { "<td width=150 align=\"center\">", "Report.label.junction", "</td><td width=300>", b.route, "</td></tr>" },
        { "<tr><td width=150 align=\"center\">", "Report.label.compan", "</td><td width=300>", b.agency, "</td>" },
        { "<td width=150 align=\"center\">", "Report.label.FD", "</td><td width=300>", b.routeEnds, "</td></tr>" },
        { "<tr><td width=150 align=\"center\">", "Report.label.jurisdict", "</td><td width=300>", b.owner, "</td>" },
        { "<td width=150 align=\"center\">", "Report.label.date", "</td><td width=300>", formatDate(b.date),
            "</td></tr>" },
        { "<tr><td width=150 align=\"center\">", "Report.label.anatime", "</td><td width=300>", b.period, "</td>" },
        { "<td width=150 align=\"center\">", "Report.label.anayear", "</td><td width=300>", b.year, "</td></tr>" },
        { "<tr><td width=150 align=\"center\">", "Report.label.prodescript", "</td><td colspan=3>", b.description,
            "</td></tr>" },
    };
    for (const Row &row : rows)
        labelledValue(p, row.opening, row.label, row.middle, row.value, {}, row.closing);
    p << "</table>";
    p.breaks(1);
}

std::string facilityClassKey(FacilityClass facilityClass)
{
    // Classes 0 and 1 keep their number and all others share key 2, so a class of 7 gives
    // "Report.facilityClass.2" and not a key that may have no text.
    return "Report.facilityClass." + std::to_string(facilityClass == 0 || facilityClass == 1 ? facilityClass : 2);
}

// The ticked entries of the first three categories; the fourth is never listed.
void writeObstacles(Page &p, const ObstacleCatalogue &c, std::string_view headerKey)
{
    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"left\" colspan=6>\t\t\t\t\t";
    p.t(headerKey) << "</th></tr>";
    p.breaks(2);
    for (int k = 0; k < 3; ++k) {
        p << "<tr><th align=\"left\" width=240>\t\t\t\t\t";
        p.t("Report.category." + std::to_string(k));
        p << "</th><td width=220></td><td width=220></td><td width=220></td></tr>";
        p.breaks(1);
        // Counts the listed obstacles of this category only. With six ticked, the row ends after
        // the fourth and the last two follow it; the next category starts again from zero.
        int cells = 0;
        for (const Obstacle &o : c.obstacles[k]) {
            if (!o.checked)
                continue;
            p << "<td width=220 align=\"center\">";
            p.v(o.name) << "(";
            p.v(o.lostWidth);
            p.t("Report.unit.obstacle") << "</td>";
            p.breaks(1);
            if (++cells % 4 == 0) {
                p << "</tr></tr>";
                p.breaks(1);
            }
        }
    }
    p << "</table>";
    p.breaks(1);
}

} // namespace

// Going byte by byte does not harm UTF-8, because the bytes of its multi-byte characters are all
// above the ASCII range and never equal one of these four. The single quote is left as it is, so
// an attribute that takes the result must be in double quotes.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string fileUrl(std::string_view path)
{
    if (path.empty())
        return {};
    std::string absolute(path);
    if (absolute.front() != '/') {
        // With an error code the call reports failure there instead of throwing a filesystem
        // error; the path then stays relative and is encoded as given.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(absolute), ec);
        if (!ec)
            absolute = full.string();
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : absolute) {
        // The unsigned value keeps the table index below in range. Byte 0xE6 gives digits 14 and
        // 6, so "%E6", while a signed char could shift to a negative index.
        const auto b = static_cast<unsigned char>(ch);
        // The slash counts as plain so that the folders of the path stay separate; encoded, it
        // would become part of a name.
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
            || b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += hex[b >> 4];
            url += hex[b & 0xF];
        }
    }
    return url;
}

// Characters that the code page lacks become numeric references, which are markup. The input must
// therefore be escaped already: escaping the result would turn the "&" of each reference into
// "&amp;" and show it as text.
std::string pageBytes(std::string_view utf8)
{
    // The usual case, where the whole text converts at once. A single character that does not fit
    // sends all of it through the loop below.
    if (std::optional<std::string> bytes = toCp950(utf8))
        return *bytes;
    // Rare: a character from outside the code page (or a byte that is not UTF-8) somewhere.
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Kept because decodeUtf8 moves `pos` past the character it reads; the two together mark
        // the bytes to convert.
        const std::size_t start = pos;
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        if (!c) {
            // One bad byte is stepped over, which keeps the loop moving, and the replacement
            // character U+FFFD stands in for it.
            ++pos;
            out += "&#65533;";
        } else if (canEncodeCp950(*c)) {
            // The result is used without a test because canEncodeCp950 has just accepted this very
            // character.
            out += *toCp950(utf8.substr(start, pos - start));
        } else {
            // Written in decimal: U+1F600 becomes "&#128512;", which a browser shows as the
            // character whatever the page's charset.
            out += "&#" + std::to_string(static_cast<unsigned long>(*c)) + ";";
        }
    }
    return out;
}

// Prints the results as the case stores them and calculates nothing, so a case whose inputs
// changed must be evaluated before it comes here.
std::string operationalReport(
    const OperationalCase &c, std::string_view logoPath, std::string_view smallLogoPath, Language language)
{
    Page p(language);
    writeHeading(p, "Report.operational.heading", logoPath, smallLogoPath);
    writeBasicData(p, c.title, c.basic);

    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"left\" colspan=6>\t\t\t\t\t";
    p.t("Report.operational.inputHeader") << "</th></tr>";
    p.breaks(2);
    p << "<tr><td width=150 align=\"center\">";
    p.t("Report.label.facilityType") << "</td><td width=300>";
    p.t(facilityClassKey(c.facilityClass)) << "</td>";
    p.breaks(1);
    labelledValue(p, "<td width=150 align=\"center\">", "Report.operational.flow", "</td><td width=300>", c.flow,
        "Report.unit.flow", "</td></tr><td></td>");
    labelledValue(p, "<tr><td width=150 align=\"center\">", "Report.operational.length", "</td><td width=300>",
        c.length, "Report.unit.metre", "</td>");
    labelledValue(p, "<td width=150 align=\"center\">", "Report.operational.width", "</td><td width=300>", c.width,
        "Report.unit.metre", "</td></tr><td></td>");
    labelledValue(p, "<tr><td width=150 align=\"center\">", "Report.label.lostWidth", "</td><td width=300>",
        c.lostWidth, "Report.unit.metre", "</td>");
    p << "</table>";
    p.breaks(1);

    // The case itself serves as the catalogue. With `noObstacles` set the whole table is left out,
    // and ticks still stored in the case do not appear.
    if (!c.noObstacles)
        writeObstacles(p, c, "Report.operational.obstacleHeader");

    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"left\" colspan=4>\t\t\t\t\t";
    p.t("Report.operational.resultHeader") << "</th></tr>";
    p.breaks(2);
    labelledValue(p, "<tr><td width=150 align=\"center\">", "Report.operational.effWidth", "</td><td width=300>",
        c.effWidth, "Report.unit.metre", "</td>");
    labelledValue(p, "<td width=150 align=\"center\">", "Report.operational.flowPerWidth", "</td><td width=300>",
        c.flowPerWidth, "Report.unit.flowPerWidth", "</td></tr>");
    labelledValue(p, "<tr><td align=\"center\">", "Report.operational.los", "</td><td>", c.losLetter,
        "Report.unit.grade", "</td>");
    // The description is one cell without a unit and with its label inside, so it is written
    // directly instead of through labelledValue.
    p << "<td colspan=2 width=450>";
    p.t("Report.operational.description");
    p.v(c.losText) << "</td></tr>";
    p.breaks(1);
    p << "</table>";
    p.breaks(1);
    return p.bytes();
}

std::string planningReport(
    const PlanningCase &c, std::string_view logoPath, std::string_view smallLogoPath, Language language)
{
    Page p(language);
    writeHeading(p, "Report.planning.heading", logoPath, smallLogoPath);
    writeBasicData(p, c.title, c.basic);

    // The English page has narrower class cells and no empty cell after the flow and lost-width rows.
    const std::string_view rowEnd = p.english() ? "</td></tr>" : "</td></tr><td></td>";
    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"left\" colspan=6>\t\t\t\t\t";
    p.t("Report.planning.inputHeader") << "</th></tr>";
    p.breaks(2);
    // Only the markup around the class cell depends on the language here; the texts are chosen by
    // t() from the page's language.
    p << (p.english() ? "<tr><td width=130 align=\"center\">" : "<tr><td width=150 align=\"center\">");
    p.t("Report.label.facilityType") << (p.english() ? "</td><td width=285>" : "</td><td width=300>");
    p.t(facilityClassKey(c.facilityClass)) << "</td>";
    p.breaks(1);
    labelledValue(p, "<td width=150 align=\"center\">", "Report.planning.flow", "</td><td width=300>", c.flow,
        "Report.unit.flow", rowEnd);
    // The letter comes from the grade number, whereas comparisonReport goes by the text in the
    // slot, so a file that holds "03" can show different letters in the two.
    labelledValue(p, "<tr><td align=\"center\">", "Report.planning.designLos", "</td><td >", gradeLetter(c.designLos),
        "Report.unit.grade", "</td>");
    labelledValue(
        p, "<td align=\"center\">", "Report.label.lostWidth", "</td><td >", c.lostWidth, "Report.unit.metre", rowEnd);
    p << "</table>";
    p.breaks(1);

    if (!c.noObstacles)
        writeObstacles(p, c, "Report.planning.obstacleHeader");

    p << kTable;
    p.breaks(1);
    p << "<tr><th align=\"left\" colspan=4>\t\t\t\t\t";
    p.t("Report.planning.resultHeader") << "</th></tr>";
    p.breaks(2);
    labelledValue(p, "<tr><td width=150 align=\"center\">", "Report.planning.flowStandard", "</td><td width=300>",
        c.flowStandard, "Report.unit.flow", "</td>");
    labelledValue(p, "<td width=150 align=\"center\">", "Report.planning.minWidth", "</td><td width=300>", c.minWidth,
        "Report.unit.metre", "</td></tr>");
    p << "</table>";
    p.breaks(1);
    return p.bytes();
}

std::string projectReport(
    const Project &project, std::string_view logoPath, std::string_view smallLogoPath, Language language)
{
    return std::visit(
        [&](const auto &c) {
            // Decided at compile time for each type the project can hold. Whatever is not an
            // OperationalCase goes to planningReport, so a new case type needs a branch of its own
            // here.
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, OperationalCase>)
                return operationalReport(c, logoPath, smallLogoPath, language);
            else
                return planningReport(c, logoPath, smallLogoPath, language);
        },
        project);
}

} // namespace ped
