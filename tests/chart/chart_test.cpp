// The charts of delivered projects as files: the SVG read as text (the case's value, each
// standard's name and the letters of its grade bands, in both languages) and the PNG's pixels
// (not blank, every grade's colour present).

#include "chart/casecharts.h"
#include "core/gradecolours.h"
#include "core/planning.h"
#include "document/project.h"
#include "texts/texts.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace ped;

namespace {

// The offscreen GUI application the drawing of text needs, for the whole test program.
class PaintingEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once, after main has started and before the first test, so the
    // painting application is not built during static initialisation.
    void SetUp() override { painting_ = std::make_unique<ChartPainting>(); }
    // Releases the application while the test program is still running, not in the destruction of
    // static objects.
    void TearDown() override { painting_.reset(); }

private:
    std::unique_ptr<ChartPainting> painting_;
};
// The variable is there only to make the call run during static initialisation. GoogleTest takes
// ownership of the environment and deletes it, so nothing here may delete it.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new PaintingEnvironment);

LevelTables deliveredLevels()
{
    const LevelTablesLoad load = loadLevelTables(PED_DATA_DIR "/PFFflowlevel.ini");
    // An expectation, not an assertion: a function that returns a value cannot use ASSERT_TRUE, so
    // a bad table is recorded against the running test, which goes on.
    EXPECT_TRUE(load.usable());
    return load.tables;
}

// The program's table first, then every delivered standard.
std::vector<Standard> allStandards(const LevelTables &levels)
{
    // The order matters to callers: the SVG test expects the band named "program" first, and the
    // range test takes front() as the program's standard.
    std::vector<Standard> standards { programStandard(levels, PED_DATA_DIR "/PFFflowlevel.ini") };
    const StandardLibrary library = loadStandardLibrary({ PED_DATA_DIR "/standards" });
    EXPECT_TRUE(library.errors.empty());
    standards.insert(standards.end(), library.standards.begin(), library.standards.end());
    return standards;
}

// Reads one project from the fixtures against the given tables. The date handed over is a
// constant, so that argument is the same on whatever day the tests run.
Project delivered(const char *name, const LevelTables &levels)
{
    const ReadResult r = openProject(std::string(PED_FIXTURES_DIR "/pff/") + name, &levels, { 2026, 12, 14 });
    EXPECT_TRUE(r.ok()) << name;
    return *r.project;
}

// x and y are the element's own attributes; a transform on an enclosing group is not applied.
// Comparing positions is therefore only meaningful between texts drawn under the same transform.
struct SvgText {
    double x, y;
    QString text;
};

// Every text element of an SVG document, with where it stands.
std::vector<SvgText> svgTexts(const QByteArray &svg)
{
    std::vector<SvgText> out;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
            // The attributes belong to the current start element, so both are read before
            // readElementText moves the reader on to the end tag.
            const double x = xml.attributes().value("x").toDouble();
            const double y = xml.attributes().value("y").toDouble();
            out.push_back({ x, y, xml.readElementText().trimmed() });
        }
    }
    // atEnd() also turns true on a parse error, so the loop ends quietly on broken XML and only
    // this check tells the two apart. A child element inside a text is such an error too, because
    // readElementText refuses it by default.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The letters written on the bar of the standard labelled `label` (on its row, right of the label).
QString bandLetters(const std::vector<SvgText> &texts, const QString &label)
{
    // The whole text must equal the label, so "HCM walkway" finds neither "KHCM walkway" nor "HCM
    // walkway platoon". A label that is not there gives an empty string, which fails the caller's
    // comparison.
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const SvgText &t) { return t.text == label; });
    if (at == texts.end())
        return {};
    std::vector<std::pair<double, QString>> letters;
    for (const SvgText &t : texts)
        if (std::fabs(t.y - at->y) < 4 && t.x > at->x && t.text.size() == 1 && t.text[0] >= 'A' && t.text[0] <= 'F')
            letters.emplace_back(t.x, t.text);
    // The order of elements in the document need not be the order on the page. Sorting the pairs
    // by x gives the letters as read from left to right, the grade column last: "ABCDEF" and then
    // "D" for a case of grade D.
    std::sort(letters.begin(), letters.end());
    QString out;
    for (const auto &[x, l] : letters)
        out += l;
    return out;
}

struct ChartCase {
    const char *file;
    const char *value; // the flow per metre written at the case's line
    // In the order of the chart's rows, the program's own standard first; the test compares the
    // two lists index by index.
    std::vector<std::pair<const char *, char>> bands; // label and the case's grade under it
    std::vector<const char *> absent; // standards that do not apply to the facility
    const char *secondChart; // a text of chart 2
};

class DeliveredCharts : public ::testing::TestWithParam<ChartCase> { };

// Runs once per ChartCase: the fixture is opened, its charts are computed and written as SVG, and
// the texts are read back from that SVG. A failure can thus lie in the numbers or in the drawing;
// the checks on charts.bands narrow it down.
TEST_P(DeliveredCharts, SvgHoldsTheValueEveryStandardAndItsBandLetters)
{
    const ChartCase &c = GetParam();
    const LevelTables levels = deliveredLevels();
    const CaseCharts charts = makeCaseCharts(delivered(c.file, levels), &levels, allStandards(levels));
    const QByteArray svg = caseChartsSvg(charts);
    const std::vector<SvgText> texts = svgTexts(svg);
    QStringList all;
    for (const SvgText &t : texts)
        all << t.text;
    // Compares with whole elements, so the value has to stand as a text of its own and not as part
    // of a longer number.
    EXPECT_TRUE(all.contains(c.value)) << all.join('|').toStdString();
    // Runs of Latin and Chinese text are written as elements of their own.
    EXPECT_TRUE(all.join("").contains(QString::fromUtf8(c.secondChart))) << all.join('|').toStdString();
    // One bar per applicable standard, the program's first, each with all six grade letters
    // and then the case's grade in the grade column.
    ASSERT_EQ(charts.bands.size(), c.bands.size());
    EXPECT_EQ(charts.bands.front().name, "program");
    for (std::size_t i = 0; i < c.bands.size(); ++i) {
        // The label is checked twice, in the computed row and as the text that bandLetters looks
        // for in the SVG. The expected letters are the six of the bar plus the case's grade,
        // "ABCDEFD" for D.
        const auto &[label, grade] = c.bands[i];
        SCOPED_TRACE(label);
        EXPECT_EQ(charts.bands[i].label, label);
        EXPECT_EQ(bandLetters(texts, label), QString("ABCDEF") + grade);
    }
    // Whole elements again: in the stairs case "HCM stairway" is drawn and "HCM walkway" must not
    // be, and a search for part of a text could confuse labels that contain one another.
    for (const char *label : c.absent)
        EXPECT_FALSE(all.contains(label)) << label;
}

// The second chart's text tells how much more flow the grade can take. With 2.3 m, (120 + 31.8) /
// 2.3 = 66 p/min/m is where D ends; with 1.5 m, (70 + 2) / 1.5 = 48 p/min/m is where C ends. The
// planning case looks for its width instead, since 150 / (4.47 - 1.2) = 45.87.
INSTANTIATE_TEST_SUITE_P(Charts, DeliveredCharts,
    ::testing::Values(
        // Commuter walkway, 120 p/min on 2.3 m of effective width: 52.17 p/min/m.
        ChartCase { "operational_edited.PFF", "52.17",
            { { "Program", 'D' }, { "HCM walkway", 'D' }, { "HCM walkway platoon", 'E' }, { "Fruin walkway", 'D' },
                { "KHCM walkway", 'D' } },
            { "HCM stairway", "Fruin stairway", "KHCM stairway" }, "+31.8人/分" },
        // Commercial walkway, 70 p/min on 1.5 m: 46.67 p/min/m.
        ChartCase { "operational_default.PFF", "46.67",
            { { "Program", 'C' }, { "HCM walkway", 'D' }, { "HCM walkway platoon", 'E' }, { "Fruin walkway", 'C' },
                { "KHCM walkway", 'D' } },
            { "HCM stairway" }, "+2人/分" },
        // Stairs planned for grade D: 150 p/min on 4.47 - 1.2 m: 45.87 p/min/m.
        ChartCase { "planning_edited.PFF", "45.87",
            { { "Program", 'E' }, { "HCM stairway", 'E' }, { "Fruin stairway", 'E' }, { "KHCM stairway", 'E' } },
            { "HCM walkway", "Fruin walkway", "KHCM walkway" }, "4.47" }));

TEST(Charts, PlanningMarksTheChosenGradeAndGivesEveryGradesWidth)
{
    const LevelTables levels = deliveredLevels();
    const CaseCharts charts
        = makeCaseCharts(delivered("planning_edited.PFF", levels), &levels, allStandards(levels));
    // Grades count from 0 for A, so 3 is D, the same index that picks the design grade's entry in
    // minimumWidths below.
    EXPECT_EQ(charts.designGrade, 3);
    // Stairs, 150 p/min, 1.2 m lost: 150 / 16 + 1.2 = 10.575 for A, shown rounded up as the window
    // would show it ... the design grade as the window shows it.
    ASSERT_TRUE(charts.minimumWidths[0]);
    EXPECT_DOUBLE_EQ(*charts.minimumWidths[0], 10.6);
    ASSERT_TRUE(charts.minimumWidths[3]);
    EXPECT_DOUBLE_EQ(*charts.minimumWidths[3], 4.47);
    QStringList all;
    for (const SvgText &t : svgTexts(caseChartsSvg(charts)))
        all << t.text;
    // svgTexts trims each text, so the space between the arrow and the words is lost if they are
    // separate elements. Joining with a space puts it back, and the phrase is found whether it was
    // split or not.
    EXPECT_TRUE(all.join(' ').contains(QString::fromUtf8("◀ 設計等級"))) << all.join('|').toStdString();
}

TEST(Charts, EnglishChartsHaveEnglishTextsAndTheSameStandardLabels)
{
    // The language is a setting of the whole program. It has to cover both the making of the
    // charts and the writing of the SVG, and it goes back to Chinese before the checks because the
    // other tests rely on Chinese texts.
    setLanguage(Language::English);
    const LevelTables levels = deliveredLevels();
    const CaseCharts charts
        = makeCaseCharts(delivered("operational_edited.PFF", levels), &levels, allStandards(levels));
    const std::vector<SvgText> texts = svgTexts(caseChartsSvg(charts));
    setLanguage(Language::Chinese);
    QString all;
    // The line break keeps neighbouring elements apart, so each English phrase below has to stand
    // within a single element to be found.
    for (const SvgText &t : texts)
        all += t.text + '\n';
    EXPECT_TRUE(all.contains("Grade bands of each standard")) << all.toStdString();
    EXPECT_TRUE(all.contains("31.8 p/min more and the grade drops to E")) << all.toStdString();
    EXPECT_TRUE(all.contains("Pedestrian flow (p/min)")) << all.toStdString();
    // Six letters of the bar and then E, the grade the Chinese chart gives this standard for the
    // same project: changing the language must alter neither the label nor the grade.
    EXPECT_EQ(bandLetters(texts, "HCM walkway platoon"), "ABCDEFE");
}

TEST(Charts, ProjectWithoutEffectiveWidthHasNoValueLine)
{
    // A width below the lost width leaves no effective width: no value, no grades, no crash.
    const LevelTables levels = deliveredLevels();
    OperationalCase c = std::get<OperationalCase>(delivered("operational_edited.PFF", levels));
    // 1 - 1.2 leaves -0.2 m of effective width, which cannot carry a flow per metre. The rest of
    // the project stays as delivered.
    c.width = "1";
    c.lostWidth = "1.2";
    const CaseCharts charts = makeCaseCharts(c, &levels, allStandards(levels));
    // The missing value is an empty optional, not a zero; a zero would be drawn as a real flow and
    // given a grade.
    EXPECT_FALSE(charts.flowPerMetre);
    for (const BandRow &row : charts.bands)
        EXPECT_FALSE(row.grade) << row.label;
    QStringList all;
    for (const SvgText &t : svgTexts(caseChartsSvg(charts)))
        all << t.text;
    // The sentence is searched for in the texts joined without a gap, since it may be spread over
    // several elements.
    EXPECT_TRUE(all.join("").contains(QString::fromUtf8("本案無每公尺有效寬度流率"))) << all.join('|').toStdString();
}

TEST(Charts, PngIsNotBlankAndShowsEveryGradeColour)
{
    const LevelTables levels = deliveredLevels();
    const CaseCharts charts
        = makeCaseCharts(delivered("operational_edited.PFF", levels), &levels, allStandards(levels));
    const QImage image = caseChartsImage(charts, 1);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), kChartFileWidth);
    std::set<QRgb> colours;
    long long inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Forces the alpha to opaque so that pixels compare equal to white written as
            // 0xffffffff and to the result of qRgb, which has full alpha as well.
            const QRgb px = image.pixel(x, y) | 0xff000000;
            colours.insert(px);
            inked += px != 0xffffffff;
        }
    // More than a tenth of the pixels must differ from white, which a few stray lines or letters
    // would not reach.
    EXPECT_GT(inked, image.width() * image.height() / 10);
    for (const LosGrade g : kGrades) {
        const GradeColour c = gradeColour(g);
        // The match is exact, so pixels blended at an edge do not count: somewhere the grade's
        // colour must be painted pure.
        EXPECT_TRUE(colours.count(qRgb(c.red, c.green, c.blue))) << "grade " << g;
    }
}

// In each row end is step times steps, and steps stays within the ticks allowed. For 60 with 5
// ticks a step of 10 would need 6, so the step is 20 and 3 of them end at 60. For 126 with 4 ticks
// a step of 20 would need 7, so 50 is used and the axis ends at 150. Zero and negative values get
// a single step of 0.2.
TEST(ChartScale, AxesEndAtARoundTickAboveTheHighestValue)
{
    struct Case {
        double highest;
        int ticks;
        double step, end;
        int steps;
    };
    for (const Case &c : { Case { 60, 5, 20, 60, 3 }, Case { 59.995, 5, 20, 60, 3 }, Case { 126, 4, 50, 150, 3 },
             Case { 0, 5, 0.2, 0.2, 1 }, Case { 0.03, 5, 0.01, 0.03, 3 }, Case { 1e9, 5, 2e8, 1e9, 5 }, Case { -1.5e9, 5, 0.2, 0.2, 1 } }) {
        SCOPED_TRACE(c.highest);
        const std::optional<AxisScale> a = axisScale(c.highest, c.ticks);
        ASSERT_TRUE(a);
        EXPECT_DOUBLE_EQ(a->step, c.step);
        EXPECT_DOUBLE_EQ(a->end, c.end);
        EXPECT_EQ(a->steps, c.steps);
    }
    // Values no axis can show: none, so that no loop steps through them.
    for (const double v : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN(), 1e308, 2.1e9, 1e-320, 1e-7 })
        EXPECT_FALSE(axisScale(v, 5)) << v;
    // The limit concerns large positive values and those that are not finite: -1e9 is accepted and
    // 1.5e9 is not.
    EXPECT_TRUE(chartable(-1e9));
    EXPECT_FALSE(chartable(1.5e9));
    EXPECT_FALSE(chartable(std::numeric_limits<double>::infinity()));
}

// A user's standard with one flow bound, in the unit given.
Standard oneBoundStandard(const std::string &name, const std::string &bounds)
{
    // Builds the text of a standard file and parses it, so the bounds go through the real parser
    // and its units. The string `bounds` holds ascending numbers followed by the unit, as in "10
    // 20 30 40 50 p/min/m". Both facilities are named so that the standard applies to walkways and
    // stairs alike.
    const StandardParse parsed = parseStandard("name = " + name + "\nlabel = " + name
            + "\ntitle.zh = t\ntitle.en = t\ncitation = c\nfacilities = walkway stairway\nmeasure = flow\nflow = "
            + bounds + "\n",
        name + ".ini");
    EXPECT_TRUE(parsed.standard) << (parsed.error ? parsed.error->text() : std::string());
    // A text that does not parse is reported above, and the test goes on with an empty standard
    // instead of reading an absent one.
    return parsed.standard.value_or(Standard {});
}

QString allSvgText(const QByteArray &svg)
{
    QString all;
    for (const SvgText &t : svgTexts(svg))
        all += t.text + '\n';
    return all;
}

TEST(ChartScale, ValuesBeyondTheRangeGiveAChartThatSaysSo)
{
    // Each of these once stepped its axis by an infinite step for ever.
    setLanguage(Language::English);
    const LevelTables levels = deliveredLevels();
    const OperationalCase edited = std::get<OperationalCase>(delivered("operational_edited.PFF", levels));
    OperationalCase huge = edited;
    huge.flow = "1e38"; // 1e38 p/min on 0.05 m: an infinite flow per metre in 32 bits
    // 1.25 - 1.2 leaves 0.05 m, so the flow is 1e38 / 0.05 = 2e39 p/min/m, above the largest
    // 32-bit float of about 3.4e38.
    huge.width = "1.25";
    huge.lostWidth = "1.2";
    std::vector<Standard> standards = allStandards(levels);
    struct Case {
        const char *name;
        Project project;
        std::vector<Standard> standards;
        // An impossible flow spoils both charts, so the notice must come twice; an impossible
        // bound spoils only one and leaves the other drawn.
        int notices; // charts out of range
    };
    // The two bounds fail in different ways. A metre has about 3.28 feet, so 1e308 per foot is
    // 3.28e308 per metre, beyond the largest double of about 1.8e308; 1e308 per metre is still
    // finite and merely too large for an axis.
    const std::vector<Case> cases {
        { "flow 1e38", huge, standards, 2 },
        { "bound 1e308 p/min/ft", edited, { oneBoundStandard("huge", "1 2 3 4 1e308 p/min/ft") }, 1 },
        { "bound 1e308 p/min/m", edited, { oneBoundStandard("large", "1 2 3 4 1e308 p/min/m") }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CaseCharts charts = makeCaseCharts(c.project, &levels, c.standards);
        const QString all = allSvgText(caseChartsSvg(charts));
        EXPECT_EQ(all.count("Out of the chart's range"), c.notices) << all.toStdString();
        // No number may reach the page as the word a formatted infinity gives, not even beside the
        // notice.
        EXPECT_FALSE(all.contains("inf")) << all.toStdString();
        EXPECT_FALSE(caseChartsImage(charts, 1).isNull());
    }
    // A tiny bound among the others is drawn, as a grade band too narrow to see.
    const CaseCharts tiny = makeCaseCharts(edited, &levels, { standards.front(), oneBoundStandard("tiny", "1e-320 2e-320 3e-320 4e-320 5e-320 p/min/m") });
    const QString all = allSvgText(caseChartsSvg(tiny));
    setLanguage(Language::Chinese);
    EXPECT_FALSE(all.contains("Out of the chart's range")) << all.toStdString();
    EXPECT_TRUE(all.contains("tiny"));
}

TEST(ChartScale, IntervalBarsOutOfRangeSaySo)
{
    setLanguage(Language::English);
    IntervalBars bars;
    // The infinite interval is also the whole peak, so both the bars and the peak line would need
    // an endless axis.
    bars.flows = { 10, std::numeric_limits<double>::infinity(), 12 };
    bars.grades = { GradeA, GradeF, GradeA };
    bars.peakFirst = 1;
    bars.peakLength = 1;
    bars.peakFlow = std::numeric_limits<double>::infinity();
    // Holds bars by reference, so the drawing may only be run while bars is alive; drawingToSvg is
    // called and read within this test.
    const Drawing drawing = [&bars](QPainter &p, const QRectF &area) { drawIntervalBars(p, area, bars); };
    const QString all = allSvgText(drawingToSvg(drawing, QSize(600, 300), "counts"));
    setLanguage(Language::Chinese);
    EXPECT_TRUE(all.contains("Out of the chart's range")) << all.toStdString();
}

// The element names of an SVG document, and the text of its title.
std::pair<std::set<QString>, QString> svgElements(const QByteArray &svg)
{
    std::set<QString> names;
    QString title;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        names.insert(xml.name().toString());
        if (xml.name() == QLatin1String("title")) {
            // If a title's text broke out of its element and opened another title, the last one
            // read would be kept, and the comparison with the expected title would fail.
            title = xml.readElementText();
            names.insert("title");
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return { names, title };
}

TEST(ChartSvg, TextsFromTheProjectAndTheStandardsAreNeverMarkup)
{
    const LevelTables levels = deliveredLevels();
    OperationalCase c = std::get<OperationalCase>(delivered("operational_edited.PFF", levels));
    // Each part tries a different rule. The closing tag and the script must stay text; "&amp;"
    // must come back as these five characters, which needs its ampersand escaped once more; the
    // bytes 01, 1f and U+FFFF (ef bf bf) are not allowed in XML 1.0 and must vanish; "]]>" may not
    // stand unescaped in character data.
    const std::string hostile = "</title><script>alert(1)</script><title>&amp;\x01\x1f\xef\xbf\xbf]]>";
    c.title = hostile;
    std::vector<Standard> standards = allStandards(levels);
    Standard labelled = oneBoundStandard("marked", "10 20 30 40 50 p/min/m");
    // Set after parsing, so the markup and the control character reach the drawing whatever the
    // parser would have made of them.
    labelled.label = "<g><script>x</script></g>\x02";
    standards.push_back(labelled);
    const CaseCharts charts = makeCaseCharts(c, &levels, standards);
    const QByteArray svg = caseChartsSvg(charts);
    // One pass serves both checks: text that had turned into markup would show up as a foreign
    // element name or as a changed title.
    const auto [names, title] = svgElements(svg);
    // Only what the drawing makes.
    const std::set<QString> drawn { "svg", "title", "desc", "defs", "g", "path", "rect", "text", "polyline", "polygon",
        "ellipse", "circle", "line", "image" };
    for (const QString &n : names)
        EXPECT_TRUE(drawn.count(n)) << n.toStdString() << "\n" << svg.toStdString();
    EXPECT_FALSE(names.count("script"));
    // The title as written, without the characters XML cannot hold.
    EXPECT_EQ(title.toStdString(), "</title><script>alert(1)</script><title>&amp;]]>");
}

TEST(Charts, GradeColoursGetDarkerFromAToF)
{
    // Readable in grey print: each grade is darker than the one before.
    double previous = 2;
    for (const LosGrade g : kGrades) {
        const QColor c = gradeFill(g);
        // The usual luma weights, which add up to 1: white gives 1 and black 0. The starting value
        // 2 lies above that range, so grade A passes whatever its colour.
        const double grey = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
        // Each grade has to be darker by more than 0.08, not merely darker, so the five steps from
        // A to F take up more than 0.4 of the grey range.
        EXPECT_LT(grey, previous - 0.08) << "grade " << g;
        previous = grey;
    }
}

} // namespace

// ---------------------------------------------------------------- layout

namespace {

// Rounded to whole pixels for the messages only: a box at 10.4, 20 of 30.6 by 12 reads "(10,20
// 31x12)". An overlap of a fraction of a pixel can therefore look like mere touching.
std::string describeBox(const QRectF &r)
{
    return "(" + std::to_string(int(std::round(r.left()))) + "," + std::to_string(int(std::round(r.top()))) + " "
        + std::to_string(int(std::round(r.width()))) + "x" + std::to_string(int(std::round(r.height()))) + ")";
}

bool overlapping(const QRectF &a, const QRectF &b)
{
    // Boxes that share an edge do not overlap, nor do those whose common part is at most 0.01 wide
    // or high, which absorbs rounding. It follows that a box without thickness never overlaps
    // anything, so a line must be recorded with some thickness to be checked.
    const QRectF common = a.intersected(b);
    return common.width() > 0.01 && common.height() > 0.01;
}

// What is wrong with a drawn layout: texts over texts, over marks they are not drawn on, across
// lines, or outside the drawing.
std::vector<std::string> layoutFaults(const ChartLayout &l, const QRectF &area)
{
    std::vector<std::string> faults;
    const auto name = [&](const ChartLayout::Text &t) { return "\"" + t.text.toStdString() + "\" " + describeBox(t.box); };
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
        const ChartLayout::Text &a = l.texts[i];
        // The drawing's area is widened by half a pixel on every side before the test, so a text
        // may stick out by that much.
        if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a.box))
            faults.push_back(name(a) + " outside the drawing " + describeBox(area));
        // Starting at i + 1 visits each pair once and never compares a text with itself.
        for (std::size_t j = i + 1; j < l.texts.size(); ++j)
            if (overlapping(a.box, l.texts[j].box))
                faults.push_back(name(a) + " over " + name(l.texts[j]));
        // ground lists the indices, in l.marks, of the marks a text is meant to stand on, such as
        // a letter on its band. Those are exempt; touching any other mark is a fault.
        for (std::size_t m = 0; m < l.marks.size(); ++m)
            if (std::find(a.ground.begin(), a.ground.end(), int(m)) == a.ground.end() && overlapping(a.box, l.marks[m]))
                faults.push_back(name(a) + " over the mark " + describeBox(l.marks[m]));
        // Lines have no such exemption: no text may be crossed by one, even where it stands on a
        // mark.
        for (const QRectF &line : l.lines)
            if (overlapping(a.box, line))
                faults.push_back(name(a) + " across the line " + describeBox(line));
    }
    return faults;
}

// Keeps the message short when one mistake shifts many texts: of 15 faults the first 12 are listed
// and the last line says "3 more".
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i)
        out += "\n  " + lines[i];
    if (lines.size() > 12)
        out += "\n  … " + std::to_string(lines.size() - 12) + " more";
    return out;
}

// `planning` decides which fields count. An operational case uses width and ignores designGrade; a
// planning case uses designGrade and leaves width empty, because its width is computed. Flow and
// lost width serve both.
struct LayoutCase {
    const char *what;
    bool planning;
    FacilityClass facilityClass;
    const char *flow;
    const char *width; // operational: the walkway's width
    const char *lostWidth;
    LosGrade designGrade; // planning
};

Project layoutProject(const LayoutCase &c, const LevelTables &levels)
{
    // Generic because the two kinds of project are separate types that merely have these fields in
    // common. It runs first in both branches, as the planning branch goes on to compute from the
    // flow and lost width set here.
    const auto common = [&c](auto &project) {
        project.title = c.what;
        project.facilityClass = c.facilityClass;
        project.flow = c.flow;
        project.lostWidth = c.lostWidth;
    };
    if (!c.planning) {
        OperationalCase op;
        common(op);
        op.width = c.width;
        return op;
    }
    PlanningCase pl;
    common(pl);
    pl.designLos = c.designGrade;
    // Must be set before the next statement, which derives the minimum width from it. Full
    // precision keeps the rounding of a displayed figure out of that width.
    pl.flowStandard = formatFlowStandard(levels, c.facilityClass, c.designGrade, FlowStandardStyle::FullPrecision);
    pl.minWidth = computeMinimumDesignWidth(pl.flow, pl.flowStandard, pl.lostWidth).minWidth;
    return pl;
}

// The flows are picked for where they put the value line. On 1.5 m, C ends at 48 x 1.5 = 72 p/min,
// so 70 is 2 below and 71 is 1 below. The very narrow walkway keeps 1.6 - 1.2 = 0.4 m. The case
// out of range gives 9e11 / 1.5 = 6e11 p/min/m, far over what chartable accepts.
const LayoutCase kLayoutCases[] = {
    { "commuter walkway of grade D", false, CommuterWalkway, "120", "3.5", "1.2", GradeA },
    { "commercial walkway 2 p/min below C's bound", false, CommercialWalkway, "70", "1.5", "0", GradeA },
    { "1 p/min below a bound", false, CommercialWalkway, "71", "1.5", "0", GradeA },
    { "a trickle", false, CommercialWalkway, "1", "3", "0", GradeA },
    { "at the first bound", false, CommercialWalkway, "33", "1.5", "0", GradeA },
    { "grade E", false, CommercialWalkway, "115", "1.6", "0", GradeA },
    { "grade F", false, CommercialWalkway, "400", "2", "0.5", GradeA },
    { "far beyond every standard", false, CommercialWalkway, "5000", "1.5", "0", GradeA },
    { "stairs", false, Stairs, "60", "2.5", "0.3", GradeA },
    { "out of the chart's range", false, CommercialWalkway, "900000000000", "1.5", "0", GradeA },
    { "a very narrow walkway", false, CommercialWalkway, "20", "1.6", "1.2", GradeA },
    { "plan for A", true, CommercialWalkway, "150", "", "0", GradeA },
    { "plan for C", true, CommuterWalkway, "150", "", "0.3", GradeC },
    { "plan for F", true, CommercialWalkway, "96", "", "1.2", GradeF },
    { "stairs plan for D", true, Stairs, "150", "", "1.2", GradeD },
    { "a plan for a huge demand", true, CommercialWalkway, "9000", "", "0", GradeE },
    { "a plan for one person a minute", true, CommuterWalkway, "1", "", "0", GradeB },
};

} // namespace

TEST(ChartLayout, NoTextOverlapsAnotherOrAMarkOrCrossesALineInEitherLanguageAtAnyWidth)
{
    const LevelTables levels = deliveredLevels();
    const std::vector<Standard> standards = allStandards(levels);
    for (const Language language : { Language::Chinese, Language::English }) {
        setLanguage(language);
        for (const LayoutCase &c : kLayoutCases) {
            const CaseCharts charts = makeCaseCharts(layoutProject(c, levels), &levels, standards);
            for (const qreal width : { 200.0, 216.0, 240.0, 300.0, 380.0, 455.0, 456.0, 520.0, 640.0, 800.0, 1200.0 }) {
                // The height depends on the width, so it is asked for anew each time. Rounding up
                // gives the image whole pixels without cutting off the last row.
                const QRectF area(0, 0, width, std::ceil(caseChartsHeight(charts, width)));
                ChartLayout layout;
                QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    // The same call paints and records the layout, so the boxes checked are those
                    // of this very drawing and not of a separate calculation.
                    drawCaseCharts(painter, area, charts, &layout);
                }
                const std::vector<std::string> faults = layoutFaults(layout, area);
                EXPECT_TRUE(faults.empty()) << (language == Language::English ? "English " : "Chinese ") << c.what
                                            << " at " << width << " px:" << joined(faults);
                // The layout is the drawing's own: every standard's label and the axes are in it,
                // or the notice of values out of the chart's range.
                if (charts.flowPerMetre && !chartable(*charts.flowPerMetre)) {
                    // Out of range there are no bands to count, so the notice is looked for and
                    // the counts below are skipped.
                    ASSERT_TRUE(std::any_of(layout.texts.begin(), layout.texts.end(), [](const ChartLayout::Text &t) {
                        return t.text == QString::fromStdString(text("Chart.outOfRange"));
                    })) << c.what;
                    continue;
                }
                // layoutFaults finds nothing wrong with a layout that recorded nothing, so these
                // lower limits keep an empty one from passing. With five standards they ask for
                // more than 30 texts and more than 25 marks.
                ASSERT_GT(layout.texts.size(), charts.bands.size() * 6) << c.what;
                ASSERT_GT(layout.marks.size(), charts.bands.size() * 5) << c.what;
            }
        }
    }
    setLanguage(Language::Chinese);
}

TEST(ChartLayout, TheCountsChartsLabelsAreClearOfEachOtherTheBarsAndThePeakLines)
{
    struct CountsCase {
        const char *what;
        std::vector<double> flows;
        int peakFirst, peakLength;
        // Handed to the drawing as given, not worked out here. The short cases use the mean over
        // the peak: (50 + 62 + 58 + 60) / 4 = 57.5.
        double peakFlow;
    };
    // 96 quarter hours: an arch from 20 up to 60 at midday plus a sawtooth of 0 to 18, so that
    // neighbouring bars differ in height. Interval 48 gets 20 + 40 + 18 = 78.
    std::vector<double> day;
    for (int i = 0; i < 96; ++i)
        day.push_back(20 + 40 * std::sin(i / 96.0 * 3.14159) + (i % 7) * 3);
    const CountsCase cases[] = {
        { "four intervals, the peak the whole count", { 50, 62, 58, 60 }, 0, 4, 57.5 },
        { "a peak of one 15-minute interval among lower ones", { 10, 60, 30, 12, 8 }, 1, 1, 60 },
        { "the peak at the end, as high as the axis", { 5, 10, 20, 40, 58, 60 }, 3, 3, 52.7 },
        { "a taller interval outside the peak", { 40, 41, 42, 43, 5, 5, 90, 5 }, 0, 4, 41.5 },
        { "a day of 15-minute counts", day, 40, 4, 64 },
        { "one interval", { 33 }, 0, 1, 33 },
        { "nobody came", { 0, 0, 0, 0 }, 0, 4, 0 },
        { "a count out of the chart's range", { 5, 4e12, 5, 5 }, 0, 4, 1e12 },
    };
    for (const Language language : { Language::Chinese, Language::English }) {
        setLanguage(language);
        for (const CountsCase &c : cases) {
            IntervalBars bars;
            bars.flows = c.flows;
            for (std::size_t i = 0; i < c.flows.size(); ++i) {
                // Four intervals to the hour, beginning at 7:00; i = 5 gives "8:15", the minutes
                // padded to two digits.
                bars.labels.push_back(QString("%1:%2").arg(7 + int(i) / 4).arg(int(i) % 4 * 15, 2, 10, QChar('0')));
                // A made-up grade for every 15 p/min: 62 / 15 is cut to 4, which is E. The cap at
                // 5 comes before the cast, so 90 becomes F and even 4e12 stays a valid grade.
                bars.grades.push_back(LosGrade(std::min<double>(5, c.flows[i] / 15)));
            }
            bars.peakFirst = c.peakFirst;
            bars.peakLength = c.peakLength;
            bars.peakFlow = c.peakFlow;
            for (const QSizeF size : { QSizeF(312, 192), QSizeF(400, 240), QSizeF(640, 300), QSizeF(1000, 420) }) {
                // The area starts 4 pixels in and the image is 8 larger each way, so there is a
                // margin of 4 all round and the drawing must respect an origin other than zero.
                const QRectF area(QPointF(4, 4), size);
                ChartLayout layout;
                QImage image((size + QSizeF(8, 8)).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    drawIntervalBars(painter, area, bars, &layout);
                }
                const std::vector<std::string> faults = layoutFaults(layout, area);
                EXPECT_TRUE(faults.empty()) << (language == Language::English ? "English " : "Chinese ") << c.what
                                            << " at " << size.width() << "x" << size.height() << ":" << joined(faults);
                if (!chartable(c.peakFlow)) {
                    // The notice replaces the whole chart: it is the only text left, with no axis
                    // figures or interval labels around it.
                    ASSERT_EQ(layout.texts.size(), 1u);
                    EXPECT_EQ(layout.texts[0].text, QString::fromStdString(text("Chart.outOfRange")));
                    continue;
                }
                // At least one mark per interval, which holds for intervals with nobody in them as
                // well.
                ASSERT_GE(layout.marks.size(), c.flows.size());
                ASSERT_GT(layout.texts.size(), 8u);
            }
        }
    }
    setLanguage(Language::Chinese);
}

TEST(ChartLayout, TheSvgNamesTheFaceItsTextsWereMeasuredIn)
{
    // A browser does not know the system's alias "Sans Serif": it would set the texts in its own
    // default face, wider than the labels' room (the report with charts printed them in a serif).
    const LevelTables levels = deliveredLevels();
    const CaseCharts charts = makeCaseCharts(delivered("operational_edited.PFF", levels), &levels, allStandards(levels));
    const QString svg = QString::fromUtf8(caseChartsSvg(charts));
    // QFontInfo tells the face the system really chose for the requested font, which is the one
    // the labels were measured in; QFont alone would only repeat the request.
    const QString family = QFontInfo(chartFont(QFont(), 12)).family();
    EXPECT_FALSE(svg.contains("font-family=\"Sans Serif\""));
    EXPECT_TRUE(svg.contains("font-family=\"" + family + "\"")) << family.toStdString();
}
