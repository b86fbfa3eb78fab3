#pragma once
// AnalysisTypeDialog: the analysis-type choice shown by the New command.

#include "document/cases.h"

#include <QDialog>

#include <optional>

class QRadioButton;
class QGroupBox;
class QPushButton;

namespace ped {

class AnalysisTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnalysisTypeDialog(QWidget *parent = nullptr);

    // Shown modally by New; item 0 (operational) is selected every time. The type chosen with
    // OK; none when the dialog was cancelled.
    std::optional<AnalysisType> execChoice();

    QRadioButton *item0 = nullptr;
    QRadioButton *item1 = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_cancel = nullptr;

private:
    void radgro_anatypeClick(int item);
    QGroupBox *radgro_anatype = nullptr;
    int nextType_ = 0;
};

} // namespace ped
