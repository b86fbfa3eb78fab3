#pragma once
// OperationalWindow: the operational analysis window, a view over one OperationalCase.

#include "document/cases.h"
#include "windows/casewindow.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

class NumericField;
class UpDown;

class OperationalWindow : public CaseWindow<OperationalCase> {
    Q_OBJECT
public:
    // `forOpening`: the window is created for a file being opened, so the new-document
    // defaults of the title and noObstacles are not applied.
    OperationalWindow(DocumentHost &host, bool forOpening, QWidget *parent = nullptr);

    void recompute() override;
    QString facilityWidthText() const override;
    bool replacingClearsMark() const override { return true; }
    const char *textPrefix() const override { return "ChiForm"; }

    // Handlers.
    void cbo_classChange();

    QGroupBox *gbox_geo = nullptr, *gbox_flow = nullptr, *gbox_result = nullptr;
    QComboBox *cbo_class = nullptr;
    FieldEdit *edt_length = nullptr, *edt_width = nullptr, *edt_flow = nullptr;
    UpDown *Up_length = nullptr, *Up_width = nullptr, *Up_flow = nullptr;
    QLabel *lab_widthe2 = nullptr, *lab_flow = nullptr, *lab_levs = nullptr, *lab_show = nullptr,
           *lab_density2 = nullptr;

protected:
    QList<FieldEdit *> ownEditTargets() const override;
    void showCase() override;

private:
    void buildGroups();
    void showResults();
    void readView(OperationalCase &c) const override;
    QList<NumericField *> numericFields() const;

    // The numeric entries: an accepted entry is followed by the computation in automatic mode
    // and by the report in manual mode; an up-down click by both.
    NumericField *flowField_ = nullptr;
    NumericField *lengthField_ = nullptr;
    NumericField *widthField_ = nullptr;
};

} // namespace ped
