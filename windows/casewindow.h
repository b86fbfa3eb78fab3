#pragma once
// An analysis window over one case of type `Case`: the case as last synchronised with the view,
// the case as the view shows it now, and the project the main window saves.

#include "platform/platform.h"
#include "windows/analysiswindow.h"

namespace ped {

template <typename Case> class CaseWindow : public AnalysisWindow {
public:
    using AnalysisWindow::AnalysisWindow;

    // The case as last synchronised with the view (every report write and save does so).
    const Case &syncedCase() const { return case_; }
    // The case with the texts the view shows now.
    Case currentCase() const
    {
        Case c = case_;
        readView(c);
        return c;
    }
    Project project() const override { return case_; }
    // Shows the loaded case, clears the marks, runs the window's computation (the planning
    // window computes the minimum width from the stored flow standard; a case the window cannot
    // compute says why instead), writes the report, so that it shows the loaded values also when
    // the computation stops, and shows the reference table of the loaded class.
    void setProject(const Project &loaded) override
    {
        case_ = std::get<Case>(loaded);
        showCase();
        clearMarks();
        if (const std::optional<QString> reason = unusableLoaded())
            showError(this, *reason);
        else
            recompute();
        writeReport();
        showRangeTexts(case_.facilityClass);
        resetHistory();
    }
    void syncFromView() override { readView(case_); }
    ObstacleCatalogue &catalogue() override { return case_; }
    BasicData &basicData() override { return case_.basic; }

protected:
    Project shownProject() const override { return currentCase(); }
    void showProject(const Project &project) override
    {
        case_ = std::get<Case>(project);
        showCase();
        showRangeTexts(case_.facilityClass);
    }
    // The texts of the view into `c`.
    virtual void readView(Case &c) const = 0;

    Case case_;
};

} // namespace ped
