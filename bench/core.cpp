// Speed of the analysis core: what one entry in an analysis window costs.
#include "core/levels.h"
#include "core/numbers.h"
#include "core/obstacles.h"
#include "core/operational.h"
#include "core/planning.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The table is parsed here once per benchmark, before its timed loop, so parsing costs show up
// only in BM_ParseLevelTables.
ped::LevelTables tables()
{
    // Eighteen numbers read as six rows of three, the same values BM_ParseLevelTables spells out
    // one row per line.
    return ped::parseLevelTables("22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999").tables;
}

void BM_GradeForFlow(benchmark::State &state)
{
    const ped::LevelTables t = tables();
    std::vector<float> flows;
    // Runs from 0 to 999 * 0.11 = 109.89, past the largest bound below 9999 (82), so the grading
    // is timed over low, middle and high flows alike.
    for (int i = 0; i < 1000; ++i)
        flows.push_back(static_cast<float>(i) * 0.11f);
    for (auto _ : state) {
        for (float v : flows)
            benchmark::DoNotOptimize(ped::gradeForFlow(t, ped::CommercialWalkway, v, ped::GradeA));
    }
    // One pass grades 1000 flows; counting them makes the reported rate one per grade, not per
    // pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flows.size()));
}
BENCHMARK(BM_GradeForFlow);

void BM_ComputeOperational(benchmark::State &state)
{
    const ped::LevelTables t = tables();
    const ped::OperationalInputs in { ped::CommercialWalkway, "70", "50", "1.5", "0.76" };
    for (auto _ : state)
        benchmark::DoNotOptimize(ped::computeOperational(in, &t, ped::GradeA));
}
BENCHMARK(BM_ComputeOperational);

void BM_ComputeDensity(benchmark::State &state)
{
    // Same inputs as BM_ComputeOperational, so the two times can be compared.
    const ped::OperationalInputs in { ped::CommercialWalkway, "70", "50", "1.5", "0.76" };
    for (auto _ : state)
        benchmark::DoNotOptimize(ped::computeDensity(in));
}
BENCHMARK(BM_ComputeDensity);

void BM_FormatFlowStandard(benchmark::State &state)
{
    const ped::LevelTables t = tables();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ped::formatFlowStandard(t, ped::Stairs, ped::GradeC, ped::FlowStandardStyle::FullPrecision));
}
BENCHMARK(BM_FormatFlowStandard);

void BM_ComputeMinimumDesignWidth(benchmark::State &state)
{
    // Built ahead of the loop so that making the strings from literals is not timed.
    const std::string flow = "200", standard = "48", lost = "0.76";
    for (auto _ : state)
        benchmark::DoNotOptimize(ped::computeMinimumDesignWidth(flow, standard, lost));
}
BENCHMARK(BM_ComputeMinimumDesignWidth);

void BM_ToggleObstacle(benchmark::State &state)
{
    ped::ObstacleCatalogue catalogue = ped::defaultCatalogue();
    for (auto &entry : catalogue.obstacles[0])
        entry.checked = true;
    // The catalogue is not reset between passes: each toggle starts from the state the last one
    // left.
    for (auto _ : state) {
        benchmark::DoNotOptimize(ped::toggleObstacle(catalogue, 0));
        // Makes the compiler treat the catalogue's changes as observed, so that it cannot drop or
        // merge writes across passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ToggleObstacle);

void BM_ParseLevelTables(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ped::parseLevelTables("22 23 16\r\n29 33 23\r\n48 49 33\r\n59 66 43\r\n72 82 56\r\n9999 9999 9999\r\n"));
}
BENCHMARK(BM_ParseLevelTables);

} // namespace
