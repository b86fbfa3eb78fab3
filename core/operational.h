#pragma once
// Operational analysis: effective width, flow per metre, grade and density from the input texts.

#include "core/levels.h"

#include <optional>
#include <string>
#include <string_view>

namespace ped {

// The input texts, held by the caller (a case's fields) for as long as the computation runs.
struct OperationalInputs {
    FacilityClass facilityClass = CommercialWalkway;
    std::string_view flow; // Q, people per minute
    std::string_view length; // L, metres
    std::string_view width; // W, metres
    std::string_view lostWidth; // Wl, metres
};

enum class ComputeStatus {
    Ok,
    NotANumber, // `offendingText` does not parse; nothing is to be changed
    NoEffectiveWidth, // W - Wl <= 0 (for the density: L x (W - Wl) <= 0): effective width
                      // shown, no flow per metre, density or grade
};

struct OperationalResult {
    ComputeStatus status = ComputeStatus::Ok;
    std::string offendingText;
    float effWidth = 0; // 32-bit, W - Wl
    float flowPerWidth = 0; // 32-bit, Q / We
    std::string effWidthText; // formatG(We, 3)
    std::string flowPerWidthText; // formatG(v, 4)
    LosGrade grade = GradeA; // gradeForFlow with the previous grade
    int descIndex = 0; // gradeDescriptionIndex(class, grade)
};

// The inputs read as numbers, each text once (nullopt where it is not a number), so that the two
// computations below, which read the same texts, can share the reading.
struct OperationalNumbers {
    std::optional<long double> flow;
    std::optional<long double> length;
    std::optional<long double> width;
    std::optional<long double> lostWidth;
};
OperationalNumbers readOperationalNumbers(const OperationalInputs &in);

// `gradeTables` null means no usable table: the grade and description stay `previousGrade`
// and its index, and the caller says that no grade can be given.
OperationalResult computeOperational(
    const OperationalInputs &in, const LevelTables *gradeTables, LosGrade previousGrade);
// The same from numbers read by readOperationalNumbers(in).
OperationalResult computeOperational(const OperationalInputs &in, const OperationalNumbers &numbers,
    const LevelTables *gradeTables, LosGrade previousGrade);

struct DensityResult {
    ComputeStatus status = ComputeStatus::Ok;
    std::string offendingText;
    float density = 0;
    std::string densityText; // formatG(D, 3)
};
DensityResult computeDensity(const OperationalInputs &in);
DensityResult computeDensity(const OperationalInputs &in, const OperationalNumbers &numbers);

} // namespace ped
