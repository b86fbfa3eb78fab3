/*
 * Sets up an operational analysis window around one new case, dated by the platform clock, and
 * lays out the case title as its content.
 */
#include "windows/Childform.h"

#include "platform/platform.h"
#include "platform/tx.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ped {

namespace {
CalendarDate today()
{
    const QDate d = platform().clock->now().date();
    return {d.year(), d.month(), d.day()};
}
} // namespace

TChiForm::TChiForm(DocumentHost *host, bool forOpening, QWidget *parent) : AnalysisWindow(host, 0, parent)
{
    setObjectName("ChiForm");
    FormCreate(forOpening);
}

void TChiForm::FormCreate(bool forOpening)
{
    // Made first, because the title label below takes its text from the case.
    case_ = newOperationalCase(today());
    setWindowTitle(tx("ChiForm.caption"));
    loadLevels();
    createReportFile();
    auto *layout = new QVBoxLayout(this);
    panel_title = new QLabel(qs(case_.title), this);
    panel_title->setObjectName("panel_title");
    layout->addWidget(panel_title);
    layout->addStretch();
    // A window created for a file to be opened keeps the value newOperationalCase() gave.
    if (!forOpening)
        case_.noObstacles = true;
}

bool TChiForm::writeProject(const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("project writer not connected");
    return false;
}

} // namespace ped
