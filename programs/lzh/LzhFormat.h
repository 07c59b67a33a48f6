#pragma once

// The compressed picture format of the converter's ".cmp" files.
//
// A ".cmp" file holds one picture file (its bytes unchanged: BMP, JPEG, ...) compressed exactly as Qt's
// qCompress writes it:
//   bytes 0-3  the length of the picture file in bytes, an unsigned 32-bit number, big-endian;
//   bytes 4-   a zlib stream (RFC 1950: a zlib header, deflate data as RFC 1951 describes, the Adler-32
//              check) of the picture file's bytes.
// qUncompress reads it back; so does any zlib "uncompress" given the data after the first 4 bytes. A file
// whose stream is damaged, whose unpacked length differs from bytes 0-3, or that would unpack to more
// than kMaxPictureBytes is refused.

#include <QByteArray>
#include <QString>

namespace lzh {

inline constexpr qsizetype kMaxPictureBytes = 256 * 1024 * 1024;

// The ".cmp" contents of a picture file's bytes.
QByteArray PackPicture(const QByteArray& picture);
// The picture file's bytes; false (and why) when data are not a valid ".cmp" contents.
bool UnpackPicture(const QByteArray& data, QByteArray& picture, QString* why = nullptr);

// Reads path + ".cmp" and writes the picture to path. The picture is written beside it under a
// temporary name and then renamed, so a reader waiting for path never sees half a file. False (and
// why) when the compressed file cannot be read or unpacked or the picture cannot be written; no file
// is then left at path.
bool UnpackFile(const QString& path, QString* why = nullptr);

} // namespace lzh
