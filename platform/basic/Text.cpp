/*
 * Converts between QString and the bytes of text files. Encoding and decoding Windows-1252 share
 * one table for 0x80 to 0x9F, searched one way and indexed the other. DecodeText picks the
 * encoding by letting IsValidUtf8 try the whole input first.
 */
#include "platform/basic/Text.h"

#include <QList>
#include <QStringDecoder>

namespace platform::basic {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeOne(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 makes a character outside the basic plane one code and so one "?", not
    // one for each surrogate.
    for (const char32_t code : text.toUcs4()) {
        bytes.append(EncodeOne(code));
    }
    return bytes;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value < 0xA0) {
            text.append(QChar(kHighControls[value - 0x80]));
        } else {
            text.append(QChar(value));
        }
    }
    return text;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError means something only after
    // it. The Stateless flag makes a sequence cut off at the end an error.
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeText(const QByteArray& bytes)
{
    // UTF-8 has to be tried first, because decoding as Windows-1252 accepts any bytes.
    if (!IsValidUtf8(bytes)) {
        return DecodeWindows1252(bytes);
    }
    const QByteArray body = bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes;
    return QString::fromUtf8(body);
}

} // namespace platform::basic
