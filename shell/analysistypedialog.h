#pragma once
// AnalysisTypeDialog: the analysis-type choice shown by the New command.

#include <QDialog>

class QFont;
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

    // The width a window manager's title bar needs for `title` in (the bold face of) `font`, with
    // the frame's icon and buttons.
    static int titleWidth(const QString &title, const QFont &font);

private:
    void radgro_anatypeClick(int item);
    QGroupBox *radgro_anatype = nullptr;
    int nextType_ = 0;
};

} // namespace ped
