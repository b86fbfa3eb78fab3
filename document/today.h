#pragma once
// The day new documents and unreadable dates take: the local date of a moment. The windows ask
// the platform's clock for the moment (so that tests can fix it); pedestrian-calc uses now.

#include "document/cases.h"

class QDateTime;

namespace ped {

CalendarDate today(const QDateTime &now);
// The local date now.
CalendarDate today();

} // namespace ped
