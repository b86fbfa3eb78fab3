#pragma once
// TChiForm1: the planning-and-design window, a view over one PlanningCase.

#include "document/cases.h"
#include "windows/analysiswindow.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

class UpDown;

class TChiForm1 : public AnalysisWindow {
    Q_OBJECT
public:
    TChiForm1(DocumentHost *host, bool forOpening, QWidget *parent = nullptr);

    // The case as last synchronised with the view (every report write and save does so).
    const PlanningCase &planningCase() const { return case_; }
    // The case with the texts the view shows now.
    PlanningCase currentCase() const;
    bool writeProject(const QString &path, QString *error) override;
    // Fills the window from a project file's case, clears the marks, computes the minimum
    // width from the stored flow standard and rebuilds the reference table for the class.
    void loadCase(const PlanningCase &loaded);

    // The window's computation: minimum design width, report, mark.
    void recompute() override;
    void writeReport() override;
    void syncFromView() override;
    ObstacleCatalogue &catalogue() override { return case_; }
    BasicData &basicData() override { return case_.basic; }
    bool replacingClearsMark() const override { return false; }
    const char *textPrefix() const override { return "ChiForm1"; }

    // Handlers.
    void cbo_classChange();
    void cbo_designlevChange();
    void Up_flowClick();
    void edt_flowCheck();

    QGroupBox *gbox_geo = nullptr, *gbox_flow = nullptr, *gbox_lev = nullptr, *gbox_result = nullptr;
    QComboBox *cbo_class = nullptr, *cbo_designlev = nullptr;
    FieldEdit *edt_flow = nullptr;
    UpDown *Up_flow = nullptr;
    QLabel *lab_levexp = nullptr, *lab_reg = nullptr, *lab_minwid2 = nullptr;

protected:
    void restack() override;

private:
    void FormCreate(bool forOpening);
    void buildGroups();
    void showCase();
    void showDescription();
    void readView(PlanningCase &c) const;
    void lookUpFlowStandard(bool fullPrecision);

    PlanningCase case_;
};

} // namespace ped
