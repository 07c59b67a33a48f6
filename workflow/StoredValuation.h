#pragma once

// The valuation of a stored appraisal from its own lines, for the repair's check of the totals kept from a
// damaged file.

namespace workflow {

// Gives the repair's report the valuation of the details form (appraisaldb::SetLinesValuation); each
// program's install routine calls it.
void InstallLinesValuation();

} // namespace workflow
