/*
 * Defines the two database slots and picks one by numActiveDb at each call.
 */
#include "appraisaldb/Slots.h"

#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb {

platform::jet::Database dbAppraise;
platform::jet::Database dbImport;

platform::jet::Database& ActiveDatabase()
{
    return numActiveDb == 1 ? dbImport : dbAppraise;
}

} // namespace appraisaldb
