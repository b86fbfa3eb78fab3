#pragma once
// The text table as Qt strings.

#include "texts/texts.h"

#include <QString>

namespace ped {

inline QString tx(std::string_view key)
{
    return QString::fromStdString(text(key));
}
inline QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}
inline std::string ss(const QString &s)
{
    return s.toStdString();
}

// Applies a "short|long" hint: the tool tip takes the short part, the status bar the long one.
// A hint without a bar is both.
template <typename T> void applyHint(T *target, const QString &hint)
{
    const int bar = hint.indexOf('|');
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    target->setToolTip(shortHint);
    target->setStatusTip(longHint);
}

} // namespace ped
