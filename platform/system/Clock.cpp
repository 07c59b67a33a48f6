/*
 * Gives the current local time, or a set moment until it is cleared; Today takes its date from
 * Now, so both follow the same clock.
 */
#include "platform/system/Clock.h"

#include <optional>

namespace platform::system {
namespace {
std::optional<QDateTime>& FixedNow()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDateTime Now()
{
    return FixedNow() ? *FixedNow() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetFixedNow(const QDateTime& moment)
{
    FixedNow() = moment;
}

void ClearFixedNow()
{
    FixedNow().reset();
}

} // namespace platform::system
