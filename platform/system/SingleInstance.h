#pragma once

#include <QString>

namespace platform::system {

// One running copy per program and program folder. The first claim takes a lock that lasts until
// ReleaseSingleInstance or the end of the process (a crashed holder's lock is taken over); another
// claim from the same process passes; a claim while another process holds the lock fails.
bool ClaimSingleInstance(const QString& programName);
void ReleaseSingleInstance(const QString& programName);

// Where the lock of a program for the current program folder lives.
QString SingleInstanceLockPath(const QString& programName);

} // namespace platform::system
