#pragma once

// Moving the bytes of a long binary column of the current row to a file and back, in pieces, as the
// settings loaders and the upgrade steps keep pictures that older files hold inside their rows.

#include <QIODevice>
#include <QString>

namespace platform::jet {
class Recordset;
}

namespace appraisaldb {

// Writes the column's bytes into out, in pieces of 4000 bytes. False for a column without bytes (nothing
// is written then) and for a write that fails.
bool WriteFieldTo(platform::jet::Recordset& recordset, const QString& field, QIODevice& out);

// Writes the column's bytes to the file at path and returns true. A column without bytes does nothing at
// all and returns false; a file that cannot be written returns false and leaves no partial file behind.
// Whatever has the name is replaced by a file made new (a link there is removed, never written through).
bool ExportFieldToFile(platform::jet::Recordset& recordset, const QString& field, const QString& path);

// Puts the whole file into the column of the row being added or edited (replacing what it held). A file
// that cannot be read throws (platform::jet::JetError, err::CannotOpen), for the caller's pending-failure
// handling.
void ImportFileToField(platform::jet::Recordset& recordset, const QString& field, const QString& path);

} // namespace appraisaldb
