#pragma once

#include "platform/jet/Database.h"

namespace appraisaldb {

// The two database slots: the appraisal database in use, and a second appraisal database opened as the
// source of an append or import. A slot holds no database until it is opened and after it is closed.
extern platform::jet::Database dbAppraise;
extern platform::jet::Database dbImport;

// The slot that numActiveDb chooses: 1 the import slot, any other value the appraisal database.
platform::jet::Database& ActiveDatabase();

} // namespace appraisaldb
