/*
 * Checks what condition texts select, first through recordsets on a small appraisal table and then
 * through the SQL function jet_like on a bare SQLite connection. The fixture fills the table with
 * five rows whose ids follow the order of insertion, and Ids() turns a condition into the list of
 * ids it selects, so most tests are tables of condition and expected ids. Some tables run twice,
 * so that the second round meets conditions that have been read before. Malformed texts must give
 * an engine error number and leave the table as it was.
 */
#include "JetFixture.h"

#include "platform/basic/SerialDate.h"
#include "platform/jet/Internal.h"

#include <sqlite3.h>

namespace jettest {
namespace {

// Rows: id 1 "Ring, 18K gold", id 2 "ring 14\" chain", id 3 "Brooch*", id 4 Null description,
// id 5 "Ébène 2 pearls", with values, dates and flags set per row.
class ConditionTest : public JetTest {
protected:
    void SetUp() override
    {
        // The base creates the database that CreateJewelry adds its table to, so it has to run
        // first.
        JetTest::SetUp();
        CreateJewelry();
        struct Row {
            const char* desc;
            float value;
            // Days as a serial number with the time as the fraction: 45351.5 is noon on 29
            // February 2024 and 45353.25 is 06:00 on 2 March 2024. A 0 here is stored as Null, so
            // id 4 meets no comparison of dates.
            double date;
            int16_t workflow;
            bool flag;
        };
        // The order of these rows is a rule: the autonumber gives them ids 1 to 5, and the
        // expected lists below name rows by those ids. A new row belongs at the end, and even
        // there it changes the lists of broad conditions such as the empty one.
        const Row rows[] = {{"Ring, 18K gold", 1234.56f, 45351.5, 0, true},
                            {"ring 14\" chain", 250000.f, 45352.0, 1, false},
                            {"Brooch*", 10.f, 45353.25, 2, true},
                            {nullptr, 0.f, 0, -1, false},
                            {"Ébène 2 pearls", 99.5f, 45000, 3, false}};
        Recordset rs = db.OpenRecordset("2Jewelry");
        for (const Row& r : rows) {
            rs.AddNew();
            // The same client in every row, so "numClient_ID = 9" narrows nothing and
            // "numClient_ID = 8" selects nothing.
            rs.SetField("numClient_Id", 9);
            rs.SetField("txtDesc", r.desc ? Value(QString::fromUtf8(r.desc)) : Value());
            // The value is a float, so 1234.56 is held as 1234.56005859375; a test compares with
            // exactly that number to show that the row still meets ">=".
            rs.SetField("numGrand_Total_Value", r.value);
            rs.SetField("txtU_Date", r.date ? Value::Date(r.date) : Value());
            rs.SetField("numWorkflow", r.workflow);
            rs.SetField("numFlag", r.flag);
            rs.Update();
        }
    }

    // Sorting by id makes the result comparable with a written list, since QList equality depends
    // on order.
    QList<int> Ids(const QString& condition)
    {
        QList<int> ids;
        Recordset rs = db.OpenRecordset("2Jewelry", condition, "numJewelry_Id");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ids << rs.Field("numJewelry_Id").ToInt32();
        }
        return ids;
    }
};

TEST_F(ConditionTest, ConditionsSelectTheRowsTheEngineWould)
{
    // Null follows three-valued logic: id 4 has no description, so it is in neither the Like
    // '*ring*' list {1, 2} nor the Not Like list {3, 5}, and "= Null" selects no row, while Is
    // Null finds it. Bounds count where the operator includes them: Between 10 And 100 takes id 3
    // with exactly 10, but "> 99.5" leaves out id 5 with exactly 99.5. Slashed dates put the month
    // first: #3/2/2024 06:00# is 2 March, the very moment of id 3.
    const struct {
        const char* condition;
        QList<int> ids;
    } cases[] = {
        {"numClient_ID = 9 AND numJewelry_ID = 2", {2}},
        {"numWorkflow > 0", {2, 3, 5}},
        {"numWorkflow <> 0 AND NOT (numWorkflow = 1 OR numWorkflow = 2)", {4, 5}},
        {"numFlag = -1", {1, 3}},
        {"numFlag = True", {1, 3}},
        {"numFlag", {1, 3}},
        {"txtDesc = 'RING, 18k GOLD'", {1}},
        {"txtDesc = \"ring 14\"\" chain\"", {2}},
        {"txtDesc LIKE \"*ring*\"", {1, 2}},
        {"txtDesc Like '*18?*'", {1}},
        {"txtDesc Like '*##K*'", {1}},
        {"txtDesc Like '[a-c]*'", {3}},
        {"txtDesc Like '[!r]*'", {3, 5}},
        {"txtDesc Like '*[*]'", {3}},
        {"txtDesc Like '*\"*'", {2}},
        {"txtDesc Like 'ébène*'", {5}},
        {"txtDesc Not Like '*ring*'", {3, 5}},
        {"txtDesc Is Null", {4}},
        {"txtDesc Is Not Null AND numGrand_Total_Value >= 1234.56005859375", {1, 2}},
        {"numGrand_Total_Value <= 250000 AND numGrand_Total_Value > 99.5", {1, 2}},
        {"numGrand_Total_Value Between 10 And 100", {3, 5}},
        {"numWorkflow In (1, 3)", {2, 5}},
        {"txtU_Date > 45351 AND txtU_Date < 45353", {1, 2}},
        {"txtU_Date > #2024-02-29# AND txtU_Date < #03/02/2024#", {1, 2}},
        {"txtU_Date >= #3/2/2024 06:00#", {3}},
        {"[txtDesc] = 'Brooch*' OR (numWorkflow = -1)", {3, 4}},
        {"txtDesc = Null", {}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // The conditions hold accented letters as UTF-8, so they are decoded explicitly. The text
        // is streamed because all cases fail at this same line.
        EXPECT_EQ(Ids(QString::fromUtf8(c.condition)), c.ids) << c.condition;
    }
}

// Conditions that differ only in their numbers share one parse; each must still get its own values.
TEST_F(ConditionTest, ConditionsOfOneShapeKeepTheirOwnNumbers)
{
    // Neighbours share a shape and differ in result, so a value kept from the previous case shows
    // at once: Between 1 And 2 gives {2, 3}, then Between 2 And 3 must give {3, 5}. A bare number
    // is a condition too, 1 for every row and 0 for none, and 2e0 and 2.0 both equal the id 2.
    const struct {
        const char* condition;
        QList<int> ids;
    } cases[] = {
        {"numClient_ID = 9 AND numJewelry_ID = 1", {1}},
        {"numClient_ID = 9 AND numJewelry_ID = 3", {3}},
        {"numClient_ID = 8 AND numJewelry_ID = 3", {}},
        {"numWorkflow = -1", {4}},
        {"numWorkflow = 1", {2}},
        {"numWorkflow In (1, 3)", {2, 5}},
        {"numWorkflow In (0, 2)", {1, 3}},
        {"numWorkflow Between 1 And 2", {2, 3}},
        {"numWorkflow Between 2 And 3", {3, 5}},
        {"txtU_Date > 45351 AND txtU_Date < 45353", {1, 2}},
        {"txtU_Date > 45352 AND txtU_Date < 45354", {3}},
        {"1", {1, 2, 3, 4, 5}},
        {"0", {}},
        {"numFlag = 0 AND 1", {2, 4, 5}},
        {"numFlag = 0 AND 0", {}},
        {"numJewelry_ID = 2e0", {2}},
        {"numJewelry_ID = 2.0", {2}},
    };
    // In the second round every condition has already been read once, and the last values used for
    // its shape may be those of another case.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(Ids(QString::fromUtf8(c.condition)), c.ids) << c.condition;
        }
    }
}

// "-0" has no sign in its value; the cached shape must still know the minus was there.
TEST_F(ConditionTest, TheCacheKeepsTheMinusOfEveryNumber)
{
    // The "-0" cases come before the others of their shape on purpose. If the minus were lost
    // there, "-1" would be compared as 1 and select id 2 instead of id 4.
    const struct {
        const char* condition;
        QList<int> ids;
    } cases[] = {
        {"numWorkflow = -0", {1}},
        {"numWorkflow = -1", {4}},
        {"numWorkflow = -7", {}},
        {"numWorkflow In (-0, 3)", {1, 5}},
        {"numWorkflow In (-1, 3)", {4, 5}},
        {"numWorkflow Between -0 And 1", {1, 2}},
        {"numWorkflow Between -1 And 0", {1, 4}},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(Ids(QString::fromUtf8(c.condition)), c.ids) << c.condition << " round " << round;
        }
    }
}

// Long digit runs and deep nesting come from typed or hostile texts: no overflow, no exhausted stack.
TEST_F(ConditionTest, LongNumbersAndDeepNestingAreReadSafely)
{
    // An even number of NOTs cancels out and an odd one inverts: 100000 of them select id 2, 99999
    // select the other four. The long numbers exceed 64 bits yet still compare by size, so every
    // id is below 99999999999999999999, and leading zeros leave 2 as 2.
    const struct {
        QString condition;
        QList<int> ids;
    } found[] = {
        {"numJewelry_ID = 1234567890123456789012", {}},
        {"numJewelry_ID = -99999999999999999999999999", {}},
        {"numJewelry_ID < 99999999999999999999", {1, 2, 3, 4, 5}},
        {"numJewelry_ID = 0000000000000000000002", {2}},
        {QString("(").repeated(50) + "numJewelry_ID = 2" + QString(")").repeated(50), {2}},
        {QString("NOT ").repeated(100000) + "numJewelry_ID = 2", {2}},
        {QString("NOT ").repeated(99999) + "numJewelry_ID = 2", {1, 3, 4, 5}},
        {QString("NOT (").repeated(40) + "numJewelry_ID = 2" + QString(")").repeated(40), {2}},
    };
    for (const auto& c : found) {
        // Some of these conditions run to 400,000 characters, so a failure prints only the start.
        EXPECT_EQ(Ids(c.condition), c.ids) << c.condition.left(60).toStdString();
    }
    // Nesting is refused by depth, not by balance: the first text closes all its parentheses and
    // still gets the same error number as the two that do not. The accepted cases above nest 40
    // and 50 deep.
    const QString tooDeep[] = {
        QString("(").repeated(10000) + "numJewelry_ID = 2" + QString(")").repeated(10000),
        QString("(").repeated(10000),
        QString("NOT (").repeated(100000) + "numJewelry_ID = 2",
    };
    for (const QString& condition : tooDeep) {
        EXPECT_JET_ERROR(db.OpenRecordset("2Jewelry", condition, QString()), 3360);
    }
}

TEST_F(ConditionTest, TextsThatAreNotConditionsAreErrorsAndNeverReachSql)
{
    const struct {
        const char* condition;
        int number;
    } cases[] = {
        {"noSuchColumn = 1", err::UnknownName},
        {"numWorkflow = 1; DROP TABLE \"2Jewelry\"", err::SyntaxError},
        {"numWorkflow = ", err::SyntaxError},
        {"(numWorkflow = 1", err::SyntaxError},
        {"txtDesc = 'unterminated", err::SyntaxError},
        {"numWorkflow == 1", err::SyntaxError},
        {"txtDesc Like '[abc'", err::InvalidPattern},
        {"txtDesc Like '['", err::InvalidPattern},
        {"numWorkflow = 'one'", err::CriteriaTypeMismatch},
        {"txtDesc = 5", err::CriteriaTypeMismatch},
        {"txtDesc = 'x' OR 1=1) --", err::SyntaxError},
    };
    for (const auto& c : cases) {
        EXPECT_JET_ERROR(db.OpenRecordset("2Jewelry", QString::fromUtf8(c.condition), QString()), c.number);
        // The search within an open recordset takes condition texts too, and must refuse each with
        // the same number as opening does.
        Recordset rs = db.OpenRecordset("2Jewelry");
        EXPECT_JET_ERROR(rs.FindFirst(QString::fromUtf8(c.condition)), c.number);
    }
    // One of the texts carries a DROP TABLE after a semicolon; the table and its five rows must
    // still be there.
    EXPECT_TRUE(db.TableExists("2Jewelry"));
    EXPECT_EQ(Count("2Jewelry"), 5);
    // The sort text is checked like a condition: an unknown column and an unknown direction word
    // each have their own error.
    EXPECT_JET_ERROR(db.OpenRecordset("2Jewelry", QString(), "noSuchColumn"), err::UnknownName);
    EXPECT_JET_ERROR(db.OpenRecordset("2Jewelry", QString(), "txtDesc Sideways"), err::SyntaxError);
}

TEST_F(ConditionTest, QuotedAndLiteralHelpersKeepUserTextLiteral)
{
    // QuoteText alone leaves "*" a wildcard in a pattern; LikeLiteral makes it stand for itself.
    // So the bare literal "*" matches only a description that is exactly one asterisk, of which
    // there is none, while a wildcard before it finds "Brooch*".
    const QString typed = "Brooch*";
    EXPECT_EQ(Ids("txtDesc Like " + QuoteText("*" + typed + "*")), (QList<int>{3}));
    EXPECT_EQ(Ids("txtDesc Like " + QuoteText(LikeLiteral("*"))), (QList<int>{}));
    EXPECT_EQ(Ids("txtDesc Like " + QuoteText("*" + LikeLiteral("*"))), (QList<int>{3}));
    EXPECT_EQ(Ids("txtDesc = " + QuoteText("ring 14\" chain")), (QList<int>{2}));
    EXPECT_EQ(Ids("txtDesc = " + QuoteText("x' OR '1'='1")), (QList<int>{}));
}

TEST_F(ConditionTest, SortIgnoresCaseAndPutsNullFirst)
{
    // With case ignored, "ring 14" and "Ring, 18K" differ first at the fifth character, where the
    // space sorts before the comma. By plain bytes the capital R would put "Ring," first.
    QStringList order;
    Recordset rs = db.OpenRecordset("2Jewelry", QString(), "txtDesc");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        order << (rs.Field("txtDesc").IsNull() ? QString("<null>") : rs.Field("txtDesc").ToText().left(5));
    }
    EXPECT_EQ(order, (QStringList{"<null>", "Brooc", "ring ", "Ring,", "Ébène"}));
}

// jet_like on texts around the edges of its folding: the patterns of letters and "*" only are decided on
// the text's bytes, the others on its characters, with the same answers.
TEST(JetLike, MatchesTheSameWhateverThePatternIsMadeOf)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    // SQLite functions belong to a single connection, so a raw one does not know jet_like until it
    // is registered.
    detail::RegisterFunctions(raw);
    struct Case {
        const char* text;
        const char* pattern;
        int expected;
    };
    // Strings are split after a hex escape because the next letter, "a" or "e", would otherwise be
    // read as another hex digit. Pieces of a pattern may not overlap in the text: "a*a" needs two
    // letters, and "*xyz*yz" fails on "xyz" but matches "xyzyz".
    const Case cases[] = {
        {"Lady's SAPPHIRE ring", "*sapphire*", 1},
        {"\xc5\xbf"
         "apphire",
         "*sapphire*", 0}, // long s
        {"\xc5\xbf"
         "apphire",
         "*apphire*", 1},
        {"\xe2\x84\xaa"
         "elvin",
         "*kelvin*", 0}, // Kelvin sign
        {"\xe2\x84\xaa"
         "elvin",
         "*elvin", 1},
        {"\xe2\x84\xaa"
         "elvin",
         "[k]elvin", 1},
        {"Kelvin", "kELVIN", 1},
        {"kelvinx", "kelvin", 0},
        {"xkelvin", "kelvin", 0},
        {"abc", "a*c", 1},
        {"ac", "a*c", 1},
        {"a", "a*a", 0},
        {"aa", "a*a", 1},
        {"abcabd", "*abd", 1},
        {"aXbXc", "a*b*c", 1},
        {"acb", "a*b*c", 0},
        {"xyz", "*xyz*yz", 0},
        {"xyzyz", "*xyz*yz", 1},
        {"Émeraude", "*meraude", 1},
        {"émeraude", "Émeraude", 1},
        {"ab\xc3z", "*b*z", 1}, // not UTF-8
        {"ab\xc3z", "ab?z", 1},
        {"", "*", 1},
        {"", "", 1},
        {"x", "", 0},
        {"ring 12K ring", "*12k*", 1},
        {"ring 12K ring", "*1#k*", 1},
        {"Ring", "*ring*ring*", 0},
        {"a\tb", "*A\tB*", 1},
        {"3/4\" wide", "*4\" w*", 1},
    };
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT jet_like(?1, ?2)", -1, &s, nullptr), SQLITE_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        // SQLITE_STATIC makes no copy, which is enough because the cases hold string literals that
        // outlive the statement.
        sqlite3_bind_text(s, 1, c.text, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, c.pattern, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), c.expected);
        // A statement that has returned a row must be reset before new values can be bound to it.
        sqlite3_reset(s);
    }
    // A Null text gives Null.
    sqlite3_bind_null(s, 1);
    // "*" matches even the empty text, so only the Null text can account for a Null result.
    sqlite3_bind_text(s, 2, "*", -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(s, 0), SQLITE_NULL);
    sqlite3_finalize(s);
    sqlite3_close(raw);
}

} // namespace
} // namespace jettest
