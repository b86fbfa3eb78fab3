#include "document/cases.h"

#include "texts/texts.h"

namespace ped {

std::string formatDate(const CalendarDate &date)
{
    return std::to_string(date.year) + '/' + std::to_string(date.month) + '/' + std::to_string(date.day);
}

OperationalCase newOperationalCase(const CalendarDate &today)
{
    OperationalCase c;
    static_cast<ObstacleCatalogue &>(c) = defaultCatalogue();
    c.title = text("Document.title.operational");
    c.basic.date = today;
    return c;
}

PlanningCase newPlanningCase(const CalendarDate &today)
{
    PlanningCase c;
    static_cast<ObstacleCatalogue &>(c) = defaultCatalogue();
    c.title = text("Document.title.planning");
    c.basic.date = today;
    // The window shows the description of the default target grade C of class 0 from the start,
    // so the stored index says the same.
    c.designLos = GradeC;
    c.losDescIndex = gradeDescriptionIndex(c.facilityClass, c.designLos);
    return c;
}

} // namespace ped
