/*
 * Asks for one of two analysis types and hands back the answer, or nothing on cancel. The
 * constructor builds the widgets once; each execChoice call resets the choice, runs the dialog and
 * reads nextType_, which the button group's click signal keeps up to date.
 */
#include "shell/analysistypedialog.h"

#include "platform/tx.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ped {

AnalysisTypeDialog::AnalysisTypeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("ChoForm");
    setWindowTitle(tx("ChoForm.caption"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    radgro_anatype = new QGroupBox(tx("radgro_anatype.caption"), this);
    radgro_anatype->setObjectName("radgro_anatype");
    item0 = new QRadioButton(tx("radgro_anatype.item0"), radgro_anatype);
    item1 = new QRadioButton(tx("radgro_anatype.item1"), radgro_anatype);
    item0->setObjectName("radgro_anatype_0");
    item1->setObjectName("radgro_anatype_1");
    // The ids 0 and 1 given here are what idClicked delivers and what execChoice compares, so the
    // two places must stay in step.
    auto *group = new QButtonGroup(this);
    group->addButton(item0, 0);
    group->addButton(item1, 1);
    auto *groupLayout = new QVBoxLayout(radgro_anatype);
    groupLayout->addWidget(item0);
    groupLayout->addWidget(item1);
    connect(group, &QButtonGroup::idClicked, this, &AnalysisTypeDialog::radgro_anatypeClick);

    btn_ok = new QPushButton(tx("ChoForm.btn_ok"), this);
    btn_ok->setObjectName("btn_ok");
    btn_ok->setDefault(true);
    btn_cancel = new QPushButton(tx("ChoForm.btn_cancel"), this);
    btn_cancel->setObjectName("btn_cancel");
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(radgro_anatype);
    layout->addLayout(buttons);
    item0->setChecked(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AnalysisTypeDialog::radgro_anatypeClick(int item)
{
    nextType_ = item;
}

std::optional<AnalysisType> AnalysisTypeDialog::execChoice()
{
    item0->setChecked(true);
    // setChecked does not emit idClicked, so the number has to be reset along with the button;
    // otherwise a choice left from an earlier call would be returned while the dialog shows item
    // 0.
    nextType_ = 0;
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Cancel, Escape and the window's close button all end in rejection.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return nextType_ == 1 ? AnalysisType::Planning : AnalysisType::Operational;
}

} // namespace ped
