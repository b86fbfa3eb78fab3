#include "cli/gisstyle.h"

#include "core/gradecolours.h"
#include "report/report.h"
#include "texts/texts.h"

#include <string_view>
#include <utility>
#include <vector>

namespace ped {
namespace {

StyleGeometry geometryKind(int gdalType)
{
    // GDAL's codes: 1 point, 4 multipoint, 3 and 6 polygons, 10 curve polygon, 12 multisurface;
    // ISO Z, M and ZM forms add 1000, 2000, 3000, the old 2.5D form sets the top bit.
    const int flat = (gdalType & 0x7fffffff) % 1000;
    if (flat == 1 || flat == 4)
        return StyleGeometry::Point;
    if (flat == 3 || flat == 6 || flat == 10 || flat == 12 || flat == 15)
        return StyleGeometry::Area;
    return StyleGeometry::Line;
}

std::string rgba(const GradeColour &c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ",255";
}

// The symbol layer's properties, each written twice: as the option map QGIS writes since 3.x
// and as the older property list its earlier versions read.
using Properties = std::vector<std::pair<std::string_view, std::string>>;

void properties(std::string &out, const Properties &list)
{
    out += "          <Option type=\"Map\">\n";
    for (const auto &[name, value] : list) {
        out += "            <Option type=\"QString\" name=\"";
        out += name;
        out += "\" value=\"" + htmlEscape(value) + "\"/>\n";
    }
    out += "          </Option>\n";
    for (const auto &[name, value] : list) {
        out += "          <prop k=\"";
        out += name;
        out += "\" v=\"" + htmlEscape(value) + "\"/>\n";
    }
}

// One symbol: a solid line 1.2 mm wide, a round marker 3 mm across, or a filled area with a
// thin outline, in the colour given. `dashed` draws the segments not graded apart.
void symbol(std::string &out, int number, StyleGeometry kind, const std::string &colour, bool dashed)
{
    const char *type = kind == StyleGeometry::Point ? "marker" : kind == StyleGeometry::Area ? "fill" : "line";
    const char *layerClass
        = kind == StyleGeometry::Point ? "SimpleMarker" : kind == StyleGeometry::Area ? "SimpleFill" : "SimpleLine";
    out += "      <symbol type=\"";
    out += type;
    out += "\" name=\"" + std::to_string(number) + "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">\n";
    out += "        <layer class=\"";
    out += layerClass;
    out += "\" enabled=\"1\" locked=\"0\" pass=\"0\">\n";
    switch (kind) {
    case StyleGeometry::Line:
        properties(out, { { "line_color", colour }, { "line_width", "1.2" }, { "line_width_unit", "MM" },
                            { "line_style", dashed ? "dash" : "solid" }, { "capstyle", "round" }, { "joinstyle", "round" } });
        break;
    case StyleGeometry::Point:
        properties(out, { { "color", colour }, { "name", "circle" }, { "size", "3" }, { "size_unit", "MM" },
                            { "outline_color", "35,35,35,255" }, { "outline_width", "0.2" } });
        break;
    case StyleGeometry::Area:
        properties(out, { { "color", colour }, { "style", dashed ? "b_diagonal" : "solid" },
                            { "outline_color", "35,35,35,255" }, { "outline_width", "0.26" } });
        break;
    }
    out += "        </layer>\n      </symbol>\n";
}

} // namespace

std::string gradeStyleQml(int gdalGeometryType)
{
    const StyleGeometry kind = geometryKind(gdalGeometryType);
    const std::string notGraded = "150,150,150,255";
    std::string out = "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
                      "<qgis version=\"3.22.0\" styleCategories=\"Symbology|Legend\">\n"
                      "  <renderer-v2 type=\"categorizedSymbol\" attr=\"los\" symbollevels=\"0\" enableorderby=\"0\""
                      " forceraster=\"0\" referencescale=\"-1\">\n"
                      "    <categories>\n";
    for (const LosGrade g : kGrades) {
        const std::string letter = gradeLetter(g);
        out += "      <category symbol=\"" + std::to_string(g) + "\" value=\"" + letter + "\" label=\"";
        out += htmlEscape(fillMessage(text("Gis.style.grade"), { letter }));
        out += "\" render=\"true\"/>\n";
    }
    // The category of every other value (no grade: a segment in error).
    out += "      <category symbol=\"" + std::to_string(kGradeCount) + "\" value=\"\" label=\"";
    out += htmlEscape(text("Gis.style.notGraded"));
    out += "\" render=\"true\"/>\n    </categories>\n    <symbols>\n";
    for (const LosGrade g : kGrades)
        symbol(out, g, kind, rgba(gradeColour(g)), false);
    symbol(out, kGradeCount, kind, notGraded, true);
    out += "    </symbols>\n    <source-symbol>\n";
    symbol(out, 0, kind, notGraded, false);
    out += "    </source-symbol>\n  </renderer-v2>\n  <layerGeometryType>";
    out += kind == StyleGeometry::Point ? "0" : kind == StyleGeometry::Area ? "2" : "1";
    out += "</layerGeometryType>\n</qgis>\n";
    return out;
}

} // namespace ped
