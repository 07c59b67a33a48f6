#pragma once

// A settings file of schema version 3, as installations of that version held it, made from the shipped
// data files: the tables and columns a version-3 file has (text columns refusing the empty text, one set
// of layout rows without the kind's digit, the logo in the converter's compressed form in one column
// picPicture, 11Logins without numLogin_Id), and the rows that later versions add left out. The upgrade
// tests build older files with it and bring them to any later version with the upgrade steps; no program
// makes such a file.

#include <QString>

namespace upgradetest {

// What the version-3 file holds where the shipped data have the upgrade's values.
inline const QString kVersion3Prt53 = QStringLiteral("Blemishes");
inline const QString kVersion3Appendix = QStringLiteral("G.I.A. grading scales");

// Creates the file at path (which must not exist) from the data files of dataFolder (data/settings).
// The logo of 10Art is the kind-3 picture of the data files, compressed as the converter's ".cmp" files
// are (programs/lzh/LzhFormat.h). Throws what the engine or the data reader throws.
void BuildSettingsVersion3(const QString& path, const QString& dataFolder);

} // namespace upgradetest
