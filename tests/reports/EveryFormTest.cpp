// Every form of the report program's table, the print preview included, opened through the form stack
// on a list of appraisals: it fits the main window of a 1366 x 768 screen with its buttons inside, takes
// the focus each way the stack shows it, closes by its close box only as its Cancel does, and keeps no
// choice after a double click on an option.
#include "tests/reports/ReportsFixture.h"
#include "tests/support/TempProgramFolder.h"

#include "platform/ui/Twips.h"
#include "tests/support/StackChecks.h"

namespace reportstest {
namespace {

class EveryFormTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        ASSERT_TRUE(
            QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), home.filePath(QStringLiteral("marvane.MDB"))));
        appshell::txtSettingsDbFile = home.filePath(QStringLiteral("marvane.MDB"));
        platform::ui::SetScreenSizeTwips(QSize(platform::ui::PixelsToTwips(1366), platform::ui::PixelsToTwips(768)));
        reports::AddReportsForms(table);
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        reports::InstallReportsTables();
        appshell::SetFormFactory(table.factory());
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        table.clear();
        delete appshell::MDIMain();
        platform::ui::SetScreenSizeTwips({});
        ReportsTest::TearDown();
    }

    testsupport::EveryFormWalk walk{table};
};

TEST_F(EveryFormTest, FitsTakesTheFocusAndLeavesOnlyThroughTheStack)
{
    // Clients with long names, and more rows than one set shows.
    AddClientsWithOneItem(120);
    const int32_t client = AddClientRow({QStringLiteral("Zimmermann-Oppenheimer"), QStringLiteral("Maximiliana"),
                                         QStringLiteral("J"), QStringLiteral("(555) 123-4567")});
    AddItemRow(client, {QStringLiteral("Necklace"), QStringLiteral("2026-0042"),
                        QStringLiteral("Strand of 18\" cultured pearls with a white gold clasp"), 12500});
    QStringList faults;
    for (const QString& name : reports::ReportsFormNames()) {
        if (name == QStringLiteral("frmListSearch")) {
            OpenClientList(QString());
            appraisaldb::numReportMode = 0;
        }
        faults << walk.check(name);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace reportstest
