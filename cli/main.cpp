/*
 * Picks one of three modes from the arguments, testing for a comparison first, then segments, with
 * batch grading as the default.
 */
#include "cli/calc.h"
#include "cli/compare.h"
#include "cli/segments.h"
#include "texts/texts.h"

#include <cstdio>
#include <string_view>

int main(int argc, char **argv)
{
    if (ped::wantsCompare(argc, argv))
        return ped::runCompare(argc, argv);
    if (ped::wantsSegments(argc, argv))
        return ped::runSegments(argc, argv);
    const int status = ped::runCalc(argc, argv);
    // After a successful help request, the usage of the other two modes follows; a failed run adds
    // nothing.
    for (int i = 1; status == 0 && i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "-h" || std::string_view(argv[i]) == "--help") {
            std::fputs(("\n" + ped::text("Calc.compare.usage")).c_str(), stdout);
            std::fputs(("\n" + ped::text("Segments.usage")).c_str(), stdout);
            break;
        }
    return status;
}
