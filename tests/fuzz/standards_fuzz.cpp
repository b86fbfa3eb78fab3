// A standard file on any bytes: a standard or an error naming a line of the input, and every
// standard read grades flows on and around its bounds without fault.

#include "fuzz.h"

#include "core/standards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace ped;

// Parses the bytes once, then takes one of two paths. An error ends the run after its line and
// message are checked. A standard is walked class by class and bound by bound, each bound being
// turned into a flow per metre that builds the cases handed to gradeCase.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view content = pedfuzz::bytesOf(data, size);
    const StandardParse parsed = parseStandard(content, "fuzz.ini");
    FUZZ_CHECK(parsed.standard.has_value() != parsed.error.has_value());
    if (parsed.error) {
        // One more than the newlines, so an unterminated last line counts: "a\nb" has 2 lines,
        // empty input 1.
        const long lines = static_cast<long>(std::count(content.begin(), content.end(), '\n')) + 1;
        FUZZ_CHECK(parsed.error->line >= 0 && parsed.error->line <= lines);
        FUZZ_CHECK(!parsed.error->message.empty());
        return 0;
    }
    const Standard &s = *parsed.standard;
    FUZZ_CHECK(!s.name.empty() && !s.label.empty() && !s.citation.empty());
    for (const FacilityClass c : kClasses) {
        const StandardTable *table = s.tableFor(c);
        if (!table)
            continue;
        FUZZ_CHECK(s.measure == Measure::Flow ? table->flow.has_value() : table->space.has_value());
        for (int b = 0; b < kBoundCount; ++b) {
            const LosGrade k = gradeAt(b);
            const std::optional<double> bound = flowBoundPerMetre(s, *table, k);
            FUZZ_CHECK(bound && *bound > 0);
            // The adjacent doubles on either side catch a comparison that goes wrong only at the
            // bound itself.
            for (double v : { *bound, std::nextafter(*bound, 0.0), std::nextafter(*bound, 1e300), 0.0 }) {
                CaseFlow f;
                f.facilityClass = c;
                // Doubling is exact short of overflow, so flow over width equals flowPerMetre: 25
                // gives 50 over 2.
                f.flow = v * 2;
                f.effectiveWidth = 2;
                f.flowPerMetre = v;
                f.designGrade = k;
                const StandardGrading g = gradeCase(s, f);
                FUZZ_CHECK(g.status == GradingStatus::Graded);
                FUZZ_CHECK(g.grade >= 0 && g.grade < kGradeCount);
                if (g.headroom)
                    FUZZ_CHECK(*g.headroom >= 0);
            }
        }
    }
    return 0;
}
