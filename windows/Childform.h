#pragma once
// TChiForm: the operational analysis window, a view over one OperationalCase.

#include "document/cases.h"
#include "windows/analysiswindow.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

class UpDown;

class TChiForm : public AnalysisWindow {
    Q_OBJECT
public:
    // `forOpening`: the window is created for a file being opened, so the new-document
    // defaults of the title and noObstacles are not applied.
    TChiForm(DocumentHost *host, bool forOpening, QWidget *parent = nullptr);

    // The case as last synchronised with the view (every report write and save does so).
    const OperationalCase &operationalCase() const { return case_; }
    // The case with the texts the view shows now.
    OperationalCase currentCase() const;
    bool writeProject(const QString &path, QString *error) override;
    // Fills the window from a project file's case, clears the marks, recomputes and rebuilds
    // the reference table for the loaded class.
    void loadCase(const OperationalCase &loaded);

    void recompute() override;
    void writeReport() override;
    void syncFromView() override;
    ObstacleCatalogue &catalogue() override { return case_; }
    BasicData &basicData() override { return case_.basic; }
    QString facilityWidthText() const override;
    bool replacingClearsMark() const override { return true; }
    const char *textPrefix() const override { return "ChiForm"; }

    // Handlers.
    void cbo_classChange();
    void Up_flowClick();
    void Up_lengthClick();
    void Up_widthClick();

    QGroupBox *gbox_geo = nullptr, *gbox_flow = nullptr, *gbox_result = nullptr;
    QComboBox *cbo_class = nullptr;
    FieldEdit *edt_length = nullptr, *edt_width = nullptr, *edt_flow = nullptr;
    UpDown *Up_length = nullptr, *Up_width = nullptr, *Up_flow = nullptr;
    QLabel *lab_widthe2 = nullptr, *lab_flow = nullptr, *lab_levs = nullptr, *lab_show = nullptr,
           *lab_density2 = nullptr;

protected:
    void restack() override;

private:
    struct EntryRule;
    void FormCreate(bool forOpening);
    void buildGroups();
    void showCase();
    void showResults();
    void readView(OperationalCase &c) const;
    void entryCheck(const EntryRule &rule);
    // What follows an accepted entry (and a width reset with a message): recompute in
    // automatic mode, the report in either mode.
    void afterEntry();

    OperationalCase case_;
};

} // namespace ped
