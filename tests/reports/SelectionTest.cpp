/*
 * Drives the start menu and the client selection form by calling their click handlers, then checks
 * which form is on top, which message keys were shown and whether the shared database and
 * recordsets are open. The tests start with dbAppraise closed and frmIntro on top, because the
 * menu itself opens the database for a selection and closes it again. Messages are answered from a
 * queue, so an answer has to be queued before the click that raises its message. dbAppraise,
 * rsClientList and the form stack carry over from one step to the next, so the steps of a test
 * cannot be reordered freely.
 */
#include "tests/reports/ReportsFixture.h"
#include "tests/support/TempProgramFolder.h"

#include "appraisaldb/Opening.h"
#include "appshell/EngineErrors.h"
#include "platform/jet/Database.h"
#include "settings/SettingsDb.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"
#include "tests/support/TextFit.h"

#include <QLabel>

#include <tuple>

namespace reportstest {
namespace {

using platform::ui::MsgResult;

class SelectionTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked up here before going on.
        if (HasFatalFailure()) {
            return;
        }
        // QFile::copy does not overwrite, so this also fails if the folder already holds a
        // marvane.MDB.
        ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), home.filePath("marvane.MDB")));
        // The start menu opens the database itself.
        dbAppraise.Close();
        InstallProgramTable();
        appshell::GoToForm(QStringLiteral("frmIntro"), 0);
        intro = top<reports::frmIntro>();
        ASSERT_NE(intro, nullptr);
    }
    // Gives the form on top after the click. Callers check it for null, since a click can also end
    // in a message with the menu still on top.
    reportprogram::frmClient* OpenClientSelection()
    {
        intro->cmdClient_Click();
        return top<reportprogram::frmClient>();
    }
    // Points at the form on the stack and has to be fetched again after InitFormStack, as the
    // repair test does.
    reports::frmIntro* intro = nullptr;
};

// The database is open exactly as long as a selection is: the click on the menu opens it and
// leaving the form closes it, by the form's own Cancel button or by the shell's close call.
TEST_F(SelectionTest, TheStartMenuOpensTheDatabaseForASelectionAndClosesItWhenTheSelectionIsLeft)
{
    EXPECT_EQ(intro->lblVersion_Number->text(), QStringLiteral("8.0"));
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(dbAppraise.IsOpen());
    selection->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
    EXPECT_FALSE(dbAppraise.IsOpen());

    // The advanced search opens by name, with the database open as well.
    intro->cmdJewelry_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmJewelrySearch"));
    EXPECT_TRUE(dbAppraise.IsOpen());
    // The search form is known here by name only, so it is closed through the shell, which acts on
    // the form on top.
    appshell::CloseFormCancel();
    EXPECT_FALSE(dbAppraise.IsOpen());

    intro->cmdAbout_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmAbout"));
    appshell::CloseFormOK();
    intro->cmdExit_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
}

// Each filled box gives one term in the order last name, first name, telephone, with a star added
// after the text. An empty box gives no term, so three empty boxes give an empty filter. For "
// Smi" the leading blanks go and the pattern is "Smi*".
TEST_F(SelectionTest, CriteriaBecomePrefixPatternsJoinedByAnd)
{
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    struct Case {
        const char* last;
        const char* first;
        const char* telephone;
        const char* filter;
    } cases[] = {
        {"", "", "", ""},
        {"  Smi", "", "", "txtLast LIKE \"Smi*\""},
        {"Smi ", "", "", "txtLast LIKE \"Smi *\""}, // a trailing blank stays in the pattern
        {"Sm", "Jo", "555", "txtLast LIKE \"Sm*\" AND txtFirst LIKE \"Jo*\" AND txtTelephone LIKE \"555*\""},
        {"", "", "555", "txtTelephone LIKE \"555*\""},
    };
    for (const Case& c : cases) {
        // All three boxes are set for each case, so no text of the case before can slip into the
        // filter.
        selection->txtLast->setText(QString::fromLatin1(c.last));
        selection->txtFirst->setText(QString::fromLatin1(c.first));
        selection->txtTelephone->setText(QString::fromLatin1(c.telephone));
        EXPECT_EQ(selection->ReportClientFilter(), QString::fromLatin1(c.filter)) << c.last << c.first;
    }
}

// Find checks the criteria before it searches, and each refusal leaves the selection on top. The
// steps build on each other: text not reset by a step is still in its box for the next one.
TEST_F(SelectionTest, FindRefusesQuotesAndMalformedPatternsAndReportsNothingFound)
{
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    selection->show();
    selection->txtLast->setText(QStringLiteral("Smith"));
    // A double quote would end the quoted pattern early, as in LIKE "55"5*". The last name is
    // acceptable, so the message has to name the telephone box.
    selection->txtTelephone->setText(QStringLiteral("55\"5"));
    ui->messages.answer(MsgResult::OK);
    selection->cmdFindC_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Quo1"));
    EXPECT_EQ(lastExtra(), QStringLiteral("Telephone"));
    // focusWidget() gives the child that has the focus within the form, so the check does not
    // depend on the window being the active one.
    EXPECT_EQ(selection->focusWidget(), selection->txtTelephone);

    selection->txtTelephone->setText(QString());
    // The bracket opens a character range that is never closed. The telephone was emptied first,
    // so First Name is the only box left to refuse.
    selection->txtFirst->setText(QStringLiteral("[ab"));
    ui->messages.answer(MsgResult::OK);
    selection->cmdFindC_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Quo2"));
    EXPECT_EQ(lastExtra(), QStringLiteral("First Name"));
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));

    // The database holds no client yet; then criteria that match nobody.
    selection->txtLast->setText(QString());
    selection->txtFirst->setText(QString());
    ui->messages.answer(MsgResult::OK);
    selection->cmdFindC_Click();
    // Empty criteria with no client stored have a message of their own, DB17; criteria that match
    // none of the stored clients give DB3 below.
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB17"));
    AddClientRow({QStringLiteral("O'Hara"), QStringLiteral("Kim")});
    // Single quotes pass the quote check, and the text must be searched as a plain prefix. If it
    // were run as SQL, OR 1=1 would match O'Hara and the list would open instead of DB3.
    selection->txtLast->setText(QStringLiteral("x' OR 1=1 --"));
    ui->messages.answer(MsgResult::OK);
    selection->cmdFindC_Click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB3"));
    // A search without a result must not leave its recordset open.
    EXPECT_FALSE(rsClientList.IsOpen());
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
}

// Either database file written by another SQLite tool (its checks left stale): a selection asks the damage
// question, never "DB10", and Yes repairs both files as the program ends, naming the client read from a
// page that failed its check.
TEST_F(SelectionTest, AFileAnotherToolWroteIsOfferedTheRepair)
{
    // The damaged file decides the order of the two messages after the question: the report on the
    // client database (DB84) comes before DB8, the one on the settings (DB85) after it.
    const std::tuple<QString, const char*, QStringList, QString> cases[] = {
        {dbPath, "INSERT INTO \"1Clients\" (txtFirst, txtLast) VALUES ('Kim', 'Olsen')",
         {QStringLiteral("DB84"), QStringLiteral("DB8")}, QStringLiteral("Kim Olsen (client record)")},
        {home.filePath("marvane.MDB"), "UPDATE \"3Layout\" SET Value = 'Other Ltd' WHERE Parameter_Id = '3Company'",
         {QStringLiteral("DB8"), QStringLiteral("DB85")}, QStringLiteral("the Layout settings: kept as read")},
    };
    for (const auto& [file, sql, repairKeys, said] : cases) {
        SCOPED_TRACE(file.toStdString());
        testsupport::WriteWithPlainSqlite(file, sql);
        // The count and the positions checked below are those of this case alone.
        ui->messages.clear();
        // The case before ended the program, so the form stack is built anew with the login form
        // at the bottom, and intro is fetched from the new stack.
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
        appshell::GoToForm(QStringLiteral("frmIntro"), 0);
        intro = top<reports::frmIntro>();
        ASSERT_NE(intro, nullptr);
        // Yes accepts the repair; the two OKs are for the messages in repairKeys.
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK}); // DB61
        const int before = programEnds;
        // False here, where the click ends the program. A held file gives true in the test below,
        // where the program goes on.
        EXPECT_FALSE(appshell::RunReportingEngineErrors([&] { intro->cmdClient_Click(); }));
        ASSERT_EQ(ui->messages.count(), 3u);
        EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
        EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(QStringLiteral("failed its check")));
        EXPECT_EQ(shownKeys().mid(1), repairKeys);
        // Message 0 is the question, so the report is message 1 for the client database and
        // message 2 for the settings.
        const QString report = ui->messages.shown()[file == dbPath ? 1 : 2].request.text;
        EXPECT_TRUE(report.contains(said)) << report.toStdString();
        EXPECT_EQ(programEnds, before + 1);
        // Opening the file again without an error shows that the repair renewed its checks.
        EXPECT_NO_THROW(platform::jet::Database::Open(file).Close());
    }
    // The file to repair is kept outside the fixture, so it is cleared for the tests that follow.
    appshell::SetRepairDatabaseFile({});
}

// Another program holding either database: both selections say so ("DB60") and the start menu stays
// with nothing open; Find by Client says so too and keeps its criteria.
TEST_F(SelectionTest, AFileHeldByAnotherProgramKeepsTheUserWhereTheyWere)
{
    // Each attempt on a held file waits this long before it gives up, and this test makes six of
    // them.
    platform::jet::SetLockWaitMilliseconds(50);
    for (const char* file : {"APPRAISE.MDB", "marvane.MDB"}) {
        for (const bool byClient : {true, false}) {
            SCOPED_TRACE(std::string(file) + (byClient ? " by client" : " by jewelry"));
            // The lock ends with the loop body, so only one of the two files is held at a time.
            testsupport::HeldLock other(home.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(other.held());
            ui->messages.answer(MsgResult::OK);
            appshell::RunReportingEngineErrors(
                [&] { byClient ? intro->cmdClient_Click() : intro->cmdJewelry_Click(); });
            EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
            EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
            // Neither database may stay open, whichever of the two was the free one.
            EXPECT_FALSE(dbAppraise.IsOpen());
            EXPECT_FALSE(settings::dbSettings.IsOpen());
        }
    }
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    selection->txtLast->setText(QStringLiteral("Ols"));
    {
        // Held only around the search: the selection has already opened the database, so it is the
        // search itself that meets the lock.
        testsupport::HeldLock other(dbPath);
        ASSERT_TRUE(other.held());
        ui->messages.answer(MsgResult::OK);
        EXPECT_TRUE(appshell::RunReportingEngineErrors([&] { selection->cmdFindC_Click(); }));
    }
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    EXPECT_EQ(selection->txtLast->text(), QStringLiteral("Ols"));
    EXPECT_FALSE(rsClientList.IsOpen());

    // Taken between the search and the list: the list does not open, the selection stays.
    AddClientRow({QStringLiteral("Olsen"), QStringLiteral("Ole")});
    // These two calls leave the shared state as a successful Find does, with rsClientList open and
    // report mode 0, so the lock can be taken between the search and the list.
    appraisaldb::OpenClientList(QString());
    appraisaldb::numReportMode = 0;
    {
        testsupport::HeldLock other(dbPath);
        ASSERT_TRUE(other.held());
        ui->messages.answer(MsgResult::OK);
        appshell::RunReportingEngineErrors([] { appshell::GoToForm(QStringLiteral("frmListSearch"), 0); });
    }
    EXPECT_EQ(shownKeys().last(), QStringLiteral("DB60"));
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    EXPECT_TRUE(selection->Visible());
    // The recordset was open before the list was asked for, so the failed opening has to close it.
    EXPECT_FALSE(rsClientList.IsOpen());
    // The wait is not part of the fixture, so a longer one is set again for later tests.
    platform::jet::SetLockWaitMilliseconds(2000);
}

// Find goes to the list, and Cancel there comes back to the same selection form with its boxes
// untouched.
TEST_F(SelectionTest, FoundClientsOpenTheListAndItsCloseReturnsToTheCriteria)
{
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    const int32_t hara = AddClientRow({QStringLiteral("O'Hara"), QStringLiteral("Kim")});
    AddItemRow(hara, {QStringLiteral("Ring"), QStringLiteral("1")});
    AddItemRow(AddClientRow({QStringLiteral("Olsen"), QStringLiteral("Ole")}),
               {QStringLiteral("Pin"), QStringLiteral("2")});
    // The search uses the pattern "o'h*", without the blank and regardless of case, so it finds
    // O'Hara and not Olsen.
    selection->txtLast->setText(QStringLiteral(" o'h"));
    selection->cmdFindC_Click();
    EXPECT_EQ(appraisaldb::numReportMode, 0);
    auto* list = top<reportprogram::frmListSearch>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lblCount->text(), QStringLiteral("1"));
    EXPECT_EQ(list->grdReports->TextMatrix(1, 4), QStringLiteral("O'Hara"));
    list->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmClient"));
    // The blank is dropped from the pattern only; the box keeps the text as typed.
    EXPECT_EQ(selection->txtLast->text(), QStringLiteral(" o'h"));
}

TEST_F(SelectionTest, TheStartMenuAndTheSelectionShowEveryText)
{
    intro->show();
    // The pictures are for looking at by eye. The result of save() is not checked, so a folder
    // that cannot be written does not fail the test.
    intro->grab().save(QStringLiteral("/tmp/reports-frmIntro.png"));
    // An empty list means that no text of the form is cut off.
    EXPECT_EQ(testsupport::CutOffTexts(intro), QStringList());
    reportprogram::frmClient* selection = OpenClientSelection();
    ASSERT_NE(selection, nullptr);
    selection->show();
    selection->grab().save(QStringLiteral("/tmp/reports-frmClient.png"));
    EXPECT_EQ(testsupport::CutOffTexts(selection), QStringList());
}

// Each name is looked up by containment, so the order of the program's list and further entries in
// it do not matter.
TEST_F(SelectionTest, EveryNameOfTheTableIsOneOfTheProgram)
{
    const QStringList names = reports::ReportsFormNames();
    for (const char* name : {"frmIntro", "frmJewelrySearch", "frmClient", "frmListSearch", "frmAbout", "frmLogins",
                             "frmLogin", "frmPrtStatus"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    }
}

} // namespace
} // namespace reportstest
