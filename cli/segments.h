#pragma once
// pedestrian-calc --segments: grades every walkway segment of a CSV table or a GeoJSON layer and
// writes the results back as a table, JSON or a layer a GIS colours by grade.

namespace ped {

// True when the command line asks for segments (--segments before any "--").
bool wantsSegments(int argc, char **argv);

// Exit status: 0 every segment graded, 1 a segment, the file or an output failed, 2 bad usage.
int runSegments(int argc, char **argv);

} // namespace ped
