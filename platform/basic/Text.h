#pragma once

#include <QByteArray>
#include <QString>

namespace platform::basic {

// Windows-1252, the code page of files written on Windows. A character outside it becomes "?".
// The five bytes the code page leaves undefined map to the control characters of the same number,
// both ways, so every byte string survives a decode and encode.
QByteArray EncodeWindows1252(const QString& text);
QString DecodeWindows1252(const QByteArray& bytes);

bool IsValidUtf8(const QByteArray& bytes);

// Text of a file of unknown origin: UTF-8 when the bytes are valid UTF-8 (a leading byte-order
// mark is dropped), else Windows-1252.
QString DecodeText(const QByteArray& bytes);

} // namespace platform::basic
