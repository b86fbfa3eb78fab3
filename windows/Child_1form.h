#pragma once
// TChiForm1: the planning-and-design window, a view over one PlanningCase.

#include "document/cases.h"
#include "windows/analysiswindow.h"

class QLabel;

namespace ped {

class TChiForm1 : public AnalysisWindow {
    Q_OBJECT
public:
    TChiForm1(DocumentHost *host, bool forOpening, QWidget *parent = nullptr);

    const PlanningCase &planningCase() const { return case_; }
    bool writeProject(const QString &path, QString *error) override;

private:
    void FormCreate(bool forOpening);

    PlanningCase case_;
    QLabel *panel_title = nullptr;
};

} // namespace ped
