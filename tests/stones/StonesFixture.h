#pragma once

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>

namespace stonestest {

// A program folder with the shipped message file, the locale pinned (decimal point "." unless a test
// changes it), a fresh diamond in curGem and a new appraisal in curJewelry, and the grading system in force.
class StonesTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        setDecimal(QStringLiteral("."), QStringLiteral(","));
        settings::ClearSettingsValues();
        useSystem(0, QStringLiteral("VELOR-GIA"));
        appraisaldb::ClearCurrentJewelry();
        appraisaldb::ClearCurrentStone();
    }
    void TearDown() override
    {
        settings::ClearSettingsValues();
        appshell::txtCurrencySymbol.clear();
        appshell::txtDecimalSep.clear();
        appshell::txtThousandSep.clear();
    }

    void setDecimal(const QString& decimal, const QString& thousand)
    {
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Intl]\nsCurrency=$\nsDecimal=%1\nsThousand=%2\nsShortDate=MM/dd/yyyy\n")
                      .arg(decimal, thousand)
                      .toUtf8());
        ini.close();
        appshell::ReadIntlSettings();
    }

    static void useSystem(int16_t index, const QString& name, bool noSI3 = false)
    {
        settings::numGradingIndex = index;
        settings::txtGradingSystem = name;
        settings::numNoSI3 = noSI3 ? -1 : 0;
    }
};

} // namespace stonestest
