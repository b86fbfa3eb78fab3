#pragma once
// The page every report is laid out on unless the user's page setup says otherwise: A4
// portrait with 10 mm margins. The report's tables are about 950 pixels wide; the page engine
// shrinks a page by up to a third to fit its width, so every column stays on the page.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace ped {

inline QPageLayout reportPageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace ped
