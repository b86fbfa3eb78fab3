#pragma once
// The level-of-service reference table of the left column: one row per grade with the flow range
// of the facility class shown.

#include "core/levels.h"

#include <QWidget>

#include <array>

class QLabel;

namespace ped {

class ReferenceTable : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceTable(QWidget *parent = nullptr);

    // Shows the ranges of the class; without a usable table the texts shown stay.
    void showRangeTexts(const LevelTables *tables, FacilityClass facilityClass);

    // Room for every row, F included: the rows are placed by hand, so the table says how much
    // it needs.
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

    std::array<QLabel *, kGradeCount> rangeLabels {};
};

} // namespace ped
