/*
 * Takes real database files through opening, upgrading and repairing, and checks the boxes shown,
 * the version stored and the copies kept. Fake upgrade steps record their call and add a table,
 * which shows what ran, in what order, and whether its work was committed. numActiveDb picks the
 * slot an open fills: 0 for dbAppraise, 1 for dbImport. Answers are queued in messages before the
 * open that asks for them, and an end of the program arrives as an exception caught by
 * ExpectFatal. File contents are checked through separate handles, after the slot has been closed.
 */
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Pointer.h"
#include "tests/appraisaldb/Fixture.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/UncheckedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace appraisaldb;
using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::JetError;
using platform::ui::MsgResult;

namespace {

// What a fake step saw on entry. The bulk mode and the clock are sampled there, so a test can
// check the state set up around the steps and the time that passed between two of them.
struct StepCall {
    int from;
    QString path;
    int16_t bulkMode;
    double clock;
};

class OpeningTest : public AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        clock = 0;
        // Time moves on by 1.0 at every reading, so a pause ends after a few readings without real
        // waiting, and a clock still at 0 proves that it was never read.
        previousClock = appshell::SetPauseClock([this] { return clock += 1.0; });
    }
    void TearDown() override
    {
        // The installed clock captures this test object, so it must be replaced before the object
        // goes away.
        appshell::SetPauseClock(previousClock);
        AppraisalDbTest::TearDown();
    }

    // Fake steps: each records its call and leaves a table of its own behind.
    void installSteps(int failingFrom = 0)
    {
        for (int16_t from = kFirstUpgradeStep; from <= kLastUpgradeStep; ++from) {
            SetUpgradeStep(from, [this, from, failingFrom](const QString& path) {
                // Recorded before anything can fail, so a step that throws still counts as run.
                calls.push_back({from, path, numBulkMode, clock});
                platform::jet::TableDef def(QStringLiteral("Step%1").arg(from));
                def.AppendField(platform::jet::FieldDef(QStringLiteral("n"), platform::jet::dbLong));
                // The table is added before the throw below; its absence afterwards shows that the
                // step's work was rolled back.
                ActiveDatabase().AppendTableDef(def);
                // The default 0 matches no step, since the steps start at 1.
                if (from == failingFrom) {
                    throw JetError(platform::jet::err::FieldExists, QStringLiteral("step failed"));
                }
            });
        }
    }
    std::vector<int> stepsRun() const
    {
        std::vector<int> run;
        for (const StepCall& c : calls)
            run.push_back(c.from);
        return run;
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        // Takes the text before the first carriage return, which for a keyed message is its key,
        // such as DB8.
        for (const auto& shown : messages.shown())
            keys.append(shown.request.text.section(QChar(13), 0, 0));
        return keys;
    }
    bool hasTable(const QString& table) const
    {
        // Looks into the file through its own handle, not through the slot, so it reports what was
        // stored.
        Database db = Database::Open(dbPath);
        const bool found = db.TableExists(table);
        db.Close();
        return found;
    }

    double clock = 0;
    appshell::TimeOfDayClock previousClock;
    std::vector<StepCall> calls;
};

} // namespace

TEST_F(OpeningTest, CurrentVersionOpensWithoutQuestionIntoTheChosenSlot)
{
    // Steps are installed although none is due, so that an empty call list means something.
    installSteps();
    OpenAppraisalDatabase(dbPath);
    EXPECT_TRUE(dbAppraise.IsOpen());
    EXPECT_FALSE(dbImport.IsOpen());
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(clock, 0.0); // no pause

    // From here opening and closing act on the import slot; the appraisal database opened above
    // must stay open through both.
    numActiveDb = 1;
    OpenAppraisalDatabase(makeDatabase(QStringLiteral("SOURCE.MDB")));
    EXPECT_TRUE(dbImport.IsOpen());
    EXPECT_TRUE(QFileInfo(dbImport.Path()).fileName() == QLatin1String("SOURCE.MDB"));
    CloseAppraisalDatabase();
    EXPECT_FALSE(dbImport.IsOpen());
    EXPECT_TRUE(dbAppraise.IsOpen());
    // Selects the first slot again, as CloseAppraisalDatabase closes the active slot and not both.
    numActiveDb = 0;
    CloseAppraisalDatabase();
    EXPECT_FALSE(dbAppraise.IsOpen());
    CloseAppraisalDatabase(); // an empty slot stays empty
}

// An upgrade killed while it wrote the note of its copy leaves the note's temporary file; the next open
// removes it, and nothing else of a like name (a repair's record list is written through a temporary its
// note names, never one of these).
TEST_F(OpeningTest, AnOpenRemovesWhatAnUpgradeCutOffWhileWritingItsNoteLeft)
{
    const QString leftover = dbPath + QStringLiteral(".upgrading.~00000000deadbeef.tmp");
    const QString list = dbPath + QStringLiteral(".damaged.txt.~00000000deadbeef.tmp");
    const QString secondList = dbPath + QStringLiteral(".damaged-2.txt.~0123456789abcdef.tmp");
    // The nearest miss: the same file name and digits as the leftover, without the ".upgrading"
    // part.
    const QString other = dbPath + QStringLiteral(".~00000000deadbeef.tmp");
    {
        // The copy that the second list's name belongs to; it has to outlast the open as well.
        QFile kept(dbPath + QStringLiteral(".damaged-2.bak"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("a kept copy");
    }
    for (const QString& file : {leftover, list, secondList, other}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("APPRAISE.MDB.v14.bak");
        // Flushed before the time is set, because buffered bytes written later would move the
        // modification time back to now. The files then look 600 seconds old.
        made.flush();
        ASSERT_TRUE(made.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    // The database is of the current version, so the cleanup is shown to happen on a plain open,
    // without an upgrade or a box.
    OpenAppraisalDatabase(dbPath);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(list));
    EXPECT_TRUE(QFileInfo::exists(secondList));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral(".damaged-2.bak")));
    EXPECT_EQ(messages.count(), 0u);
    CloseAppraisalDatabase();
}

// A repair cut off after it replaced the file, before its result was shown, leaves its note: the next open
// names the copy it kept ("DB90"), once, and keeps it.
TEST_F(OpeningTest, AnOpenNamesTheKeptCopyOfARepairWhoseResultWasNeverShown)
{
    const QString kept = dbPath + QStringLiteral(".damaged.bak");
    // The note is made in a second process that really ends, so the parent finds it as one left by
    // a repair that is no longer running.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        new platform::jet::RepairNote(dbPath); // cut off: never removed
        QFile copy(kept);
        // _exit ends the child without running destructors or the test runner's exit work. Status
        // 3 tells the parent that the copy could not be made.
        _exit(copy.open(QIODevice::WriteOnly) && copy.write("the damaged file") > 0 ? 0 : 3);
    }
    int status = 0;
    // The child must be gone before the open below, or its repair would not yet count as cut off.
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    OpenAppraisalDatabase(dbPath);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.shown()[0].request.text, appshell::MessageBoxText(QStringLiteral("DB90"), appshell::DatabaseFileTitle(dbPath) + QChar(13) + kept));
    CloseAppraisalDatabase();
    messages.clear();
    // The first open used up the note, so this one is silent, while the copy stays on disk.
    OpenAppraisalDatabase(dbPath);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(QFileInfo::exists(kept));
    CloseAppraisalDatabase();
}

TEST_F(OpeningTest, FileThatCannotBeOpenedIsFatalAndNeverCreated)
{
    const QString missing = dataPath(QStringLiteral("NONE.MDB"));
    auto info = ExpectFatal([&] { OpenAppraisalDatabase(missing); });
    EXPECT_EQ(info.key, QStringLiteral("DB10"));
    EXPECT_EQ(info.errorNumber, platform::jet::err::FileNotFound);
    EXPECT_EQ(info.extra, missing);
    // An open that creates what it does not find would have left a new file here.
    EXPECT_FALSE(QFile::exists(missing));

    // A file that is no database, and a database without the parameter table.
    const QString text = dataPath(QStringLiteral("TEXT.MDB"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a database at all, just some text that is long enough to be a header...........");
    file.close();
    EXPECT_EQ(ExpectFatal([&] { OpenAppraisalDatabase(text); }).key, QStringLiteral("DB10"));
    // This one is a sound database, so opening the file succeeds and it is the missing parameter
    // table that leads to the same DB10.
    Database::Create(dataPath(QStringLiteral("EMPTY.MDB"))).Close();
    EXPECT_EQ(ExpectFatal([&] { OpenAppraisalDatabase(dataPath(QStringLiteral("EMPTY.MDB"))); }).key,
              QStringLiteral("DB10"));
}

TEST_F(OpeningTest, NewerVersionIsRefusedWithBothNumbersAndTheFileUntouched)
{
    // Numbers are stored as text with a leading space. That is why the report below reads " =  18/
    // 17": the file's version, a slash, then the program's version, both with their space.
    setVersionText(dbPath, QStringLiteral(" 18"));
    installSteps();
    auto info = ExpectFatal([&] { OpenAppraisalDatabase(dbPath); });
    EXPECT_EQ(info.key, QStringLiteral("DB19"));
    // No engine error lies behind a refusal, so the number is 0.
    EXPECT_EQ(info.errorNumber, 0);
    EXPECT_EQ(info.extra, dbPath + QStringLiteral(" =  18/ 17"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 18"));
}

TEST_F(OpeningTest, OlderVersionRunsTheRemainingStepsAfterTwoYesAnswers)
{
    // Made before pages kept checksums: the upgraded file has them, the copy kept is as the file was.
    testsupport::RemoveChecksums(dbPath);
    setVersionText(dbPath, QStringLiteral(" 16"));
    installSteps();
    // One answer for each of the two questions, in the order they are asked.
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    OpenAppraisalDatabase(dbPath);

    // Steps are named by the version they start from: a file at 16 needs just the one that leads
    // to 17.
    EXPECT_EQ(stepsRun(), std::vector<int>{16});
    EXPECT_EQ(calls.at(0).path, dbPath);
    // Bulk mode is -1 while a step runs and must be back at 0 once the open has finished, as
    // checked below.
    EXPECT_EQ(calls.at(0).bulkMode, -1);
    EXPECT_GE(clock - calls.at(0).clock, 3.0); // the pause after the step
    EXPECT_EQ(numBulkMode, 0);
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Default);
    // Two questions, then two notices. The questions are matched by their label texts and the
    // notices by key, with mid(2) skipping the questions; the last notice names the copy.
    ASSERT_EQ(messages.count(), 4u);
    EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("29"))));
    EXPECT_TRUE(messages.shown()[0].request.text.endsWith(QStringLiteral("\r\n\r\n") + dbPath));
    EXPECT_TRUE(messages.shown()[1].request.text.contains(appshell::GetLabelText(QStringLiteral("25"))));
    EXPECT_EQ(shownKeys().mid(2), (QStringList{QStringLiteral("DB21"), QStringLiteral("DB29")}));

    EXPECT_EQ(ReadDatabaseVersion(), 17);
    // Closed so that the checks below read the finished file through handles of their own.
    CloseAppraisalDatabase();
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 17"));
    EXPECT_TRUE(hasTable(QStringLiteral("Step16")));

    // The copy kept beside it is the file as it was, under a name no database dialog offers.
    const QString copy = dbPath + QStringLiteral(".v16.bak");
    EXPECT_TRUE(messages.shown()[3].request.text.endsWith(copy));
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(versionText(copy), QStringLiteral(" 16"));
    Database old = Database::Open(copy);
    // The copy was taken before the step ran, so it lacks the step's table.
    EXPECT_FALSE(old.TableExists(QStringLiteral("Step16")));
    old.Close();
    // With .v16.bak taken, the next free name gets a number, so a kept copy is not overwritten.
    EXPECT_EQ(UpgradeBackupPath(dbPath, 16), dbPath + QStringLiteral(".v16-2.bak"));
    // Space reserved at the end of each page: 8 bytes in the upgraded file, where the checksums
    // go, and still 0 in the copy.
    EXPECT_EQ(testsupport::ReservedBytes(dbPath), 8);
    EXPECT_EQ(testsupport::ReservedBytes(copy), 0);
}

// A file of the earlier checksums gets the current ones at its upgrade, as one without them does.
TEST_F(OpeningTest, AnUpgradedFileOfTheEarlierChecksumsGetsTheCurrentOnes)
{
    using platform::jet::detail::ChecksumKind;
    setVersionText(dbPath, QStringLiteral(" 16"));
    testsupport::WriteEarlierChecksums(dbPath);
    // Guards the setup: had the file started with the current kind, the check at the end would
    // prove nothing.
    ASSERT_EQ(testsupport::ChecksumKindOnDisk(dbPath), ChecksumKind::Earlier);
    installSteps();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    OpenAppraisalDatabase(dbPath);
    EXPECT_TRUE(appraisaldb::dbAppraise.HasPageChecksums());
    CloseAppraisalDatabase();
    // Read from the closed file, since HasPageChecksums above speaks for the open handle and does
    // not tell the kind.
    EXPECT_EQ(testsupport::ChecksumKindOnDisk(dbPath), ChecksumKind::Current);
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 17"));
    EXPECT_TRUE(hasTable(QStringLiteral("Step16")));
}

TEST_F(OpeningTest, FileWithoutVersionRowRunsEveryStepInOrderAndTheSourceSlotToo)
{
    // The fake steps write to ActiveDatabase(), so with 1 selected their tables go into the source
    // file and dbAppraise stays closed.
    numActiveDb = 1;
    const QString source = makeDatabase(QStringLiteral("SOURCE.MDB"));
    setVersionText(source, QString());
    {
        // A file older than the current tables: it lacks a field of the last version.
        Database db = Database::Open(source);
        // Needed to make the file count as old: with all current tables present, a missing version
        // row is put back and no step runs.
        db.DeleteField(QStringLiteral("2Jewelry"), QStringLiteral("numType_Of_Sale"));
        db.Close();
    }
    installSteps();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    OpenAppraisalDatabase(source);

    std::vector<int> all;
    // A missing row counts as version 0, so the run starts at the first step, 1, and ends with 16.
    // The copy is named .v0.bak for the same reason.
    for (int k = 1; k <= 16; ++k)
        all.push_back(k);
    EXPECT_EQ(stepsRun(), all);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        // Compares the entry times of neighbouring steps; the 3.0 between them is the pause after
        // the earlier one.
        EXPECT_GE(calls[i].clock - calls[i - 1].clock, 3.0) << "pause after step " << calls[i - 1].from;
        EXPECT_EQ(calls[i].path, source);
    }
    EXPECT_TRUE(dbImport.IsOpen());
    EXPECT_FALSE(dbAppraise.IsOpen());
    CloseAppraisalDatabase();
    EXPECT_EQ(versionText(source), QStringLiteral(" 17"));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral(".v0.bak")));
}

// A file with the current tables whose row "Version" is gone or holds no number is no older file: no
// question, no step, and the row is put back.
TEST_F(OpeningTest, FileWithTheCurrentTablesAndNoReadableVersionRowRunsNoStep)
{
    installSteps();
    // The empty text removes the row; "x" leaves a row that holds no number. Both must end the
    // same way.
    for (const QString& text : {QString(), QStringLiteral("x")}) {
        SCOPED_TRACE(text.toStdString());
        setVersionText(dbPath, text);
        messages.clear();
        OpenAppraisalDatabase(dbPath);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(messages.count(), 0u);
        EXPECT_EQ(ReadDatabaseVersion(), 17);
        CloseAppraisalDatabase();
        EXPECT_EQ(versionText(dbPath), QStringLiteral(" 17"));
        // No step ran, so no copy was made either.
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*.bak")}).isEmpty());
    }
}

// A file of a version before 14 to 15 has none of what that step makes (the gem photos' table): with the
// current tables its version row would be an older copy's.
void WithoutTheTablesOf15(const QString& path)
{
    Database db = Database::Open(path);
    // The relation names the table, so it goes before the table does.
    db.DeleteRelation(QStringLiteral("TBL_GEMS2TBL_GEM_PHOTOS"));
    db.DeleteTable(QStringLiteral("3GemPhotos"));
    db.Close();
}

TEST_F(OpeningTest, NoToEitherQuestionEndsTheProgramAndLeavesTheFile)
{
    setVersionText(dbPath, QStringLiteral(" 12"));
    // Without this the file would have tables newer than its version 12, and the questions under
    // test would not be about an older file.
    WithoutTheTablesOf15(dbPath);
    installSteps();
    // No at the first question, then Yes followed by No. The box count must equal the number of
    // answers: a first No keeps the second question from being asked.
    for (const auto& answers :
         {std::vector<MsgResult>{MsgResult::No}, std::vector<MsgResult>{MsgResult::Yes, MsgResult::No}}) {
        messages.clear();
        for (MsgResult a : answers)
            messages.answer(a);
        auto info = ExpectFatal([&] { OpenAppraisalDatabase(dbPath); });
        // An empty key marks an end chosen by the user, as against a failure, which carries a key
        // such as DB30.
        EXPECT_TRUE(info.key.isEmpty());
        EXPECT_EQ(messages.count(), answers.size()); // no message of its own
        // In the program the process would be over here. The test goes on, so it empties the slot
        // by hand for the next round.
        dbAppraise.Close();
        dbAppraise = Database();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 12"));
    // The copy is not made until both questions are answered with Yes.
    EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*.bak")}).isEmpty());
    EXPECT_EQ(numBulkMode, 0);
}

TEST_F(OpeningTest, FailedStepLeavesTheLastCompletedVersionAndTheNextOpenResumes)
{
    setVersionText(dbPath, QStringLiteral(" 13"));
    WithoutTheTablesOf15(dbPath);
    // Step 15 records its call, adds its table and then throws, so its work is there to be undone.
    installSteps(15);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    auto info = ExpectFatal([&] { OpenAppraisalDatabase(dbPath); });
    EXPECT_EQ(info.key, QStringLiteral("DB30"));
    EXPECT_EQ(info.errorNumber, platform::jet::err::FieldExists);
    // The report carries the text of the engine's error and the path of the copy, so the user can
    // go back to it.
    EXPECT_TRUE(info.extra.contains(QStringLiteral("step failed")));
    EXPECT_TRUE(info.extra.contains(dbPath + QStringLiteral(".v13.bak")));
    EXPECT_EQ(stepsRun(), (std::vector<int>{13, 14, 15}));
    EXPECT_EQ(numBulkMode, 0);
    dbAppraise.Close();
    dbAppraise = Database();
    // The version is stored after every completed step: 13 and 14 finished and left 15, and the
    // failing step did not move it on.
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 15"));
    EXPECT_TRUE(hasTable(QStringLiteral("Step14")));
    EXPECT_FALSE(hasTable(QStringLiteral("Step15"))); // rolled back with its step

    calls.clear();
    messages.clear();
    // Replaces the failing step by one that works. Its table can be added again, because the first
    // attempt's was rolled back.
    installSteps();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    OpenAppraisalDatabase(dbPath);
    // The resumed run starts from the stored 15; steps 13 and 14 are not repeated.
    EXPECT_EQ(stepsRun(), (std::vector<int>{15, 16}));
    EXPECT_EQ(ReadDatabaseVersion(), 17);
    // The resumed upgrade keeps the copy of the first attempt, the file before any step, and makes none.
    const QString first = dbPath + QStringLiteral(".v13.bak");
    // The copy is still named for version 13, although this attempt began at 15. A copy made now
    // would hold a half-upgraded file.
    EXPECT_TRUE(messages.last().request.text.endsWith(first));
    EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("*.bak")}), QStringList{QFileInfo(first).fileName()});

    // A later upgrade of that file is a new one, with its own copy.
    dbAppraise.Close();
    dbAppraise = Database();
    setVersionText(dbPath, QStringLiteral(" 16"));
    {
        Database db = Database::Open(dbPath);
        // The step adds this table again, so the one left by the finished upgrade has to go first.
        db.DeleteTable(QStringLiteral("Step16"));
        db.Close();
    }
    messages.clear();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    OpenAppraisalDatabase(dbPath);
    EXPECT_TRUE(messages.last().request.text.endsWith(dbPath + QStringLiteral(".v16.bak")));
}

TEST_F(OpeningTest, MissingStepIsReportedAsAFailedStep)
{
    // No step is installed in this test, so the one from version 16 has nothing to run.
    setVersionText(dbPath, QStringLiteral(" 16"));
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(ExpectFatal([&] { OpenAppraisalDatabase(dbPath); }).key, QStringLiteral("DB30"));
    dbAppraise.Close();
    // The version is not advanced past a step that did not run.
    EXPECT_EQ(versionText(dbPath), QStringLiteral(" 16"));
}

TEST_F(OpeningTest, RepairAsksOnceAndRepairsBothFiles)
{
    appshell::txtAppraiseDbFile = dbPath;
    appshell::txtSettingsDbFile = makeDatabase(QStringLiteral("marvane.MDB"));

    // After No there is one box, the question, and the result is false with neither file repaired.
    messages.answer(MsgResult::No);
    EXPECT_FALSE(RepairDatabases());
    EXPECT_EQ(messages.count(), 1u);

    messages.clear();
    messages.answer(MsgResult::Yes);
    EXPECT_TRUE(RepairDatabases());
    // The question and one result for each file, the appraisal database first.
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_TRUE(messages.shown()[0].request.text.endsWith(dbPath));
    // The question names the appraisal file alone, although the Yes covers the settings file as
    // well.
    EXPECT_FALSE(messages.shown()[0].request.text.contains(QStringLiteral("marvane")));
    EXPECT_EQ(shownKeys().mid(1), (QStringList{QStringLiteral("DB8"), QStringLiteral("DB8")}));
    EXPECT_TRUE(messages.shown()[1].request.text.endsWith(dbPath));
    EXPECT_TRUE(messages.shown()[2].request.text.endsWith(appshell::txtSettingsDbFile));

    // The first failure ends the program before the second file.
    appshell::txtAppraiseDbFile = dataPath(QStringLiteral("GONE.MDB"));
    messages.clear();
    messages.answer(MsgResult::Yes);
    auto info = ExpectFatal([] { RepairDatabases(); });
    EXPECT_EQ(info.key, QStringLiteral("DB12"));
    EXPECT_EQ(info.extra, appshell::txtAppraiseDbFile);
    // The question and the failure. A repaired settings file would have added a third box.
    EXPECT_EQ(messages.count(), 2u);
    // These paths are global and would otherwise outlast the test's folder.
    appshell::txtAppraiseDbFile.clear();
    appshell::txtSettingsDbFile.clear();
}

// A repair of a page of rows whose notes lie on sound pages: no note is removed with its row, the row is
// put back under its number, and the box says so with where the damaged file went; nothing is lost.
TEST_F(OpeningTest, ARepairPutsBackTheRowsItsSoundRowsBelongTo)
{
    using namespace platform::jet;
    const QString path = dataPath(QStringLiteral("DAMAGED.MDB"));
    {
        Database db = Database::Create(path);
        TableDef items(QStringLiteral("Items"));
        FieldDef id(QStringLiteral("Id"), dbLong);
        id.attributes = dbAutoIncrField;
        items.AppendField(id);
        FieldDef text(QStringLiteral("Text"), dbText, 100);
        items.AppendField(text);
        items.AppendIndex(IndexDef(QStringLiteral("PrimaryKey"), QStringLiteral("Id"), true));
        db.AppendTableDef(items);
        TableDef notes(QStringLiteral("Notes"));
        notes.AppendField(FieldDef(QStringLiteral("Id"), dbLong));
        notes.AppendField(text);
        db.AppendTableDef(notes);
        // Deletes cascade along this relation: an item removed for good would take its note with
        // it, and the count of 400 notes at the end would fall.
        RelationDef relation(QStringLiteral("ItemsNotes"), QStringLiteral("Items"), QStringLiteral("Notes"),
                             dbRelationDeleteCascade);
        relation.AppendField(QStringLiteral("Id"));
        db.AppendRelation(relation);
        db.GetWorkspace().BeginTrans();
        Recordset rsItems = db.OpenRecordset(QStringLiteral("Items"));
        Recordset rsNotes = db.OpenRecordset(QStringLiteral("Notes"));
        for (int i = 0; i < 400; ++i) {
            rsItems.AddNew();
            // The number is handed out by AddNew, so it can be read before Update and used for the
            // note.
            const int32_t item = rsItems.Field(QStringLiteral("Id")).ToInt32();
            // 400 rows of 60 characters need several leaf pages, so that one can be spoilt while
            // its neighbours stay readable.
            rsItems.SetField(QStringLiteral("Text"), QString(60, QChar('a' + i % 26)));
            rsItems.Update();
            rsNotes.AddNew();
            rsNotes.SetField(QStringLiteral("Id"), item);
            rsNotes.SetField(QStringLiteral("Text"), QStringLiteral("note"));
            rsNotes.Update();
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
    }
    int page = 0;
    int rows = 0;
    int pageSize = 0;
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        // SQLite's dbstat lists the pages of a table. Offset 2 picks the third leaf of Items, with
        // the number of rows on it and the page size.
        sqlite3_prepare_v2(raw,
                           "SELECT pageno, ncell, pgsize FROM dbstat WHERE name = 'Items' AND pagetype = 'leaf' "
                           "ORDER BY path LIMIT 1 OFFSET 2",
                           -1, &s, nullptr);
        // Fails here if the table has fewer than three leaves, before a page number of 0 could be
        // used.
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        page = sqlite3_column_int(s, 0);
        rows = sqlite3_column_int(s, 1);
        pageSize = sqlite3_column_int(s, 2);
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1: with pages of 4096 bytes, page 3 starts at (3 - 1) * 4096 =
        // 8192. The cast comes first so that the product is taken in 64 bits.
        f.seek(qint64(page - 1) * pageSize);
        f.write(QByteArray(pageSize, char(0x55)));
    }
    RepairDatabaseFile(path);
    // The page spoilt failed its check: said with what it held, and the rows put back.
    ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB85")});
    const QString text = messages.shown()[0].request.text;
    const QChar lineBreak(13);
    // The box ends with three parts parted by carriage returns: the file, the copy of the damaged
    // file, and what became of the table.
    EXPECT_TRUE(text.endsWith(path + lineBreak + path + QStringLiteral(".damaged.bak") + lineBreak +
                              QStringLiteral("Items: some put back from what the rows that belong to them and the "
                                             "indexes hold")))
        << text.toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged.bak")));
    // Shows that the spoilt page did hold rows; otherwise finding all 400 would prove nothing.
    ASSERT_GT(rows, 0);
    EXPECT_EQ(testsupport::PlainRows(path, QStringLiteral("Notes")).size(), 400);
    EXPECT_EQ(testsupport::PlainRows(path, QStringLiteral("Items")).size(), 400);

    messages.clear();
    // A second repair finds nothing left to mend, so it reports DB8, the plain result, instead of
    // DB85.
    RepairDatabaseFile(path);
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB8")});
}
