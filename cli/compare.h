#pragma once
// pedestrian-calc --compare: the case comparison page of up to three stored projects, as the
// comparison window writes it.

namespace ped {

// Whether the arguments ask for a comparison (a "--compare" option before any "--").
bool wantsCompare(int argc, char **argv);

// Exit status: 0 written, 1 a file could not be read, the cases differ in type or the page
// could not be written (nothing is written then), 2 bad usage.
int runCompare(int argc, char **argv);

} // namespace ped
