#pragma once

// Moving the bytes of a long binary column of the current row to a file and back, in pieces, as the
// settings loaders and the upgrade steps keep pictures that older files hold inside their rows.

#include <QString>

namespace platform::jet {
class Recordset;
}

namespace appraisaldb {

// Writes the column's bytes to the file at path (in pieces of 4000 bytes) and returns true. A column
// without bytes does nothing at all and returns false; a file that cannot be written returns false and
// leaves no partial file behind. An existing file at path is replaced.
bool ExportFieldToFile(platform::jet::Recordset& recordset, const QString& field, const QString& path);

// Puts the whole file into the column of the row being added or edited (replacing what it held). A file
// that cannot be read throws (platform::jet::JetError, err::CannotOpen), for the caller's pending-failure
// handling.
void ImportFileToField(platform::jet::Recordset& recordset, const QString& field, const QString& path);

} // namespace appraisaldb
