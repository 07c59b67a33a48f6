#pragma once

#include <QString>

namespace platform::system {

// A folder of this running program's own under the user's temporary folder, made on first use and
// removed with what it holds when the program ends, so two programs (or two copies of one) never share
// their temporary files. Empty when it cannot be made. Without a trailing "/".
QString ProgramTempFolder();

} // namespace platform::system
