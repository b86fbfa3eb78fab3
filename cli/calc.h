#pragma once
// pedestrian-calc: grades stored projects in batch and prints one table of results.

namespace ped {

// Exit status: 0 every file graded, 1 some file failed (or the threshold file is unusable),
// 2 bad usage.
int runCalc(int argc, char **argv);

} // namespace ped
