#pragma once
// An analysis window over one case of type `Case`: the document's case (as last synchronised
// with the view), the case as the view shows it now, and loading a read case into the window.

#include "platform/platform.h"
#include "windows/analysiswindow.h"

namespace ped {

template <typename Case> class CaseWindow : public AnalysisWindow {
public:
    CaseWindow(DocumentHost &host, AnalysisType kind, QWidget *parent = nullptr)
        : AnalysisWindow(host, kind, parent)
        , case_(document().template editAs<Case>())
    {
    }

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
    // the computation stops, and shows the reference table of the loaded class. The document's
    // history then starts at the state shown.
    void setProject(const Project &loaded) override
    {
        document().load(loaded);
        showCase();
        if (const std::optional<QString> reason = unusableLoaded())
            showError(this, *reason);
        else
            recompute();
        writeReport();
        showRangeTexts(case_.facilityClass);
        document().resetHistory();
    }
    void syncFromView() override { readView(case_); }
    ObstacleCatalogue &catalogue() override { return case_; }
    BasicData &basicData() override { return case_.basic; }

protected:
    Project shownProject() const override { return currentCase(); }
    // The texts of the view into `c`.
    virtual void readView(Case &c) const = 0;

    // The document's case, which the document keeps in place.
    Case &case_;
};

} // namespace ped
