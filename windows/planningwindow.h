#pragma once
// PlanningWindow: the planning-and-design window, a view over one PlanningCase.

#include "document/cases.h"
#include "windows/casewindow.h"

#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

class UpDown;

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
    void Up_flowClick();
    void edt_flowCheck();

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

    // The flow's text and up-down position as last accepted, shown by the program or loaded.
    std::pair<QString, int> acceptedFlow_ { QStringLiteral("70"), 700 };
};

} // namespace ped
