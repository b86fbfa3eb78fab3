#pragma once
// AnalysisTypeDialog: the analysis-type choice shown by the New command.

#include <QDialog>

class QRadioButton;
class QGroupBox;
class QPushButton;

namespace ped {

class AnalysisTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnalysisTypeDialog(QWidget *parent = nullptr);

    // Shown modally by New; item 0 is selected every time. `onChoice` receives the type
    // chosen with OK (0 operational, 1 planning) and creates the window.
    int execChoice();
    int nextType() const { return nextType_; }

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
