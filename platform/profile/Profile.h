#pragma once

#include <QString>

#include <cstdint>

namespace platform::profile {

// INI files read and written the way the Windows profile functions do: sections and keys match
// without regard to case, the first matching section and the first matching key in it win, values
// lose their surrounding blanks, and lines starting with ";" are comments. The file is read afresh on
// every call; nothing is cached. A file that is valid UTF-8 (with or without a byte-order mark) is read
// as UTF-8; in one that is not, each line is read as UTF-8 when it is valid UTF-8 and as Windows-1252
// otherwise. Something at the name that is no plain file (a FIFO, a device, a folder) is never waited on:
// it reads as a missing file, and a write to it fails.

// The value, or defaultValue when the file, the section or the key is missing.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());

// Sets key=value in the section, adding the key at the end of the section or the section at the end
// of the file when missing (the file too). Every other line, comment and the order stay as they were,
// byte for byte; the written line is in the file's encoding where that holds the text (else in UTF-8),
// so it reads back as written. False when the file cannot be written, or for a name the file could not
// give back (a key with "=" or starting with ";" or "[", a section with "]", a line break in either).
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

// Whether a value written reads back as itself: it holds no control character (a line break would
// start another line) and no blanks around it (reading drops them).
bool ProfileHoldsValue(const QString& value);

// How many writes this program has made, so that values kept from a file know when to look again.
uint64_t ProfileWrites();

} // namespace platform::profile
