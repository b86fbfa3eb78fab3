#include "document/project.h"

#include "core/operational.h"
#include "core/planning.h"
#include "document/messages.h"
#include "texts/texts.h"

namespace ped {

std::vector<std::string> recomputeOperational(OperationalCase &c, const LevelTables *tables)
{
    std::vector<std::string> warnings;
    const OperationalInputs in{c.facilityClass, c.flow, c.length, c.width, c.lostWidth};

    const OperationalResult r = computeOperational(in, tables, c.losIndex);
    switch (r.status) {
    case ComputeStatus::NotANumber:
        warnings.push_back(fillMessage(text("Document.compute.notANumber"), {r.offendingText}));
        break;
    case ComputeStatus::NoEffectiveWidth:
        c.effWidth = r.effWidthText;
        warnings.push_back(text("Document.compute.noEffectiveWidth"));
        break;
    case ComputeStatus::Ok:
        c.effWidth = r.effWidthText;
        c.flowPerWidth = r.flowPerWidthText;
        c.losIndex = r.grade;
        c.losDescIndex = r.descIndex;
        c.losLetter = gradeLetter(r.grade);
        c.losText = gradeDescription(r.descIndex);
        if (!tables)
            warnings.push_back(text("Document.compute.noTables"));
        break;
    }

    const DensityResult d = computeDensity(in);
    if (d.status == ComputeStatus::Ok)
        c.density = d.densityText;
    else if (r.status == ComputeStatus::Ok) // the first computation has already said why
        warnings.push_back(d.status == ComputeStatus::NotANumber
                               ? fillMessage(text("Document.compute.notANumber"), {d.offendingText})
                               : text("Document.compute.noEffectiveWidth"));
    return warnings;
}

std::vector<std::string> recomputePlanning(PlanningCase &c)
{
    std::vector<std::string> warnings;
    const MinimumWidthResult r = computeMinimumDesignWidth(c.flow, c.flowStandard, c.lostWidth);
    switch (r.status) {
    case MinimumWidthResult::Ok:
        c.minWidth = r.minWidth;
        break;
    case MinimumWidthResult::NotANumber:
        warnings.push_back(fillMessage(text("Document.compute.notANumber"), {r.offendingText}));
        break;
    case MinimumWidthResult::DivisionByZero:
        warnings.push_back(text("Document.compute.divisionByZero"));
        break;
    }
    return warnings;
}

namespace {

ReadResult recompute(ReadResult result, const LevelTables *tables)
{
    if (!result.project)
        return result;
    std::vector<std::string> warnings = std::visit(
        [&](auto &c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, OperationalCase>)
                return recomputeOperational(c, tables);
            else
                return recomputePlanning(c);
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
