#pragma once
// The state of one project document, field by field, as the windows show it and the PFF file
// stores it. Values are the texts shown; numbers are parsed only where a computation needs them.

#include "core/levels.h"
#include "core/obstacles.h"

#include <string>

namespace ped {

enum class AnalysisType { Operational = 0, Planning = 1 };

struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const CalendarDate &) const = default;
};

// "2026/1/5": year/month/day, "/" and no leading zeros, as files, reports and the date picker show it.
std::string formatDate(const CalendarDate &date);

// The project's basic data, in the order the project file stores it.
struct BasicData {
    std::string analyst;
    std::string agency; // agency or company
    CalendarDate date; // analysis date
    std::string period; // analysis period
    std::string routeEnds; // where the route starts and ends
    std::string route; // the route and its direction
    std::string owner; // who is responsible for the facility
    std::string year; // analysis year
    std::string description; // of the project
    bool operator==(const BasicData &) const = default;
};

// The obstacle catalogue (obstacles, categoryTotals, lostWidth, noObstacles) is part of both cases.
struct OperationalCase : ObstacleCatalogue {
    std::string title;
    BasicData basic;
    FacilityClass facilityClass = CommercialWalkway;
    std::string flow = "70";
    std::string length = "50";
    std::string width = "1.5";
    LosGrade losIndex = GradeA;
    int losDescIndex = 0;
    std::string effWidth = "1.5";
    std::string density = "0";
    std::string flowPerWidth = "0";
    std::string losLetter = "A";
    std::string losText;
    bool operator==(const OperationalCase &) const = default;
};

struct PlanningCase : ObstacleCatalogue {
    std::string title;
    BasicData basic;
    FacilityClass facilityClass = CommercialWalkway;
    LosGrade designLos = GradeC;
    int losDescIndex = 0;
    std::string flow = "70";
    std::string flowStandard = "48";
    std::string minWidth;
    bool operator==(const PlanningCase &) const = default;
};

// New documents in the current language: default title, today's date, the default catalogue.
OperationalCase newOperationalCase(const CalendarDate &today);
PlanningCase newPlanningCase(const CalendarDate &today);

} // namespace ped
