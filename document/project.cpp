/*
 * Recomputes the results of a case in place and joins that step to loading a project file. The two
 * opening functions differ only in where the bytes come from. Both hand the read result to one
 * helper, which picks the computation by the kind of case and adds its warnings after those of the
 * reading. A computation that stops leaves the case as it was read.
 */
#include "document/project.h"

#include "core/operational.h"
#include "core/planning.h"
#include "texts/texts.h"

namespace ped {

Recomputation recomputeOperational(OperationalCase &c, const LevelTables *tables)
{
    // Both computations read the same texts: each is read once.
    return recomputeOperational(
        c, readOperationalNumbers({ c.facilityClass, c.flow, c.length, c.width, c.lostWidth }), tables);
}

Recomputation recomputeOperational(OperationalCase &c, const OperationalNumbers &numbers, const LevelTables *tables)
{
    // A result that cannot be given is shown as this mark rather than left at a stale value.
    static const std::string kNoValue = "-";
    Recomputation outcome;
    const OperationalInputs in { c.facilityClass, c.flow, c.length, c.width, c.lostWidth };
    // Both results are computed before anything is stored, so an early return for a bad number
    // leaves the case untouched instead of half updated.
    OperationalResult r = computeOperational(in, numbers, tables, c.losIndex);
    if (r.status == ComputeStatus::NotANumber) {
        outcome.stopped = true;
        outcome.offendingText = r.offendingText;
        return outcome;
    }
    // The length is read only by the density: a length that is not a number stops the
    // computation like any other input, keeping the stored results.
    DensityResult d = computeDensity(in, numbers);
    if (d.status == ComputeStatus::NotANumber) {
        outcome.stopped = true;
        outcome.offendingText = d.offendingText;
        return outcome;
    }
    // First change to the case; from here on nothing stops the computation, and each later path
    // sets every shown result or its mark.
    c.effWidth = std::move(r.effWidthText);
    if (r.status == ComputeStatus::NoEffectiveWidth) {
        // Nothing to divide by: no flow per metre, density or grade.
        c.flowPerWidth = kNoValue;
        c.density = kNoValue;
        c.losLetter = kNoValue;
        c.losText = text("Document.compute.noEffectiveWidth");
        outcome.notices.push_back(c.losText);
        return outcome;
    }
    c.flowPerWidth = std::move(r.flowPerWidthText);
    if (tables) {
        c.losIndex = r.grade;
        c.losDescIndex = r.descIndex;
        c.losLetter = gradeLetter(r.grade);
        c.losText = gradeDescription(r.descIndex);
    } else {
        // Only the grade needs the tables: flow per metre is already stored and the density still
        // follows.
        c.losLetter = kNoValue;
        c.losText = text("Document.compute.noTables");
        outcome.notices.push_back(c.losText);
    }
    c.density = d.status == ComputeStatus::Ok ? std::move(d.densityText) : kNoValue;
    return outcome;
}

Recomputation recomputePlanning(PlanningCase &c)
{
    Recomputation outcome;
    // The minimum width is written only on success, so a stopped computation keeps the stored one.
    const MinimumWidthResult r = computeMinimumDesignWidth(c.flow, c.flowStandard, c.lostWidth);
    switch (r.status) {
    case MinimumWidthResult::Ok:
        c.minWidth = r.minWidth;
        break;
    case MinimumWidthResult::NotANumber:
        outcome.stopped = true;
        outcome.offendingText = r.offendingText;
        break;
    case MinimumWidthResult::DivisionByZero:
        outcome.stopped = true;
        outcome.divisionByZero = true;
        break;
    }
    return outcome;
}

std::vector<std::string> recomputationWarnings(const Recomputation &r)
{
    // Tested before the general stop, because a zero standard sets both flags and has no offending
    // text to put into the other message.
    if (r.divisionByZero)
        return { text("Document.compute.divisionByZero") };
    if (r.stopped)
        return { fillMessage(text("Document.compute.notANumber"), { r.offendingText }) };
    return r.notices;
}

namespace {

ReadResult recompute(ReadResult result, const LevelTables *tables)
{
    // A failed read passes through with its status and message as they are.
    if (!result.project)
        return result;
    std::vector<std::string> warnings = std::visit(
        [&](auto &c) {
            Recomputation r;
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, OperationalCase>)
                r = recomputeOperational(c, tables);
            else
                r = recomputePlanning(c);
            // This is also set for a zero flow standard, since a stop covers both causes.
            result.notRecomputed = r.stopped;
            return recomputationWarnings(r);
        },
        *result.project);
    result.warnings.insert(result.warnings.end(), warnings.begin(), warnings.end());
    return result;
}

} // namespace

ReadResult openProject(const std::string &path, const LevelTables *tables, const CalendarDate &today)
{
    return recompute(readProject(path, today), tables);
}

ReadResult openProjectBytes(std::string_view bytes, const LevelTables *tables, const CalendarDate &today)
{
    return recompute(parseProject(bytes, today), tables);
}

} // namespace ped
