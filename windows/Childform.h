#pragma once
// TChiForm: the operational analysis window, a view over one OperationalCase.

#include "document/cases.h"
#include "windows/analysiswindow.h"

class QLabel;

namespace ped {

class TChiForm : public AnalysisWindow {
    Q_OBJECT
public:
    // `forOpening`: the window is created for a file being opened, so the new-document
    // defaults of the title and noObstacles are not applied.
    TChiForm(DocumentHost *host, bool forOpening, QWidget *parent = nullptr);

    const OperationalCase &operationalCase() const { return case_; }
    bool writeProject(const QString &path, QString *error) override;

private:
    void FormCreate(bool forOpening);

    OperationalCase case_;
    QLabel *panel_title = nullptr;
};

} // namespace ped
