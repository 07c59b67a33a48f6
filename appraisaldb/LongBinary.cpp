#include "appraisaldb/LongBinary.h"

#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"

#include <QFile>

namespace appraisaldb {

namespace {
constexpr int32_t kPieceSize = 4000;
}

bool ExportFieldToFile(platform::jet::Recordset& recordset, const QString& field, const QString& path)
{
    const int64_t size = recordset.FieldSize(field);
    if (size <= 0) {
        return false;
    }
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (int64_t offset = 0; offset < size; offset += kPieceSize) {
        const QByteArray piece = recordset.GetChunk(field, offset, kPieceSize);
        if (piece.isEmpty() || file.write(piece) != piece.size()) {
            file.close();
            QFile::remove(path);
            return false;
        }
    }
    if (!file.flush()) {
        file.close();
        QFile::remove(path);
        return false;
    }
    file.close();
    return true;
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
