#pragma once

#include <QDateTime>

namespace platform::system {

// The time the programs see. Tests fix it; a fixed clock stays where it was set.
QDateTime Now();
QDate Today();
void SetFixedNow(const QDateTime& moment);
void ClearFixedNow();

} // namespace platform::system
