#pragma once
// The default style of a graded layer in QGIS's style document (QML): lines (or points, or
// areas) coloured by the field `los` with the program's grade colours, one legend entry per
// grade and one for segments not graded.

#include <string>

namespace ped {

enum class StyleGeometry { Line, Point, Area };

// The style document for the layer's geometry kind, GDAL's geometry type (0 any, 100 none:
// drawn as lines), with the legend's texts in the current language.
std::string gradeStyleQml(int gdalGeometryType);

} // namespace ped
