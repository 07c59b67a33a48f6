#pragma once

// The tables of an appraisal database at its current version: their columns, indexes and relations, the
// operations that create a table or append a column in the active slot's database, and the creation of a
// fresh, empty database file.

#include "platform/jet/Database.h"
#include "platform/jet/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace appraisaldb {

// The schema version this system works with, and its text in the row "Version" (" 17").
inline constexpr int16_t kAppraisalDbVersion = 17;

// Column type codes as the creation operations receive them.
namespace FieldType {
inline constexpr int16_t Boolean = 1;
inline constexpr int16_t Integer = 3;
inline constexpr int16_t Long = 4;
inline constexpr int16_t Single = 6;
inline constexpr int16_t Date = 8;
inline constexpr int16_t Text = 10;
inline constexpr int16_t LongBinary = 11;
inline constexpr int16_t Memo = 12;
} // namespace FieldType

// ---- Column appenders ----

// Sets the field's name, type and size, lets a Text or Memo field accept the empty text, and appends it
// to the table definition (which need not belong to a database yet). Attributes the caller set before
// (auto-increment) stay. A name the definition already has throws (err::FieldExists).
void AppendFieldToTableDef(platform::jet::TableDef& tableDef, platform::jet::FieldDef& field, const QString& name,
                           int16_t type, int16_t size);

// The same rule, appending the field at the end of an existing table of the active slot's database; rows
// already stored hold Null in it. Failures (a name the table has, no open database) reach the caller.
void AppendGemStonesField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendClientsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendJewelryField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendInstrumentsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendMetalsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendPearlsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);
void AppendReportsField(platform::jet::FieldDef& field, const QString& name, int16_t type, int16_t size);

// ---- Table creators (active slot; an existing table makes the engine refuse, err::TableExists) ----

void CreateGirdlesTable();           // 4Girdles
void CreateMiscsTable();             // 3Miscs
void CreatePearlEnhancementsTable(); // 4Pearl_Enhancements
void CreateReportsTable();           // 5Reports with its eighteen original columns
void CreateWatchComponentsTable();   // 4Watch_Components
void CreateWatchesTable();           // 3Watches
void CreatePhotosTable();            // 3Photos
void CreateGemPhotosTable();         // 3GemPhotos

// ---- The whole schema ----

// The definition of one of the nineteen tables in its current form (columns, "PrimaryKey" index and
// the further indexes of the eleven tables that came with the first version). The eight tables that the
// upgrade steps create carry exactly the columns and the one index those steps give them; 5Reports
// comes with the columns the steps append later. An unknown name throws (err::TableNotFound).
platform::jet::TableDef AppraisalTableDef(const QString& table);
// The nineteen table names in creation order.
QStringList AppraisalTableNames();
// Whether the database holds every table of the current schema with every field of its current definition,
// as the last upgrade step leaves it.
bool HasCurrentTables(const platform::jet::Database& database);

// The relations of the current schema: every child table refers to its parent (client, appraisal,
// stone, metal, pearl, watch) with a cascading delete, so deleting a client or an appraisal leaves no
// orphan rows. Among them "TBL_JEWELRY2TBL_PHOTOS" and "TBL_GEMS2TBL_GEM_PHOTOS".
QList<platform::jet::RelationDef> AppraisalRelations();

// The text indexes of the current schema (platform::jet::Database::CreateTextIndex): the fields of 2Jewelry
// that the advanced search's "contains" criteria look in.
struct AppraisalTextIndex {
    QString table;
    QStringList fields;
};
QList<AppraisalTextIndex> AppraisalTextIndexes();

// Adds to a database of the current version the search indexes of the schema it lacks: every index of
// the table definitions that is not unique (the search's range indexes among them) and the text indexes
// (one over other fields is made again over the schema's; one made before the text index kept places
// the compaction itself makes again). An index over a field the file lacks, or whose name the table
// gives another index, is left out. Returns how many were added.
int AddMissingSearchIndexes(platform::jet::Database& database);

// Builds the schema in an empty database: the nineteen tables, the relations, the text indexes and the row
// "Version" holding " 17".
void BuildAppraisalSchema(platform::jet::Database& database);

// The table of this system's own that tells, for each stored version of an appraisal that a save replaced,
// the version that replaced it and the names its pictures took there ("_Successors": numJewelry_ID the
// replaced id, numClient_ID, numSuccessor_ID, txtPictures one "old name/new name" line per picture). It is
// made by the first save that replaces a version (no other program reads it; fresh files come without it).
inline constexpr const char* kSuccessorsTable = "_Successors";
platform::jet::TableDef SuccessorsTableDef();

// Writes a fresh, empty appraisal database at path (which must not exist: err::DatabaseExists); a
// failure removes the half-made file and reaches the caller.
void CreateAppraisalDatabase(const QString& path);

} // namespace appraisaldb
