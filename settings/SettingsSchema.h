#pragma once

// The tables of the settings database marvane.MDB at schema version 24. The shipped-database generator,
// the settings upgrade and the customization program build their tables and columns from these
// definitions, so every file the system makes agrees on names, types, sizes and flags.

#include "platform/jet/TableDef.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform::jet {
class Database;
}

namespace settings {

inline constexpr int16_t kSettingsSchemaVersion = 24;

// The fourteen table names, in the order a fresh file creates them.
const QStringList& SettingsTableNames();
bool IsSettingsListTable(const QString& table); // 4Prt ... 9Insert, 12Watches

// The definition of one table at version 24: every column in order with its type, size, zero-length
// flag and attributes, and its unique index "PrimaryKey" over the key column. An unknown table name
// throws std::invalid_argument. Names are matched without regard to case.
platform::jet::TableDef SettingsTableDef(const QString& table);

// The definition of one column, for steps that add it to an older file; std::invalid_argument when the
// table or the column is unknown.
platform::jet::FieldDef SettingsFieldDef(const QString& table, const QString& column);

// Creates every table of SettingsTableDef in the open database (tables that already exist throw the
// engine's err::TableExists).
void CreateSettingsTables(platform::jet::Database& database);
// Creates one table.
void CreateSettingsTable(platform::jet::Database& database, const QString& table);

} // namespace settings
