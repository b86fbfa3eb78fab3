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

    std::array<QLabel *, kGradeCount> rangeLabels {};
};

} // namespace ped
