/*
 * Converts between a picture's bytes and their compressed form, in memory and on disk. UnpackFile
 * reads the compressed file, hands its bytes to UnpackPicture for checking and decompression, and
 * touches the disk for output only once that has succeeded. The first failure fills the optional
 * reason and ends the work.
 */
#include "programs/lzh/LzhFormat.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace lzh {

namespace {
void Tell(QString* why, const QString& text)
{
    if (why)
        *why = text;
}
} // namespace

QByteArray PackPicture(const QByteArray& picture)
{
    return qCompress(picture, 9);
}

bool UnpackPicture(const QByteArray& data, QByteArray& picture, QString* why)
{
    picture.clear();
    // Four length bytes and at least one byte of stream are needed before the header can be read.
    if (data.size() < 5) {
        Tell(why, QStringLiteral("the compressed data are too short"));
        return false;
    }
    // The unsigned step matters where char is signed: 0x80 would otherwise widen to 0xFFFFFF80 and
    // spoil the higher bytes. Bytes 00 01 00 00 give 65536.
    const auto byte = [&](int i) { return quint32(static_cast<unsigned char>(data[i])); };
    const quint32 length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    // Checked before qUncompress, which takes its buffer size from this same header.
    if (length > quint32(kMaxPictureBytes)) {
        Tell(why, QStringLiteral("the picture would be larger than the converter accepts"));
        return false;
    }
    picture = qUncompress(data);
    if (picture.size() != qsizetype(length) || (length > 0 && picture.isEmpty())) {
        picture.clear();
        Tell(why, QStringLiteral("the compressed data are damaged"));
        return false;
    }
    return true;
}

bool UnpackFile(const QString& path, QString* why)
{
    QFile source(path + QStringLiteral(".cmp"));
    if (!source.open(QIODevice::ReadOnly)) {
        Tell(why, QStringLiteral("cannot read %1").arg(source.fileName()));
        return false;
    }
    // The limit is applied to the compressed size too, before the whole file is read into memory.
    if (source.size() > kMaxPictureBytes) {
        Tell(why, QStringLiteral("%1 is larger than the converter accepts").arg(source.fileName()));
        return false;
    }
    const QByteArray data = source.readAll();
    source.close();
    QByteArray picture;
    if (!UnpackPicture(data, picture, why))
        return false;
    // The picture is a work file that the program moves into its photos and flushes there: written
    // under a name of its own and renamed, so it appears whole, but not flushed to disk here.
    const QString partial = path + QStringLiteral(".part");
    QFile target(partial);
    const bool written = target.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         target.write(picture) == picture.size() && target.flush();
    // Closed before the rename, since Windows can refuse to rename a file that is still open.
    target.close();
    std::error_code error;
    if (written) {
        std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
    }
    // Either failure removes the partial file, so a.bmp.part does not stay behind.
    if (!written || error) {
        QFile::remove(partial);
        Tell(why, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

} // namespace lzh
