#pragma once

// Appraiser logins: the rows of 11Logins in the settings database, the password checksum and the
// signature picture files "L<id><extension>" in the photo folder.

#include "platform/jet/Recordset.h"

#include <QString>

#include <cstdint>

class QByteArray;
class QLineEdit;

namespace settings {

// ---- Typed passwords: no copy is left in freed memory ----

// Overwrites the characters of a text that holds its buffer alone, then empties it. A buffer shared with
// another text is only released (that other text still needs it).
void WipeText(QString& text);
void WipeBytes(QByteArray& bytes);
// Overwrites the text of a password box where the box itself keeps it, then empties the box (which also
// drops its undo steps). Copies that still share the box's text read the overwritten characters too.
void ClearPasswordBox(QLineEdit* box);

// The checksum of a text without its blanks: the sum of position x weight x code (the code in the
// Windows-1252 code page, "?" for characters outside it; weight base + 1 for digits, + 3 for lower-case
// letters, + 7 for upper-case letters, + 11 for anything else), in 32-bit arithmetic that wraps around.
int32_t StringChecksum(const QString& text, int16_t base);
// The stored password checksum of a login: name directly followed by the trimmed password, base 13. The
// copies of the password made on the way are wiped.
int32_t LoginChecksum(const QString& name, const QString& password);

extern platform::jet::Recordset rsLogins; // the login list, open only while it is being read

// rsLogins := the rows of 11Logins meeting filter ("" all), sorted by txtName. Needs OpenSettingsDb.
void OpenLoginList(const QString& filter);
// curLogin := the current row of rsLogins; the picture gets photoFolder in front, the password stays "".
void ReadLoginRecord(const QString& photoFolder);
// Writes curLogin into the row being added or edited and copies the signature picture into txtPhotosPath
// under LoginPictureName. False when the picture could not be copied ("Pic2" has been shown; the caller
// does not store the row).
bool WriteLoginFields(platform::jet::Recordset& recordset);
// Adds a row for curLogin (which gets the new row's number); needs OpenSettingsDb. False when the
// picture could not be copied: nothing is stored and curLogin keeps its picture path.
bool AddLogin();
// Deletes the row of curLogin and its picture files "L<id>" and "L<id>.*" in txtPhotosPath.
void DeleteLogin();

// "L" + id + the extension of the picture's file-name part (letters and digits only, else none).
QString LoginPictureName(int32_t loginId, const QString& picturePath);

} // namespace settings
