#pragma once

// The shipped settings, carried in the program itself (the data files the build makes marvane.MDB
// from), and what a repair of the settings file does with them.

#include <QString>
#include <QStringList>

#include "platform/jet/Database.h"

namespace settings {

// Writes a fresh settings file of the shipped data at path (which must not exist).
void BuildShippedSettingsDatabase(const QString& path);

// After a repair that lost rows of the named tables of the settings file at path: every shipped row
// whose key the file no longer holds is put back as shipped, and a list whose count names an entry
// that is still missing (one the user had added) gets it back empty, so that every loader finds its
// rows again. A line for each table that got rows back ("3Layout: 2"); nothing for a file that is no
// settings file, or for tables the shipped file has no rows of (the logins).
QStringList RestoreShippedSettingsRows(const QString& path, const QStringList& tables,
                                       const QList<platform::jet::RowToCheck>& toCheck = {});

// The programs' repair of both database files, with the shipped rows put back into the settings file and
// the settings tables for a settings file whose own definitions cannot be read.
void InstallSettingsRepair();

} // namespace settings
