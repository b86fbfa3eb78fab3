// Per-project costs of the document and report libraries: parsing and encoding the bytes of a
// project file, saving it through a temporary file, opening it with the recomputation, and the
// report of each kind.

#include "document/cp950.h"
#include "document/project.h"
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ped;

namespace {

// A fixed day instead of the current date gives every run the same input.
const CalendarDate kToday { 2026, 1, 5 };

std::string fixtureBytes(const char *name)
{
    // Binary mode keeps line ends and double-byte characters exactly as stored. A file that cannot
    // be opened yields an empty string, not an error.
    std::ifstream in(std::string(PED_FIXTURES_DIR) + "/pff/" + name + ".PFF", std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The benchmarks' first argument indexes this array, so each Arg value must be 0 or 1.
const char *const kFiles[] = { "operational_edited", "planning_edited" };

void BM_Parse(benchmark::State &state)
{
    // The bytes are read before the loop, so parsing is timed without disk access.
    const std::string bytes = fixtureBytes(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseProject(bytes, kToday));
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_Parse)->Arg(0)->Arg(1);

void BM_Encode(benchmark::State &state)
{
    // The fixture must parse, because the optional project is dereferenced without a test. The
    // project is copied out, since the result that holds it ends with this statement.
    const Project project = *parseProject(fixtureBytes(kFiles[state.range(0)]), kToday).project;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeProject(project));
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_Encode)->Arg(0)->Arg(1);

void BM_SaveFile(benchmark::State &state)
{
    const Project project = *parseProject(fixtureBytes(kFiles[0]), kToday).project;
    // Each iteration writes to the same path, so from the second one on a file of that name is
    // already there. It is removed after the loop.
    const std::string path = (std::filesystem::temp_directory_path() / "bench_document_save.PFF").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeProject(project, path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFile);

void BM_OpenFile(benchmark::State &state)
{
    // A path is passed rather than bytes, so each iteration includes reading the file; the level
    // tables are loaded once beforehand.
    const std::string source = std::string(PED_FIXTURES_DIR) + "/pff/" + kFiles[state.range(0)] + ".PFF";
    const LevelTablesLoad levels = loadLevelTables(std::string(PED_FIXTURES_DIR) + "/levels/PFFflowlevel.ini");
    for (auto _ : state)
        benchmark::DoNotOptimize(openProject(source, &levels.tables, kToday));
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_OpenFile)->Arg(0)->Arg(1);

void BM_Report(benchmark::State &state)
{
    const Project project = *parseProject(fixtureBytes(kFiles[state.range(0)]), kToday).project;
    // The second argument picks the language: 0 is Chinese and 1 is English. The four Args pairs
    // thus cover both files in both languages.
    const Language language = state.range(1) ? Language::English : Language::Chinese;
    for (auto _ : state)
        benchmark::DoNotOptimize(projectReport(project, "/usr/share/pedestrian/Orq.gif", "/tmp/a b/s.gif", language));
    state.SetLabel(std::string(kFiles[state.range(0)]) + (state.range(1) ? " en" : " zh"));
}
BENCHMARK(BM_Report)->Args({ 0, 0 })->Args({ 1, 0 })->Args({ 0, 1 })->Args({ 1, 1 });

void BM_CanEncodeKeystroke(benchmark::State &state)
{
    // Mixes character widths: eight Chinese characters of two bytes and nine ASCII ones of a
    // single byte make 25 bytes in code page 950.
    const std::string typed = "忠孝東路/復興南路 Main St";
    for (auto _ : state)
        benchmark::DoNotOptimize(cp950ByteLength(typed));
}
BENCHMARK(BM_CanEncodeKeystroke);

} // namespace

BENCHMARK_MAIN();
