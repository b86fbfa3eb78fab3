/*
 * Declares a window that edits one planning case through the hooks of its CaseWindow base:
 * readView() takes the controls into a case, showCase() puts the case into the controls, and
 * recompute() works out the results. The control pointers are null until the groups are built
 * during construction.
 */
#pragma once
// PlanningWindow: the planning-and-design window, a view over one PlanningCase.

#include "document/cases.h"
#include "windows/casewindow.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

class UpDown;
class NumericField;

class PlanningWindow : public CaseWindow<PlanningCase> {
    Q_OBJECT
public:
    PlanningWindow(DocumentHost &host, bool forOpening, QWidget *parent = nullptr);

    // The window's computation: minimum design width, report, mark.
    void recompute() override;
    bool replacingClearsMark() const override { return false; }
    const char *textPrefix() const override { return "ChiForm1"; }

    // Handlers.
    void cbo_classChange();
    void cbo_designlevChange();

    QGroupBox *gbox_geo = nullptr, *gbox_flow = nullptr, *gbox_lev = nullptr, *gbox_result = nullptr;
    QComboBox *cbo_class = nullptr, *cbo_designlev = nullptr;
    FieldEdit *edt_flow = nullptr;
    UpDown *Up_flow = nullptr;
    QLabel *lab_levexp = nullptr, *lab_reg = nullptr, *lab_minwid2 = nullptr;

protected:
    QList<FieldEdit *> ownEditTargets() const override;
    void showCase() override;

private:
    void buildGroups();
    void showDescription();
    void readView(PlanningCase &c) const override;
    void lookUpFlowStandard(bool fullPrecision);

    // Joins edt_flow and Up_flow to one value; showCase() sets the flow through it and not through
    // the two controls.
    NumericField *flowField_ = nullptr;
};

} // namespace ped
