#pragma once
// Export's type "報表與圖表 (PDF)": the analysis window's report as it is, followed on a new page
// by its charts and the table of the standards drawn in them.

#include "windows/pageoutput.h"

namespace ped {

class AnalysisWindow;

// The export type for the window's report pane.
ExtraExport reportWithChartsExport(AnalysisWindow &window);

} // namespace ped
