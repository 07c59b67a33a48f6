#pragma once

// The named values of an appraisal database (table 0Parameter_Rec): the schema version in the row
// "Version" and the next certificate number in the row "NoNo", both as number texts with a sign position
// (" 17", " 125"). Every routine works on the database of the active slot.

#include "platform/jet/Recordset.h"

#include <cstdint>

namespace appraisaldb {

// The record set over 0Parameter_Rec; each routine below opens it at its start and closes it at its end.
extern platform::jet::Recordset rsParameters;

// rsParameters becomes a new dynaset over all rows of 0Parameter_Rec of the active slot's database.
void OpenParameterTable();

// The number at the start of the row "Version" (leading blanks skipped), 0 when the row is missing.
int16_t ReadDatabaseVersion();
// Stores " 17" in the row "Version", adding the row when it is missing; a refused add, edit or store
// ends the program ("DB0", set "DB_Param_Set").
void WriteDatabaseVersion();
// The same with another version: the upgrade records each version it reaches.
void WriteDatabaseVersionNumber(int16_t version);

// The certificate number to use now: the row "NoNo" read as a number rounded halves to even, 1 when the
// row is missing, 0 for a text without a leading number. With store set (-1) the counter becomes that
// number + 1 in the same immediate transaction (a savepoint inside a running one), so two programs
// sharing the data folder never hand out one number twice.
int32_t GetNextCertificateNumber(int16_t store);
// Stores the number as the next certificate number, adding the row "NoNo" when it is missing; a refused
// add, edit or store ends the program ("DB0", set "DB_Param_Set").
void SaveCertificateCounter(int32_t number);

} // namespace appraisaldb
