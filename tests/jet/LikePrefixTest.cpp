/*
 * Checks that a Like pattern with a literal ASCII start is narrowed to a range on the text index,
 * and that the range never changes which rows match. The fixture stores awkward names through the
 * database layer, then opens the same file on a raw SQLite connection. Each pattern is answered by
 * the layer and by jet_like alone, and both answers must equal the written list. ParseCondition is
 * also called directly, to count the parameters of its SQL and to ask SQLite for the query plan.
 */
#include "JetFixture.h"

#include "platform/jet/Internal.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace jettest {
namespace {

// Names on an indexed text column, chosen around the edges of a prefix range: case, the characters just
// past "z" and "~", non-ASCII letters, and the two non-ASCII letters that case folding would take to ASCII.
const char* const kNames[] = {"Miller", "MILLS",  "mill",     "Milk",  "Mil",   "mil_x", "Mi",     "Müller",
                              "Zed",    "zz top", "Z{",       "Zebra", "ZZ",    "a~b",   "A~",     "a\x7f",
                              "a@b",    "aA",     "a{",       "Sam",   "\xc5\xbf" "am", "\xe2\x84\xaa" "elvin",
                              "Kelly",  "émile",  "Émile",    "emile", "[x",    "",      "Mi11er"};

class LikePrefixTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        TableDef t("1Names");
        t.AppendField(AutoNumber("numId"));
        t.AppendField(Text("txtName", 50));
        t.AppendIndex(IndexDef("PrimaryKey", "numId", true));
        // The plain index that a prefix range searches; the plan test expects it by name.
        t.AppendIndex(IndexDef("txtName", "txtName", false));
        db.AppendTableDef(t);
        Recordset rs = db.OpenRecordset("1Names");
        for (const char* name : kNames) {
            rs.AddNew();
            rs.SetField("txtName", QString::fromUtf8(name));
            rs.Update();
        }
        // Null meets neither Like nor Not Like, so this row must be missing from both lists of
        // every pattern.
        rs.AddNew(); // a Null name
        rs.Update();

        // ParseCondition needs a table description, built by hand here to match the definition
        // above. Both maps lead to a position in fields, one by the lower-case name and one by the
        // name as written: "txtname" and "txtName" both give 1.
        info.name = "1Names";
        info.key = "1names";
        info.fields = {t.Fields()[0], t.Fields()[1]};
        for (int i = 0; i < 2; ++i) {
            info.byName.insert(info.fields[size_t(i)].name.toLower(), i);
            info.byExact.insert(info.fields[size_t(i)].name, i);
        }
        // Opened after the rows are stored, and read-only, since this connection is only for
        // queries.
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        detail::RegisterFunctions(raw);
    }
    void TearDown() override
    {
        // Closed before the base fixture closes the database and the folder is removed. If setup
        // stopped early, raw is still null, which sqlite3_close_v2 accepts.
        sqlite3_close_v2(raw);
        JetTest::TearDown();
    }

    static QString Condition(const QString& pattern)
    {
        // A double quote within a quoted text is written twice: the pattern 4" becomes txtName
        // Like "4""".
        return "txtName Like \"" + QString(pattern).replace('"', "\"\"") + '"';
    }

    // The names the layer's condition selects, in id order.
    QStringList LayerNames(const QString& pattern)
    {
        QStringList names;
        Recordset rs = db.OpenRecordset("1Names", Condition(pattern), "numId");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            names << rs.Field("txtName").ToText();
        }
        return names;
    }

    // The rows of `sql` run on the raw connection, with the texts bound in order.
    QStringList RawColumn(const QString& sql, const std::vector<detail::Stored>& params, sqlite3_stmt** keep = nullptr)
    {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        for (size_t i = 0; i < params.size(); ++i) {
            // The converted bytes live for one turn of the loop only, hence SQLITE_TRANSIENT,
            // which makes SQLite keep its own copy. std::get throws if a parameter is not a text.
            const QByteArray utf8 = std::get<QString>(params[i]).toUtf8();
            sqlite3_bind_text(s, int(i) + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        QStringList out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The last column serves both uses: a name query has only one, and EXPLAIN QUERY PLAN
            // puts its readable description last.
            const int last = sqlite3_column_count(s) - 1;
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, last)),
                                     sqlite3_column_bytes(s, last));
        }
        if (keep) {
            *keep = s;
        } else {
            sqlite3_finalize(s);
        }
        return out;
    }

    // The same rows by jet_like alone, without the range.
    QStringList LikeOnlyNames(const QString& pattern)
    {
        return RawColumn("SELECT txtName FROM \"1Names\" WHERE jet_like(txtName, ?1) ORDER BY numId", {pattern});
    }

    detail::TableInfo info;
    sqlite3* raw = nullptr;
};

TEST_F(LikePrefixTest, RangeNeverChangesTheRowsAPatternMatches)
{
    // A range needs a literal ASCII start: "M*r" is ranged by its "M", but "*ill*", "[m]ill*" and
    // "ÉMILE*" are not. The underscore is an ordinary character, so "mil_*" finds only "mil_x".
    // "S*" must not find the name that starts with the long s, nor "kel*" the one with the Kelvin
    // sign.
    const struct {
        const char* pattern;
        bool ranged;
        QStringList names;
    } cases[] = {
        {"Mill*", true, {"Miller", "MILLS", "mill"}},
        {"mIlL*", true, {"Miller", "MILLS", "mill"}},
        {"Mil*", true, {"Miller", "MILLS", "mill", "Milk", "Mil", "mil_x"}},
        {"MIL?", true, {"mill", "Milk"}},
        {"mil_*", true, {"mil_x"}},
        {"Miller", true, {"Miller"}},
        {"Mi#*", true, {"Mi11er"}},
        {"Z*", true, {"Zed", "zz top", "Z{", "Zebra", "ZZ"}},
        {"zz*", true, {"zz top", "ZZ"}},
        {"Zz", true, {"ZZ"}},
        {"a~*", true, {"a~b", "A~"}},
        {"A@*", true, {"a@b"}},
        {"a*", true, {"a~b", "A~", "a\x7f", "a@b", "aA", "a{"}},
        {"S*", true, {"Sam"}},
        {"sA*", true, {"Sam"}},
        {"kel*", true, {"Kelly"}},
        {"\xc5\xbf" "*", false, {"\xc5\xbf" "am"}},
        {"\xe2\x84\xaa" "ELVIN", false, {"\xe2\x84\xaa" "elvin"}},
        {"ÉMILE*", false, {"émile", "Émile"}},
        {"emile", true, {"emile"}},
        {"M*r", true, {"Miller", "Müller", "Mi11er"}},
        {"*ill*", false, {"Miller", "MILLS", "mill"}},
        {"[m]ill*", false, {"Miller", "MILLS", "mill"}},
        {"[[]*", false, {"[x"}},
        {"", false, {""}},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        SCOPED_TRACE(c.pattern);
        const detail::SqlPart part = detail::ParseCondition(info, Condition(pattern));
        // A range adds its lower and upper bound to the pattern, three parameters in all; without
        // one the pattern is the only parameter.
        EXPECT_EQ(part.params.size(), c.ranged ? 3u : 1u) << part.sql.toStdString();
        EXPECT_EQ(LayerNames(pattern), c.names);
        EXPECT_EQ(LikeOnlyNames(pattern), c.names);
        // Not Like keeps the plain form and selects the other non-Null names.
        QStringList others;
        // kNames is in order of insertion and so of id, which gives the expected list the order of
        // the query below.
        for (const char* name : kNames) {
            if (!c.names.contains(QString::fromUtf8(name))) {
                others << QString::fromUtf8(name);
            }
        }
        // Built by hand because Condition() writes only Like. Quotes are not doubled here, so the
        // patterns in the table must not contain any.
        EXPECT_EQ(detail::ParseCondition(info, "txtName Not Like \"" + pattern + '"').params.size(), 1u);
        EXPECT_EQ(RawColumn("SELECT txtName FROM \"1Names\" WHERE " +
                                detail::ParseCondition(info, "txtName Not Like \"" + pattern + "\"").sql +
                                " ORDER BY numId",
                            {pattern}),
                  others);
    }
}

TEST_F(LikePrefixTest, PrefixPatternSearchesTheIndex)
{
    // Binds the parameters as a real query would and joins the rows of the plan, so the first step
    // stands at the start of the text.
    const auto plan = [&](const QString& condition) {
        const detail::SqlPart part = detail::ParseCondition(info, condition);
        return RawColumn("EXPLAIN QUERY PLAN SELECT numId FROM \"1Names\" WHERE " + part.sql, part.params).join('\n');
    };
    const QString prefix = plan(Condition("Mill*"));
    // SQLite knows the index as table and index name joined by "|". Both bounds must appear in the
    // search, and ".*" also lets the plan say COVERING INDEX.
    EXPECT_TRUE(prefix.contains(QRegularExpression("^SEARCH .*INDEX 1Names\\|txtName \\(txtName>\\? AND txtName<\\?\\)")))
        << prefix.toStdString();
    // Without a literal start there is nothing to search by.
    EXPECT_TRUE(plan(Condition("*ill*")).startsWith("SCAN")) << plan(Condition("*ill*")).toStdString();
}

} // namespace
} // namespace jettest
