#pragma once

#include <QString>

namespace platform::system {

// The folder holding appraise.ini, the message file and the pictures: VELOR_HOME when set,
// else the folder of the executable. Without a trailing "/".
QString ProgramFolder();

// ProgramFolder() + "/" + name.
QString ProgramFile(const QString& name);

} // namespace platform::system
