/*
 * Copies a binary column to a device or file in pieces, and fills one from a file read whole.
 * Export goes through the piecewise writer, whose false result also marks the new file as failed.
 */
#include "appraisaldb/LongBinary.h"

#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/system/Files.h"

#include <QFile>

namespace appraisaldb {

namespace {
constexpr int32_t kPieceSize = 4000;
}

bool WriteFieldTo(platform::jet::Recordset& recordset, const QString& field, QIODevice& out)
{
    const int64_t size = recordset.FieldSize(field);
    if (size <= 0) {
        return false;
    }
    // For 9000 bytes the offsets are 0, 4000 and 8000. An empty piece before the end or a short
    // write stops the copy, and what was already written stays in out.
    for (int64_t offset = 0; offset < size; offset += kPieceSize) {
        const QByteArray piece = recordset.GetChunk(field, offset, kPieceSize);
        if (piece.isEmpty() || out.write(piece) != piece.size()) {
            return false;
        }
    }
    return true;
}

bool ExportFieldToFile(platform::jet::Recordset& recordset, const QString& field, const QString& path)
{
    // Tested before the name is removed, so a column without bytes leaves an existing file alone.
    if (recordset.FieldSize(field) <= 0) {
        return false;
    }
    // The name is ours: whatever has it (a link too) goes, and the file is made new, never opened through
    // a link planted there.
    platform::system::RemoveName(path);
    return platform::system::WriteNewFile(path, [&](QFileDevice& file) { return WriteFieldTo(recordset, field, file); });
}

void ImportFileToField(platform::jet::Recordset& recordset, const QString& field, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::jet::JetError(platform::jet::err::CannotOpen,
                                      QStringLiteral("The file \"%1\" cannot be read").arg(path));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    recordset.AppendChunk(field, bytes);
}

} // namespace appraisaldb
