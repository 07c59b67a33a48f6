#include "JetFixture.h"

#include "platform/jet/Internal.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/UncheckedFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace jettest {
namespace {

// Descriptions around the edges of the index's folding: letter case, the non-ASCII letters that fold onto
// ASCII ones (Kelvin sign, long s) or apart from them, accents, Greek final sigma, quotes, digits.
const char* const kDescriptions[] = {
    "Lady's SAPPHIRE ring",
    "sapphire",
    "Saphire and ruby",
    "sap phire",
    "Émeraude ring",
    "émeraude",
    "EMERAUDE",
    "\xe2\x84\xaa"
    "elvin ring",
    "kelvin ring",
    "\xc5\xbf"
    "apphire",
    "Straße",
    "STRASSE",
    "ring 3/4\" wide",
    "a\"b c",
    "ΣΟΦΙΑ",
    "σοφια",
    "σοφιας",
    "Café au lait",
    "CAFÉ",
    "cafe",
    "",
    "ring 12K ring 18K",
    "[sapphire]",
    "sa[pp]hire",
    "RING",
    "grade 1*2*3 [sic]",
};

class TextIndexTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        TableDef t("1Notes");
        t.AppendField(AutoNumber("numId"));
        FieldDef desc("txtDesc", dbMemo);
        desc.allowZeroLength = true;
        t.AppendField(desc);
        t.AppendField(Text("txtCode", 50));
        t.AppendIndex(IndexDef("PrimaryKey", "numId", true));
        db.AppendTableDef(t);
        Recordset rs = db.OpenRecordset("1Notes");
        for (const char* text : kDescriptions) {
            rs.AddNew();
            rs.SetField("txtDesc", QString::fromUtf8(text));
            rs.SetField("txtCode", QStringLiteral("code ") + QString::fromUtf8(text));
            rs.Update();
        }
        rs.AddNew(); // a Null description
        rs.Update();
        db.CreateTextIndex("1Notes", {"txtDesc", "txtCode"});
        OpenRaw(path);
    }
    void TearDown() override
    {
        sqlite3_close_v2(raw);
        JetTest::TearDown();
    }

    static QString Condition(const QString& field, const QString& pattern)
    {
        return field + " Like \"" + QString(pattern).replace('"', "\"\"") + '"';
    }

    // The ids the layer's condition selects (through the index), in id order; its count says as many.
    QList<int> LayerIds(const QString& condition)
    {
        QList<int> ids;
        Recordset rs = db.OpenRecordset("1Notes", condition, "numId");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ids << rs.Field("numId").ToInt32();
        }
        EXPECT_EQ(db.OpenRecordset("1Notes", condition, "numId").RecordCount(), ids.size()) << condition.toStdString();
        return ids;
    }

    // The ids the pattern matches without any index: jet_like on every row.
    QList<int> MatchedIds(const QString& field, const QString& pattern)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql =
            ("SELECT numId FROM \"1Notes\" WHERE jet_like(" + field + ", ?1) ORDER BY numId").toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        const QByteArray utf8 = pattern.toUtf8();
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        QList<int> ids;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ids << sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        return ids;
    }

    // Another program's connection, keeping the relations as the layer does.
    void OpenRaw(const QString& file)
    {
        ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
                  SQLITE_OK);
        detail::RegisterFunctions(raw);
        Raw("PRAGMA foreign_keys=ON");
    }

    // Runs work on the closed file, then opens it again on both connections.
    void Reopened(const std::function<void()>& work)
    {
        sqlite3_close_v2(raw);
        raw = nullptr;
        db.Close();
        work();
        db = Database::Open(path);
        OpenRaw(path);
    }

    void Raw(const char* sql)
    {
        ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    }

    // Every pattern of the table finds through the index exactly the rows it matches without it.
    void ExpectSameRows()
    {
        const char* const patterns[] = {
            "*sapphire*", "*SAPPHIRE*",   "*apph*",       "*sap*hire*", "*sa?phire*", "*[sS]apphire*", "*sa[!x]phire*",
            "*[[]sapp*",  "*sa[pp]hire*", "sapphire",     "Sapphire*",  "*ring",      "*ring*ring*",   "*12K*",
            "*1#K*",      "*#K ring*",    "*émer*",       "*ÉMERAUDE*", "*meraude*",  "*kelvin*",      "*elvin*",
            "*straße*",   "*STRASSE*",    "*σοφια*",      "*ΣΟΦΙΑς*",   "*café*",     "*caf*",         "*afé*",
            "*3/4\"*",    "*\"b*",        "*a\"b c*",     "*'s S*",     "*s s*",      "*ab*",          "*",
            "",           "*x*y*z*",      "*[]sapphire*", "*pp*",       "code *",     "*de sap*",
            // Decided by an index with places alone: "*run*" without "k" or "s".
            "*ELVIN RI*", "***pPhIRE**",  "*ire*",        "*1[*]2*",    "*2*3 [[]*",  "*ring 1*",      "*ade*",
            "*e ring*",   "*ring*",       "*phire*",      "*ing 3/4*",
        };
        for (const char* field : {"txtDesc", "txtCode"}) {
            for (const char* text : patterns) {
                const QString pattern = QString::fromUtf8(text);
                SCOPED_TRACE(std::string(field) + " " + text);
                EXPECT_EQ(LayerIds(Condition(field, pattern)), MatchedIds(field, pattern));
            }
        }
    }

    sqlite3* raw = nullptr;
};

TEST_F(TextIndexTest, IndexedLikeFindsTheRowsThePatternMatches)
{
    EXPECT_EQ(db.TextIndexFields("1Notes"), (QStringList{"txtDesc", "txtCode"}));
    ExpectSameRows();
    // Both criteria of one condition, and one inside an Or.
    EXPECT_EQ(LayerIds(Condition("txtDesc", "*ring*") + " AND " + Condition("txtCode", "*12K*")), (QList<int>{22}));
    EXPECT_EQ(LayerIds(Condition("txtDesc", "*kelvin*") + " OR numId = 1"), (QList<int>{1, 9}));
    // Not Like reads every row.
    QList<int> others;
    for (int id = 1; id <= int(std::size(kDescriptions)); ++id) {
        if (!MatchedIds("txtDesc", "*sapphire*").contains(id)) {
            others << id;
        }
    }
    EXPECT_EQ(LayerIds("txtDesc Not Like \"*sapphire*\""), others);
}

// A file whose index was made before it kept places: it still narrows, the pattern deciding each row,
// until Compact, Repair or a new index makes it with places.
TEST_F(TextIndexTest, AnIndexWithoutPlacesFindsTheSameRowsUntilItIsMadeAnew)
{
    EXPECT_TRUE(db.TextIndexKeepsPlaces("1Notes"));
    const auto makeOld = [&] {
        db.Close();
        Raw("DROP TABLE \"_jet_text_1Notes\"");
        Raw("CREATE VIRTUAL TABLE \"_jet_text_1Notes\" USING fts5(\"txtDesc\", \"txtCode\", content='1Notes', "
            "tokenize='trigram case_sensitive 0', detail='column')");
        Raw("INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\") VALUES ('rebuild')");
        db = Database::Open(path);
        EXPECT_FALSE(db.TextIndexKeepsPlaces("1Notes"));
        ExpectSameRows();
    };
    for (const char* how : {"compact", "repair", "new index"}) {
        SCOPED_TRACE(how);
        makeOld();
        if (how == std::string("new index")) {
            db.CreateTextIndex("1Notes", db.TextIndexFields("1Notes"));
        } else {
            Reopened([&] {
                if (how == std::string("compact")) {
                    CompactDatabaseInPlace(path);
                } else {
                    EXPECT_EQ(RepairDatabase(path).rowsLost, 0);
                }
            });
        }
        EXPECT_TRUE(db.TextIndexKeepsPlaces("1Notes"));
        EXPECT_EQ(db.TextIndexFields("1Notes"), (QStringList{"txtDesc", "txtCode"}));
        ExpectSameRows();
        // Its triggers still keep it.
        Raw("INSERT INTO \"1Notes\" (txtDesc) VALUES ('mended ruby')");
        ExpectSameRows();
    }
}

TEST_F(TextIndexTest, PatternsNarrowByTheirPlainRunsOfThree)
{
    // Every three letters of each run of printable ASCII; wildcards, sets and other letters end a run.
    const struct {
        const char* pattern;
        const char* query;
    } cases[] = {
        {"*sapphire*", "\"sap\" AND \"app\" AND \"pph\" AND \"phi\" AND \"hir\" AND \"ire\""},
        {"*SAP*ire*", "\"sap\" AND \"ire\""},
        {"*ab*cd?e*", ""},
        {"*ab[c]de*", ""},
        {"*abab*", "\"aba\" AND \"bab\""},
        {"*a\"bc*", "\"a\"\"b\" AND \"\"\"bc\""},
        {"*émerau*", "\"mer\" AND \"era\" AND \"rau\""},
        {"*12#4*", ""},
        {"*", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::TextIndexQuery(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.query)) << c.pattern;
    }
}

TEST_F(TextIndexTest, ALikeWithARunOfThreeReadsThroughTheIndex)
{
    detail::TableInfo info;
    info.name = "1Notes";
    info.key = "1notes";
    const TableDef def = db.GetTableDef("1Notes");
    for (const FieldDef& field : def.Fields()) {
        info.byName.insert(field.name.toLower(), int(info.fields.size()));
        info.byExact.insert(field.name, int(info.fields.size()));
        info.fields.push_back(field);
        info.textIndexed.push_back(field.name != "numId");
    }
    info.textIndex = detail::TextIndexName("1Notes");
    info.textIndexPositions = true;
    const auto plan = [&](const QString& condition, bool throughTextIndex = true) {
        const detail::SqlPart part = detail::ParseCondition(info, condition, throughTextIndex);
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = ("EXPLAIN QUERY PLAN SELECT numId FROM \"1Notes\" WHERE " + part.sql).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        QString detail;
        while (sqlite3_step(s) == SQLITE_ROW) {
            detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + '\n';
        }
        sqlite3_finalize(s);
        return detail;
    };
    // Decided: the index alone gives the rows, no row is read to apply the pattern.
    const struct {
        const char* condition;
        bool indexed;
        bool decided;
    } cases[] = {
        {"txtDesc Like \"*sapphire*\"", true, false}, // the index folds the long s onto "s"
        {"txtCode Like \"*12K*\"", true, false},      // and the Kelvin sign onto "k"
        {"txtDesc Like \"*ruby*\"", true, true},
        {"txtDesc Like \"ruby*\"", true, false}, // anchored: the place in the text counts
        {"txtDesc Like \"*rub*y*\"", true, false},
        {"txtDesc Like \"*ab*\"", false, false}, // no run of three
        {"txtDesc Not Like \"*sapphire*\"", false, false},
        {"numId = 3 Or txtDesc Like \"*ruby*\"", true, true},
    };
    for (const auto& c : cases) {
        const QString found = plan(QString::fromUtf8(c.condition));
        EXPECT_EQ(found.contains("VIRTUAL TABLE INDEX"), c.indexed) << c.condition << "\n" << found.toStdString();
        const detail::SqlPart part = detail::ParseCondition(info, QString::fromUtf8(c.condition));
        EXPECT_EQ(!part.sql.contains("jet_like"), c.decided) << c.condition << "\n" << part.sql.toStdString();
        // Read without the index, the pattern decides each row.
        const detail::SqlPart scan = detail::ParseCondition(info, QString::fromUtf8(c.condition), false);
        EXPECT_FALSE(plan(QString::fromUtf8(c.condition), false).contains("VIRTUAL TABLE INDEX")) << c.condition;
        EXPECT_FALSE(scan.narrowed) << c.condition;
        EXPECT_TRUE(scan.sql.contains("jet_like")) << c.condition;
    }
    // One decided Like alone is counted in the index.
    EXPECT_TRUE(detail::ParseCondition(info, "txtDesc Like \"*ruby*\"").decided.has_value());
    EXPECT_TRUE(detail::ParseCondition(info, "(txtDesc Like \"*ruby*\")").decided.has_value());
    EXPECT_TRUE(detail::ParseCondition(info, "Not Not txtDesc Like \"*ruby*\"").decided.has_value());
    EXPECT_FALSE(detail::ParseCondition(info, "txtDesc Like \"*ruby*\"", false).decided.has_value());
    for (const char* other : {"numId = 3 Or txtDesc Like \"*ruby*\"", "txtDesc Like \"*ruby*\" And txtCode Like \"*ring*\"",
                              "txtDesc Like \"*sapphire*\"", "Not (txtDesc Like \"*ruby*\")"}) {
        EXPECT_FALSE(detail::ParseCondition(info, other).decided.has_value()) << other;
    }
}

TEST_F(TextIndexTest, AListWhoseRowsMostlyHoldThePatternListsTheSameRowsInTheSameOrder)
{
    // Most of 3,000 more rows hold the pattern's letters, many of them not as the pattern has them: the
    // counted list is read in its own order, not through the index, and finds what the pattern finds.
    Raw("BEGIN");
    for (int i = 0; i < 3000; ++i) {
        const QString desc = i % 10 == 0  ? QStringLiteral("ruby %1").arg(i)
                             : i % 7 == 0 ? QStringLiteral("sap phire %1").arg(i)
                                          : QStringLiteral("SapPhire no. %1").arg(i);
        const QString code = QStringLiteral("c%1").arg((i * 7919) % 3000, 4, 10, QLatin1Char('0'));
        const QByteArray sql =
            ("INSERT INTO \"1Notes\" (txtDesc, txtCode) VALUES ('" + desc + "', '" + code + "')").toUtf8();
        Raw(sql.constData());
    }
    Raw("COMMIT");
    for (const char* pattern : {"*sapphire*", "*sap*", "*phire 1*", "*pphire*"}) {
        SCOPED_TRACE(pattern);
        const QString condition = Condition("txtDesc", QString::fromLatin1(pattern));
        // In the order of the codes, then the ids.
        QList<int> expected;
        {
            Recordset plain = db.OpenRecordset("1Notes", condition, "txtCode");
            for (; !plain.IsEOF(); plain.MoveNext()) {
                expected << plain.Field("numId").ToInt32();
            }
        }
        Recordset counted = db.OpenRecordset("1Notes", condition, "txtCode");
        EXPECT_EQ(counted.RecordCount(), MatchedIds("txtDesc", QString::fromLatin1(pattern)).size());
        QList<int> listed;
        for (; !counted.IsEOF(); counted.MoveNext()) {
            listed << counted.Field("numId").ToInt32();
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(listed.size(), counted.RecordCount());
        QList<int> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, MatchedIds("txtDesc", QString::fromLatin1(pattern)));
    }
}

TEST_F(TextIndexTest, IndexFollowsEveryChangeOfTheRows)
{
    Recordset rs = db.OpenRecordset("1Notes", "numId = 2", {});
    rs.Edit();
    rs.SetField("txtDesc", QStringLiteral("Sapphire of Kashmir")); // a change of case and more
    rs.Update();
    rs = db.OpenRecordset("1Notes", "numId = 1", {});
    rs.Delete();
    rs = db.OpenRecordset("1Notes");
    rs.AddNew();
    rs.SetField("txtDesc", QStringLiteral("new SAPPHIRE"));
    rs.Update();
    // Another program's writes, and a set-based change of the layer.
    Raw("INSERT INTO \"1Notes\" (txtDesc, txtCode) VALUES ('raw sapphire', 'raw 12K')");
    Raw("UPDATE \"1Notes\" SET txtDesc = 'ÉMERAUDE sapphire' WHERE numId = 5");
    Raw("DELETE FROM \"1Notes\" WHERE numId = 3");
    Raw("UPDATE \"1Notes\" SET numId = 100 WHERE numId = 4");
    db.UpdateRows("1Notes", "numId = 6", {{"txtCode", Value(QStringLiteral("now sapphire")), {}}});
    ExpectSameRows();
    EXPECT_EQ(LayerIds(Condition("txtDesc", "*sapphire*")), MatchedIds("txtDesc", "*sapphire*"));
    EXPECT_EQ(MatchedIds("txtDesc", "*sapphire*").size(), 5);
}

TEST_F(TextIndexTest, IsNoTableAndSurvivesTheEnginesOwnWorkOnItsTable)
{
    EXPECT_EQ(db.TableNames(), QStringList{"1Notes"});
    EXPECT_EQ(db.GetTableDef("1Notes").Indexes().size(), 1);
    EXPECT_JET_ERROR(db.DeleteField("1Notes", "txtCode"), err::CannotDeleteIndexed);
    // A new field, and a relation that rebuilds the table, keep the index and its triggers.
    db.AppendField("1Notes", Text("txtOther", 20));
    TableDef parent("0Parent");
    parent.AppendField(FieldDef("numId", dbLong));
    parent.AppendIndex(IndexDef("PrimaryKey", "numId", true));
    db.AppendTableDef(parent);
    Raw("INSERT INTO \"0Parent\" (numId) SELECT numId FROM \"1Notes\"");
    RelationDef relation("parent", "0Parent", "1Notes", dbRelationDeleteCascade);
    relation.AppendField("numId", "numId");
    db.AppendRelation(relation);
    EXPECT_EQ(db.TextIndexFields("1Notes"), (QStringList{"txtDesc", "txtCode"}));
    Raw("DELETE FROM \"0Parent\" WHERE numId = 2"); // cascades to its note
    Raw("INSERT INTO \"0Parent\" (numId) VALUES (200)");
    Raw("INSERT INTO \"1Notes\" (numId, txtDesc) VALUES (200, 'after the rebuild: sapphire')");
    ExpectSameRows();

    // A compacted copy, a copy of the open file and a repaired file search alike.
    const QString copy = dir.filePath("copy.MDB");
    CopyDatabase(path, copy);
    sqlite3_close_v2(raw);
    raw = nullptr;
    db.Close();
    const QString compacted = dir.filePath("compacted.MDB");
    CompactDatabase(path, compacted);
    for (const QString& file : {copy, compacted}) {
        db = Database::Open(file);
        OpenRaw(file);
        ExpectSameRows();
        sqlite3_close_v2(raw);
        raw = nullptr;
        db.Close();
    }

    // Damage the index's own pages: the repair makes it again from the rows and loses no row.
    DamageRootPage(path, "_jet_text_1Notes_data");
    const RepairResult repaired = RepairDatabase(path);
    EXPECT_TRUE(repaired.wasDamaged);
    EXPECT_EQ(repaired.rowsLost, 0);
    db = Database::Open(path);
    OpenRaw(path);
    EXPECT_EQ(db.TableNames(), (QStringList{"0Parent", "1Notes"}));
    ExpectSameRows();
    Raw("INSERT INTO \"0Parent\" (numId) VALUES (201)");
    Raw("INSERT INTO \"1Notes\" (numId, txtDesc) VALUES (201, 'after the repair: sapphire')");
    ExpectSameRows();

    // Deleting the table takes its index with it.
    db.DeleteRelation("parent");
    db.DeleteTable("1Notes");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_schema WHERE name LIKE '\\_jet\\_text%' ESCAPE '\\'", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
}

// Damage inside the index's own records, which the engine's check of the file does not read: the search
// fails or finds other rows than a scan. In a file with page checksums the damage is seen (Compact says
// so); Repair, and Compact of a file without them, make the index anew from the rows.
TEST_F(TextIndexTest, CompactAndRepairMakeADamagedIndexAnew)
{
    sqlite3_close_v2(raw);
    raw = nullptr;
    db.Close();
    const QString sound = dir.filePath("sound.MDB");
    const QString plain = dir.filePath("plain.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));
    ASSERT_TRUE(QFile::copy(path, plain));
    testsupport::RemoveChecksums(plain);
    for (const bool checked : {true, false}) {
        for (const bool repair : {false, true}) {
            for (const auto part : {testsupport::TextIndexPart::Structure, testsupport::TextIndexPart::Pieces}) {
                SCOPED_TRACE(std::string(checked ? "checked " : "plain ") + (repair ? "repair" : "compact") +
                             (part == testsupport::TextIndexPart::Structure ? " structure" : " pieces"));
                QFile::remove(path);
                ASSERT_TRUE(QFile::copy(checked ? sound : plain, path));
                testsupport::DamageTextIndex(path, "1Notes", part);
                // Plain SQLite's checks: the file's says "ok", the index's own finds the damage.
                ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
                ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
                EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
                sqlite3_finalize(s);
                EXPECT_NE(sqlite3_exec(raw,
                                       "INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\") VALUES "
                                       "('integrity-check')",
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
                sqlite3_close_v2(raw);
                raw = nullptr;
                if (repair) {
                    const RepairResult repaired = RepairDatabase(path);
                    EXPECT_EQ(repaired.rowsLost, 0);
                } else if (checked) {
                    EXPECT_JET_ERROR(CompactDatabaseInPlace(path), err::NotADatabase);
                    continue;
                } else {
                    CompactDatabaseInPlace(path);
                }
                db = Database::Open(path);
                EXPECT_TRUE(db.HasPageChecksums());
                OpenRaw(path);
                ExpectSameRows();
                // Saves through the index's triggers work again.
                Raw("INSERT INTO \"1Notes\" (txtDesc) VALUES ('mended sapphire')");
                ExpectSameRows();
                sqlite3_close_v2(raw);
                raw = nullptr;
                db.Close();
            }
        }
    }
    OpenRaw(path);
}

// A table page whose rows cannot be found: the search through the index says the file is damaged
// instead of listing fewer rows than the index named.
TEST_F(TextIndexTest, RowsTheIndexNamesButTheTableLosesAreDamage)
{
    // Rows wide enough to spread the table over many pages.
    Raw("UPDATE \"1Notes\" SET txtCode = 'sapphire ' || hex(zeroblob(450))");
    // Read and decided by the pattern, and decided (and counted) by the index alone.
    const QStringList conditions = {Condition("txtCode", "*sapphire*"), Condition("txtCode", "*pphire 00*")};
    for (const QString& condition : conditions) {
        EXPECT_EQ(LayerIds(condition).size(), int(std::size(kDescriptions)) + 1);
    }
    sqlite3_close_v2(raw);
    raw = nullptr;
    db.Close();
    testsupport::DamageTableLeaf(path, "1Notes");
    db = Database::Open(path);
    for (const QString& condition : conditions) {
        SCOPED_TRACE(condition.toStdString());
        EXPECT_JET_ERROR(db.OpenRecordset("1Notes", condition, "").RecordCount(), err::NotADatabase);
        EXPECT_JET_ERROR(LayerIds(condition), err::NotADatabase);
    }
    OpenRaw(path);
}

// The pages of the index's leaves of a closed or open file (dbstat), by kind: "leaf", "overflow".
int IndexPages(sqlite3* db, const char* kind)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM dbstat WHERE name = '_jet_text_1Notes_data' AND pagetype = ?1", -1,
                           &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        return -1;
    }
    sqlite3_bind_text(s, 1, kind, -1, SQLITE_STATIC);
    const int pages = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return pages;
}

// Leaves filled to the brim (many rows of text unlike each other) each stay in one page of a file with
// checksums: in a new index, in one Compact or Repair makes anew from an index whose leaves were sized for
// a whole page (made before the checksums), and as the triggers add to it later. The compacted file keeps
// no page free.
TEST_F(TextIndexTest, LeavesFitAPageWithItsChecksum)
{
    {
        sqlite3_stmt* probe = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT 1 FROM dbstat", -1, &probe, nullptr) != SQLITE_OK) {
            sqlite3_finalize(probe);
            GTEST_SKIP() << "this SQLite has no dbstat";
        }
        sqlite3_finalize(probe);
    }
    const char* const addRows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                                "INSERT INTO \"1Notes\" (txtDesc, txtCode) SELECT 'ring ' || hex(randomblob(120)), "
                                "hex(randomblob(20)) FROM n";
    Raw(addRows);
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GT(IndexPages(raw, "leaf"), 100);
        EXPECT_EQ(IndexPages(raw, "overflow"), 0);
    };
    // As a file of the checksums' first version had it: leaves of a whole page, which spill.
    const auto leavesOfAWholePage = [&] {
        Raw("INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\", rank) VALUES ('pgsz', 4050)");
        Raw("INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\") VALUES ('rebuild')");
        EXPECT_GT(IndexPages(raw, "overflow"), 50);
    };
    db.CreateTextIndex("1Notes", {"txtDesc", "txtCode"});
    expectWhole("new index");
    leavesOfAWholePage();
    Reopened([&] { CompactDatabaseInPlace(path); });
    expectWhole("compacted");
    // Nor does the index made smaller leave the pages it gave up in the compacted file.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA freelist_count", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    leavesOfAWholePage();
    Reopened([&] { EXPECT_FALSE(RepairDatabase(path).wasDamaged); });
    expectWhole("repaired");
    leavesOfAWholePage();
    Reopened([&] {
        DamageRootPage(path, "_jet_text_1Notes_data");
        EXPECT_TRUE(RepairDatabase(path).wasDamaged);
    });
    expectWhole("rebuilt by a repair");
    // Rows added by another program's connection: new segments and their merges keep the size.
    Raw(addRows);
    expectWhole("grown");
}

// The index's records, as its table holds them.
QByteArray IndexRecords(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    QByteArray records;
    if (sqlite3_prepare_v2(db, "SELECT id, block FROM \"_jet_text_1Notes_data\" ORDER BY id", -1, &s, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        return records;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        records += QByteArray::number(sqlite3_column_int64(s, 0)) + ':';
        records += QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1));
    }
    sqlite3_finalize(s);
    return records;
}

// Compact copies the index of a file with the current checksums as it is (its pages were each checked
// as they were read), and makes it anew in a file without them; either way it finds what a scan finds.
TEST_F(TextIndexTest, CompactKeepsACheckedIndexAndMakesAnUncheckedOneAnew)
{
    // Records a rebuild would write otherwise: the rows' entries spread over segments of their own.
    for (int i = 0; i < 40; ++i) {
        Raw("INSERT INTO \"1Notes\" (txtDesc) VALUES ('pear ' || hex(randomblob(16)))");
    }
    const QByteArray before = IndexRecords(raw);
    Reopened([&] { CompactDatabaseInPlace(path); });
    EXPECT_EQ(IndexRecords(raw), before) << "checked: copied as it was";
    ExpectSameRows();
    Reopened([&] { testsupport::RemoveChecksums(path); });
    Reopened([&] { CompactDatabaseInPlace(path); });
    EXPECT_NE(IndexRecords(raw), before) << "unchecked: made anew";
    ExpectSameRows();
}

} // namespace
} // namespace jettest
