#pragma once

#include <QString>

#include <cstdint>

namespace platform::profile {

// INI files read and written the way the Windows profile functions do: sections and keys match
// without regard to case, the first matching section and the first matching key in it win, values
// lose their surrounding blanks, and lines starting with ";" are comments. The file is read afresh on
// every call; nothing is cached. Files that are not valid UTF-8 are read and written as Windows-1252.

// The value, or defaultValue when the file, the section or the key is missing.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());

// Sets key=value in the section, adding the key at the end of the section or the section at the end
// of the file when missing (the file too). Every other line, comment and the order stay as they were,
// in the file's own encoding and line ends. False when the file cannot be written.
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

// How many writes this program has made, so that values kept from a file know when to look again.
uint64_t ProfileWrites();

} // namespace platform::profile
