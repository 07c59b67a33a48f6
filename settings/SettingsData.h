#pragma once

// The readable sources of the shipped settings database: one tab-separated file per table in a data
// folder (data/settings), read and written into a fresh version-24 settings file. The shipped
// marvane.MDB and the test fixtures are made by this one routine.

#include <QString>

#include <stdexcept>
#include <string>

namespace settings {

// A data file that breaks the format: the message names the file, the line and what is wrong.
class SettingsDataError : public std::runtime_error {
public:
    explicit SettingsDataError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Creates the settings file at path (which must not exist) with the fourteen tables of the schema and
// fills each from "<table>.tsv" of dataFolder. Throws SettingsDataError for a data file that breaks the
// format, platform::jet::JetError when the engine refuses; on failure no file is left at path.
void BuildSettingsDatabase(const QString& path, const QString& dataFolder);

} // namespace settings
