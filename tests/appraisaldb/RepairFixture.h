#pragma once

#include "appraisaldb/RepairReport.h"
#include "appshell/modSrvMain.h"
#include "settings/values/SettingsValues.h"
#include "tests/appraisaldb/Fixture.h"
#include "workflow/StoredValuation.h"

namespace appraisaldbtest {

// The data folder's appraisal database as the programs' repair finds it: the valuation its report checks
// stored totals with and the certificate numbering the programs install (prefix "P-").
class RepairDbTest : public AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        appshell::txtAppraiseDbFile = dbPath;
        workflow::InstallLinesValuation();
        workflow::InstallCertificateNumbering();
        settings::txtCertNoPrefix = QStringLiteral("P-");
    }
    void TearDown() override
    {
        appraisaldb::SetLinesValuation({});
        appraisaldb::SetCertificateNumberOf({});
        settings::txtCertNoPrefix.clear();
        appshell::txtAppraiseDbFile.clear();
        AppraisalDbTest::TearDown();
    }
};

} // namespace appraisaldbtest
