#pragma once

// The valuation of a stored appraisal from its own lines, for the repair's check of the totals kept from a
// damaged file.

namespace workflow {

// Gives the repair's report and the merge of two versions of one appraisal the valuation of the details
// form (appraisaldb::SetLinesValuation, SetMergeValuation); each program's install routine calls it.
void InstallLinesValuation();
// Gives the repair the number each certificate number was made from by the settings' prefix and suffix
// (appraisaldb::SetCertificateNumberOf), to number on from when the file's counter was lost; each
// program's install routine calls it.
void InstallCertificateNumbering();

} // namespace workflow
