/*
 * Reduces a moment to the calendar date in the time zone that moment carries.
 */
#include "document/today.h"

#include <QDateTime>

namespace ped {

CalendarDate today(const QDateTime &now)
{
    const QDate d = now.date();
    return { d.year(), d.month(), d.day() };
}

CalendarDate today()
{
    return today(QDateTime::currentDateTime());
}

} // namespace ped
