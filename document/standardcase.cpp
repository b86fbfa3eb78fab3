/*
 * Reduces a project to the flow, widths and grade that a level-of-service standard works from.
 * Operational projects go through the program's own computation, while planning projects are
 * worked out here from the minimum design width.
 */
#include "document/standardcase.h"

#include "core/numbers.h"
#include "core/operational.h"

namespace ped {

namespace {

// Unreadable text becomes 0.0, so callers that must tell it from a real zero parse the text again.
double number(const std::string &text)
{
    const std::optional<long double> v = parseExtended(text);
    return v ? static_cast<double>(*v) : 0.0;
}

} // namespace

CaseFlow standardCaseOf(const Project &project)
{
    CaseFlow c;
    if (const auto *op = std::get_if<OperationalCase>(&project)) {
        c.facilityClass = op->facilityClass;
        c.flow = number(op->flow);
        c.lostWidth = number(op->lostWidth);
        const OperationalInputs in { op->facilityClass, op->flow, op->length, op->width, op->lostWidth };
        const OperationalResult r = computeOperational(in, nullptr, GradeA);
        if (r.status == ComputeStatus::Ok) {
            c.effectiveWidth = r.effWidth;
            c.flowPerMetre = r.flowPerWidth;
        }
        return c;
    }
    const auto &pl = std::get<PlanningCase>(project);
    c.facilityClass = pl.facilityClass;
    c.flow = number(pl.flow);
    c.lostWidth = number(pl.lostWidth);
    c.designGrade = pl.designLos;
    const std::optional<long double> minWidth = parseExtended(pl.minWidth);
    // Tests the flow text itself, since c.flow is 0 for both "0" and unreadable text.
    if (minWidth && parseExtended(pl.flow)) {
        const double we = static_cast<double>(*minWidth) - c.lostWidth;
        // Also keeps the division below from a zero divisor: minimum width 3.0, lost width 0.5 and
        // flow 120 give 2.5 and 48.
        if (we > 0) {
            c.effectiveWidth = we;
            c.flowPerMetre = c.flow / we;
        }
    }
    return c;
}

} // namespace ped
