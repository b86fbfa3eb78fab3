#pragma once
// OperationalWindow: the operational analysis window, a view over one OperationalCase.

#include "document/cases.h"
#include "windows/casewindow.h"

#include <map>
#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;

namespace ped {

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
    struct EntryRule;
    void buildGroups();
    void showResults();
    void readView(OperationalCase &c) const override;
    void entryCheck(const EntryRule &rule);
    // An up-down arrow: the field takes the position's value, then the window recomputes.
    void upDownClick(const EntryRule &rule);
    // What follows an accepted entry (and a width reset with a message): recompute in
    // automatic mode, the report in either mode.
    void afterEntry();
    // The field's text and up-down position as last accepted, shown by the program or loaded.
    void rememberAccepted(FieldEdit *edit, UpDown *upDown);
    std::map<const FieldEdit *, std::pair<QString, int>> accepted_;
};

} // namespace ped
