#pragma once
// AnalysisTypeDialog: the analysis-type choice shown by the New command.

#include "document/cases.h"

#include <QDialog>

#include <optional>

class QFont;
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

    // The width a window manager's title bar needs for `title` in (the bold face of) `font`, with
    // the frame's icon and buttons.
    static int titleWidth(const QString &title, const QFont &font);

private:
    void radgro_anatypeClick(int item);
    QGroupBox *radgro_anatype = nullptr;
    int nextType_ = 0;
};

} // namespace ped
