#pragma once
// The help topics F1 opens, by the numbers the help books key them by ("topic.<number>", in
// help/<lang>/pedestrian.qhp). The Chinese book has one topic for every field of the analysis
// windows and one for the planning flow; the English book one per basic-data field and one for
// the numeric inputs.

namespace ped::help_topic {

constexpr int kNone = 0; // F1 opens nothing
// Chinese build.
constexpr int kFields = 10015;
constexpr int kPlanningFlow = 10053;
// English build.
constexpr int kNumericInputs = 80017;
constexpr int kAnalyst = 80007;
constexpr int kAgency = 80008;
constexpr int kOwner = 80009;
constexpr int kPeriod = 80010;
constexpr int kRoute = 80011;
constexpr int kRouteEnds = 80012;
constexpr int kDate = 80013;
constexpr int kYear = 80014;
constexpr int kDescription = 30015;

} // namespace ped::help_topic
