#include "JetFixture.h"

#include "platform/jet/Internal.h"
#include "platform/jet/Maintenance.h"
#include "platform/jet/TextIndexCheck.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <random>
#include <tuple>

namespace jettest {
namespace {

const char* const kIndex = "_jet_text_1Notes";

// Words of one and several bytes a letter, cases FTS5 folds.
const char* const kWords[] = {"ring",  "gold",   "sapphire", "Émeraude", "ΣΟΦΙΑ",  "σοφιας", "Straße", "platinum",
                              "BROOCH", "CAFÉ", "ruby",     "18K",      "oval",   "été",    "pendant", "Ring"};

// A table of notes whose descriptions and codes a text index keeps, changed through a connection of its
// own: small leaves, no merging of its own, so that its segments are many, on several levels.
class TextIndexCheckTest : public JetTest {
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
        db.CreateTextIndex("1Notes", {"txtDesc", "txtCode"});
        db.Close();
        OpenRaw();
        Raw("INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\", rank) VALUES ('pgsz', 64)");
        Raw("INSERT INTO \"_jet_text_1Notes\" (\"_jet_text_1Notes\", rank) VALUES ('automerge', 0)");
    }
    void TearDown() override
    {
        sqlite3_close_v2(raw);
        raw = nullptr;
        JetTest::TearDown();
    }

    void OpenRaw()
    {
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
                  SQLITE_OK);
        detail::RegisterFunctions(raw);
    }
    void Raw(const char* sql) { ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw) << sql; }
    void Raw(const QString& sql) { Raw(sql.toUtf8().constData()); }

    // FTS5's check of the index (rank 1: against the rows too): its primary result code.
    int Fts5(int rank)
    {
        const QString sql =
            QStringLiteral("INSERT INTO \"%1\" (\"%1\", rank) VALUES ('integrity-check', %2)").arg(kIndex).arg(rank);
        return sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr) & 0xff;
    }
    bool Finds(int pieces, size_t* cut = nullptr) { return !detail::TextIndexesDisagreeing(path, pieces, cut).isEmpty(); }
    // The file made again from a copy, opened raw.
    void StartFrom(const QString& copy)
    {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(copy, path));
        OpenRaw();
    }
    // The state found, the entries in one piece and in three; the raw connection closed.
    void ExpectFoundAndClose()
    {
        EXPECT_TRUE(Finds(1));
        EXPECT_TRUE(Finds(3));
        sqlite3_close_v2(raw);
        raw = nullptr;
    }

    void Triggers(bool on) { sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr); }

    void BindText(sqlite3_stmt* s, int at, std::mt19937& rng)
    {
        const int kind = int(rng() % 20);
        if (kind == 0) {
            sqlite3_bind_null(s, at);
        } else if (kind == 1) {
            sqlite3_bind_int64(s, at, int64_t(rng() % 100000));
        } else if (kind == 2) {
            sqlite3_bind_double(s, at, double(rng() % 10000) / 8.0);
        } else if (kind == 3 && at == 1) {
            // A long list of places, over several leaves.
            const std::string run = std::string(150 + rng() % 400, 'a') + " ring";
            sqlite3_bind_text(s, at, run.c_str(), int(run.size()), SQLITE_TRANSIENT);
        } else {
            std::string text;
            for (int n = 1 + int(rng() % 5); n > 0; --n) {
                text += std::string(text.empty() ? "" : " ") + kWords[rng() % std::size(kWords)];
            }
            sqlite3_bind_text(s, at, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        }
    }

    // Rows added, changed and removed through the index's triggers, in several transactions, the index's
    // segments merged now and then: a sound index.
    void Fill(std::mt19937& rng, int transactions)
    {
        sqlite3_stmt* add = nullptr;
        sqlite3_stmt* change = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO \"1Notes\" (txtDesc, txtCode) VALUES (?1, ?2)", -1, &add, nullptr);
        sqlite3_prepare_v2(raw, "UPDATE \"1Notes\" SET txtDesc = ?1, txtCode = ?2 WHERE numId = ?3", -1, &change, nullptr);
        sqlite3_prepare_v2(raw, "DELETE FROM \"1Notes\" WHERE numId = ?1", -1, &remove, nullptr);
        for (int t = 0; t < transactions; ++t) {
            Raw("BEGIN");
            for (int n = 5 + int(rng() % 20); n > 0; --n) {
                const int op = int(rng() % 10);
                sqlite3_stmt* s = op < 7 ? add : op < 9 ? change : remove;
                if (s != remove) {
                    BindText(s, 1, rng);
                    BindText(s, 2, rng);
                }
                if (s != add) {
                    sqlite3_bind_int64(s, s == change ? 3 : 1, 1 + int64_t(rng() % uint32_t(++highest)));
                }
                ASSERT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(raw);
                sqlite3_reset(s);
            }
            Raw("COMMIT");
            if (rng() % 5 == 0) {
                Raw(QStringLiteral("INSERT INTO \"%1\" (\"%1\", rank) VALUES ('merge', %2)").arg(kIndex).arg(1 + rng() % 30));
            }
        }
        sqlite3_finalize(add);
        sqlite3_finalize(change);
        sqlite3_finalize(remove);
    }

    int64_t Number(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &s, nullptr);
        const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }

    // A row with a letter of its description (one byte, past the first two) changed behind the index's
    // back: the same length and number of tokens.
    bool ChangeALetter(std::mt19937& rng)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT numId, txtDesc FROM \"1Notes\" WHERE typeof(txtDesc) = 'text' AND length(txtDesc) >= 3",
                           -1, &s, nullptr);
        std::vector<std::pair<int64_t, std::string>> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            rows.emplace_back(sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        }
        sqlite3_finalize(s);
        if (rows.empty()) {
            return false;
        }
        std::vector<size_t> letters;
        int64_t id = 0;
        std::string text;
        for (size_t tries = 0; letters.empty() && tries < 4 * rows.size(); ++tries) {
            std::tie(id, text) = rows[rng() % rows.size()];
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] >= 'a' && text[i] <= 'z') {
                    letters.push_back(i);
                }
            }
        }
        if (letters.empty()) {
            return false;
        }
        const size_t at = letters[rng() % letters.size()];
        text[at] = text[at] == 'q' ? 'x' : 'q';
        Triggers(false);
        sqlite3_prepare_v2(raw, "UPDATE \"1Notes\" SET txtDesc = ?1 WHERE numId = ?2", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, id);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        EXPECT_TRUE(done) << sqlite3_errmsg(raw);
        sqlite3_finalize(s);
        Triggers(true);
        return done;
    }

    // A record of the index's own (its sizes of a row, its totals) with its last varint one more; false when
    // its last byte would carry. With first, its first varint instead.
    bool OneMore(const QString& table, const char* column, int64_t id, bool first = false)
    {
        const QByteArray read = QStringLiteral("SELECT %1 FROM \"%2\" WHERE id = ?1").arg(column, table).toUtf8();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, read.constData(), -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        QByteArray record;
        if (sqlite3_step(s) == SQLITE_ROW) {
            record = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        const qsizetype at = first ? 0 : record.size() - 1;
        if (record.isEmpty() || uint8_t(record[at]) >= 0x7f) {
            return false;
        }
        record[at] = char(record[at] + 1);
        const QByteArray write = QStringLiteral("UPDATE \"%1\" SET %2 = ?1 WHERE id = ?2").arg(table, column).toUtf8();
        sqlite3_prepare_v2(raw, write.constData(), -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, record.constData(), int(record.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, id);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        return done;
    }
    // The totals' count of rows (their first varint, of however many bytes) one more, the rest as it was.
    bool TotalRowsOneMore()
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT block FROM \"_jet_text_1Notes_data\" WHERE id = 1", -1, &s, nullptr);
        QByteArray record;
        if (sqlite3_step(s) == SQLITE_ROW) {
            record = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        uint64_t rows = 0;
        qsizetype length = 0;
        while (length < record.size() && length < 8) {
            rows = (rows << 7) | (uint8_t(record[length]) & 0x7f);
            if ((uint8_t(record[length++]) & 0x80) == 0) {
                break;
            }
        }
        if (record.isEmpty() || length == 8 || rows + 1 >= (uint64_t(1) << 56)) {
            return false;
        }
        ++rows;
        QByteArray varint;
        for (bool last = true; last || rows > 0; last = false, rows >>= 7) {
            varint.prepend(char((rows & 0x7f) | (last ? 0 : 0x80)));
        }
        record.replace(0, length, varint);
        sqlite3_prepare_v2(raw, "UPDATE \"_jet_text_1Notes_data\" SET block = ?1 WHERE id = 1", -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, record.constData(), int(record.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        return done;
    }
    // A row's sizes one more in a column: a row taken at random of those whose sizes allow it.
    bool OneMoreSize(std::mt19937& rng)
    {
        std::vector<int64_t> ids;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT id FROM \"_jet_text_1Notes_docsize\"", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
        for (size_t tries = 0; tries < ids.size(); ++tries) {
            if (OneMore("_jet_text_1Notes_docsize", "sz", ids[rng() % ids.size()])) {
                return true;
            }
        }
        return false;
    }

    // The blocks of the index's leaves.
    std::map<int64_t, QByteArray> Leaves()
    {
        std::map<int64_t, QByteArray> leaves;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT id, block FROM \"_jet_text_1Notes_data\" WHERE id >= (1 << 37)", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            leaves[sqlite3_column_int64(s, 0)] = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                                            sqlite3_column_bytes(s, 1));
        }
        sqlite3_finalize(s);
        return leaves;
    }
    void PutBlock(int64_t id, const QByteArray& block)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "UPDATE \"_jet_text_1Notes_data\" SET block = ?1 WHERE id = ?2", -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, block.constData(), int(block.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, id);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }

    sqlite3* raw = nullptr;
    int64_t highest = 0;
};


// Each way an index comes to disagree with its rows that FTS5 finds only against the rows (its check of
// the index against itself says "ok"), on an index of many segments and levels, long lists over many
// leaves, text of several bytes a letter, Null and numbers: found, the rows and entries in one piece or
// cut in several.
TEST_F(TextIndexCheckTest, EveryStaleStateFts5FindsAgainstTheRowsIsFound)
{
    std::mt19937 rng(79);
    ASSERT_NO_FATAL_FAILURE(Fill(rng, 24));
    ASSERT_GT(Number("SELECT count(*) FROM \"_jet_text_1Notes_data\" WHERE id >= (1 << 37)"), 60);
    ASSERT_GE(Number("SELECT count(DISTINCT segid) FROM \"_jet_text_1Notes_idx\""), 4);
    ASSERT_EQ(Fts5(1), SQLITE_OK);
    ASSERT_FALSE(Finds(1));
    size_t cut = 0;
    ASSERT_FALSE(Finds(3, &cut));
    ASSERT_EQ(cut, 3u);
    sqlite3_close_v2(raw);
    raw = nullptr;
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));

    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"a description changed, the same length and tokens", [&] { ASSERT_TRUE(ChangeALetter(rng)); }},
        {"a number changed",
         [&] {
             Triggers(false);
             Raw("UPDATE \"1Notes\" SET txtCode = 123457 WHERE numId = (SELECT min(numId) FROM \"1Notes\" WHERE "
                 "length(txtCode) > 3)");
             Triggers(true);
         }},
        {"a row added",
         [&] {
             Triggers(false);
             Raw("INSERT INTO \"1Notes\" (txtDesc, txtCode) VALUES ('platinum ring', NULL)");
             Triggers(true);
         }},
        {"a row removed",
         [&] {
             Triggers(false);
             Raw("DELETE FROM \"1Notes\" WHERE numId = (SELECT max(numId) FROM \"1Notes\" WHERE length(txtDesc) > 5)");
             Triggers(true);
         }},
        {"a row's sizes changed",
         [&] { ASSERT_TRUE(OneMoreSize(rng)); }},
        {"the totals changed", [&] { ASSERT_TRUE(OneMore("_jet_text_1Notes_data", "block", 1)); }},
        {"the totals' count of rows changed", [&] { ASSERT_TRUE(TotalRowsOneMore()); }},
    };
    for (const auto& [what, make] : states) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(StartFrom(sound));
        ASSERT_NO_FATAL_FAILURE(make());
        EXPECT_EQ(Fts5(0), SQLITE_OK);
        EXPECT_EQ(Fts5(1), SQLITE_CORRUPT);
        ExpectFoundAndClose();
    }
}

// An index with no rows whose totals record is gone (which FTS5 finds only against the rows), and one
// whose structure record this check cannot read: found, though nothing else is there to disagree.
TEST_F(TextIndexCheckTest, AnEmptyIndexWithoutItsTotalsOrWithAStructureNotReadIsFound)
{
    sqlite3_close_v2(raw);
    raw = nullptr;
    const QString empty = dir.filePath("empty.MDB");
    ASSERT_TRUE(QFile::copy(path, empty));
    const std::vector<std::pair<const char*, const char*>> states = {
        {"its totals gone", "DELETE FROM \"_jet_text_1Notes_data\" WHERE id = 1"},
        {"its structure cut short", "UPDATE \"_jet_text_1Notes_data\" SET block = x'0000000001' WHERE id = 10"},
    };
    for (const auto& [what, sql] : states) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(StartFrom(empty));
        ASSERT_EQ(Fts5(1), SQLITE_OK);
        ASSERT_FALSE(Finds(1));
        Raw(sql);
        if (std::string(what) == "its totals gone") {
            EXPECT_EQ(Fts5(0), SQLITE_OK);
            EXPECT_EQ(Fts5(1), SQLITE_CORRUPT);
        }
        ExpectFoundAndClose();
    }
}

// A leaf of the index put back from before a change of a description (the index made anew after it, leaf
// for leaf as before but for the change): every such leaf FTS5 finds against the rows is found.
TEST_F(TextIndexCheckTest, ALeafPutBackFromBeforeAChangeIsFound)
{
    std::mt19937 rng(7);
    ASSERT_NO_FATAL_FAILURE(Fill(rng, 12));
    const QString rebuild = QStringLiteral("INSERT INTO \"%1\" (\"%1\") VALUES ('rebuild')").arg(kIndex);
    Raw(rebuild);
    const std::map<int64_t, QByteArray> before = Leaves();
    int found = 0;
    int tried = 0;
    for (int change = 0; change < 4; ++change) {
        ASSERT_TRUE(ChangeALetter(rng));
        Raw(rebuild); // the index follows the change
        ASSERT_EQ(Fts5(1), SQLITE_OK);
        const std::map<int64_t, QByteArray> after = Leaves();
        for (const auto& [id, block] : after) {
            const auto old = before.find(id);
            if (old == before.end() || old->second == block) {
                continue;
            }
            if (++tried > 30) {
                break;
            }
            ASSERT_NO_FATAL_FAILURE(PutBlock(id, old->second));
            if (Fts5(0) == SQLITE_OK && Fts5(1) == SQLITE_CORRUPT) {
                ++found;
                EXPECT_TRUE(Finds(1)) << id;
                EXPECT_TRUE(Finds(2)) << id;
            }
            ASSERT_NO_FATAL_FAILURE(PutBlock(id, block));
        }
    }
    EXPECT_GE(tried, 20);
    EXPECT_GE(found, 10);
}

// Random sound indexes: this check and FTS5's against the rows both say sound, whatever the pieces; each
// made stale one way or another: whatever FTS5 finds beyond the index's own check, this check finds.
TEST_F(TextIndexCheckTest, RandomIndexesAgreeSoundAndStaleWithFts5)
{
    sqlite3_close_v2(raw);
    raw = nullptr;
    const QString empty = dir.filePath("empty.MDB");
    ASSERT_TRUE(QFile::copy(path, empty));
    int sound = 0;
    int cuts = 0; // of the entries in more than one piece
    int stale = 0;
    std::map<int, int> kinds;
    for (uint32_t seed = 1; seed <= 36; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        sqlite3_close_v2(raw);
        raw = nullptr;
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(empty, path));
        OpenRaw();
        highest = 0;
        ASSERT_NO_FATAL_FAILURE(Fill(rng, 3 + int(rng() % 10)));
        // Leaves of segments merged away, whose places newer segments take again.
        const std::map<int64_t, QByteArray> before = Leaves();
        Raw(QStringLiteral("INSERT INTO \"%1\" (\"%1\") VALUES ('optimize')").arg(kIndex));
        ASSERT_NO_FATAL_FAILURE(Fill(rng, 2 + int(rng() % 3)));
        ASSERT_EQ(Fts5(1), SQLITE_OK);
        const int pieces = 1 + int(rng() % 4);
        size_t cut = 0;
        ASSERT_FALSE(Finds(pieces, &cut)) << pieces;
        ++sound;
        cuts += cut > 1 ? 1 : 0;
        const int kind = int(rng() % 5);
        switch (kind) {
        case 0:
            if (!ChangeALetter(rng)) {
                continue;
            }
            break;
        case 1:
            Triggers(false);
            Raw(QStringLiteral("INSERT INTO \"1Notes\" (txtDesc) VALUES ('%1 ring')").arg(kWords[rng() % std::size(kWords)]));
            Triggers(true);
            break;
        case 2:
            if (!OneMoreSize(rng)) {
                continue;
            }
            break;
        case 3:
            if (!OneMore("_jet_text_1Notes_data", "block", 1)) {
                continue;
            }
            break;
        default: {
            // A leaf of the earlier state at a place that holds another now.
            const std::map<int64_t, QByteArray> after = Leaves();
            std::vector<int64_t> changed;
            for (const auto& [id, block] : after) {
                const auto old = before.find(id);
                if (old != before.end() && old->second != block) {
                    changed.push_back(id);
                }
            }
            if (changed.empty()) {
                continue;
            }
            const int64_t id = changed[rng() % changed.size()];
            ASSERT_NO_FATAL_FAILURE(PutBlock(id, before.at(id)));
        }
        }
        if (Fts5(0) == SQLITE_OK && Fts5(1) == SQLITE_CORRUPT) {
            EXPECT_TRUE(Finds(pieces)) << "kind " << kind << ", " << pieces << " pieces";
            ++stale;
            ++kinds[kind];
        }
        sqlite3_close_v2(raw);
        raw = nullptr;
    }
    EXPECT_EQ(sound, 36);
    EXPECT_GE(cuts, 24);
    EXPECT_GE(stale, 30);
    EXPECT_EQ(kinds.size(), 5u);
}

// The index itself spoilt many ways (a byte of a leaf's entries or of its page index, a segment's b-tree
// entry's term, its leaf or its flag of a doclist index, a byte of a doclist index, a leaf gone): every
// state FTS5's check finds is found, in one piece or in several, since Compact and Backup ask FTS5 only
// about what this check finds.
TEST_F(TextIndexCheckTest, EverySpoiltIndexFts5FindsIsFound)
{
    std::mt19937 rng(11);
    ASSERT_NO_FATAL_FAILURE(Fill(rng, 24));
    ASSERT_GT(Number("SELECT count(*) FROM \"_jet_text_1Notes_idx\" WHERE pgno & 1"), 0); // doclist indexes
    ASSERT_EQ(Fts5(1), SQLITE_OK);
    const std::map<int64_t, QByteArray> blocks = Leaves();
    std::vector<int64_t> leaves;
    std::vector<int64_t> doclistIndexes;
    for (const auto& [id, block] : blocks) {
        ((id >> 36) & 1 ? doclistIndexes : leaves).push_back(id);
    }
    std::vector<std::tuple<int64_t, QByteArray, int64_t>> tree;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT segid, term, pgno FROM \"_jet_text_1Notes_idx\"", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            tree.emplace_back(
                sqlite3_column_int64(s, 0),
                QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1)),
                sqlite3_column_int64(s, 2));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(raw);
    raw = nullptr;
    const QString sound = dir.filePath("sound.MDB");
    ASSERT_TRUE(QFile::copy(path, sound));

    // An entry of the b-tree made (segid, term, pgno) in place of the one at k; false when that is refused.
    const auto retree = [&](size_t k, const QByteArray& term, int64_t pgno) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw,
                           "UPDATE \"_jet_text_1Notes_idx\" SET term = ?1, pgno = ?2 WHERE segid = ?3 AND term = ?4",
                           -1, &s, nullptr);
        const auto& [segid, old, oldPgno] = tree[k];
        sqlite3_bind_blob(s, 1, term.constData(), int(term.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, pgno);
        sqlite3_bind_int64(s, 3, segid);
        sqlite3_bind_blob(s, 4, old.constData(), int(old.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(raw) == 1;
        sqlite3_finalize(s);
        return done;
    };
    const auto pick = [&](const std::vector<int64_t>& ids) { return ids[rng() % ids.size()]; };
    std::map<int, int> found; // of each kind
    int unseen = 0;           // states FTS5 takes for sound
    for (int n = 0; n < 240; ++n) {
        const int kind = n % 8;
        ASSERT_NO_FATAL_FAILURE(StartFrom(sound));
        bool made = true;
        switch (kind) {
        case 0:
        case 1: { // a byte of a leaf's entries, or of its page index
            const int64_t id = pick(leaves);
            QByteArray block = blocks.at(id);
            const int leafSize = (uint8_t(block[2]) << 8) | uint8_t(block[3]);
            const int from = kind == 0 ? 4 : leafSize;
            const int to = kind == 0 ? leafSize : int(block.size());
            if (to <= from) {
                made = false;
                break;
            }
            const int at = from + int(rng() % uint32_t(to - from));
            block[at] = char(uint8_t(block[at]) ^ uint8_t(1 + rng() % 255));
            ASSERT_NO_FATAL_FAILURE(PutBlock(id, block));
            break;
        }
        case 2: { // a term of the b-tree changed or cut short
            const size_t k = rng() % tree.size();
            QByteArray term = std::get<1>(tree[k]);
            if (term.isEmpty()) {
                made = false;
                break;
            }
            if (rng() % 2) {
                term.chop(1 + int(rng() % uint32_t(term.size())));
            } else {
                const int at = int(rng() % uint32_t(term.size()));
                term[at] = char(uint8_t(term[at]) + (rng() % 2 ? 1 : -1));
            }
            made = retree(k, term, std::get<2>(tree[k]));
            break;
        }
        case 3:
        case 4: { // the leaf of an entry of the b-tree, or its flag of a doclist index
            const size_t k = rng() % tree.size();
            const int64_t pgno = std::get<2>(tree[k]);
            made = retree(k, std::get<1>(tree[k]), kind == 3 ? pgno + (rng() % 2 ? 2 : -2) : pgno ^ 1);
            break;
        }
        case 5:
        case 6: { // a byte of a doclist index changed, or one of its records gone
            const int64_t id = pick(doclistIndexes);
            QByteArray block = blocks.at(id);
            const int at = int(rng() % uint32_t(block.size()));
            block[at] = char(uint8_t(block[at]) ^ uint8_t(1 + rng() % 255));
            if (kind == 5) {
                ASSERT_NO_FATAL_FAILURE(PutBlock(id, block));
            } else {
                Raw(QStringLiteral("DELETE FROM \"_jet_text_1Notes_data\" WHERE id = %1").arg(id));
            }
            break;
        }
        default: // a leaf gone
            Raw(QStringLiteral("DELETE FROM \"_jet_text_1Notes_data\" WHERE id = %1").arg(pick(leaves)));
        }
        // FTS5 asked on a connection of its own, which has read nothing of the index before.
        sqlite3_close_v2(raw);
        raw = nullptr;
        if (!made) {
            continue;
        }
        OpenRaw();
        const int fts5 = Fts5(1);
        sqlite3_close_v2(raw);
        raw = nullptr;
        const int pieces = 1 + (n / 8) % 4;
        if (fts5 != SQLITE_OK) {
            ++found[kind];
            EXPECT_TRUE(Finds(pieces)) << "kind " << kind << ", case " << n << ", " << pieces << " pieces";
        } else {
            ++unseen;
        }
    }
    for (int kind = 0; kind < 8; ++kind) {
        EXPECT_GE(found[kind], 12) << "kind " << kind;
    }
    EXPECT_GT(unseen, 0);
}

// What this check finds and FTS5's own check against the rows does not (sizes of a row the table has no
// longer, with no tokens, counted in the totals) is no damage: Compact and Backup go on. A row changed
// behind the index's back is: both refuse with their text.
TEST_F(TextIndexCheckTest, CompactAndBackupRefuseOnlyWhatFts5Confirms)
{
    std::mt19937 rng(3);
    ASSERT_NO_FATAL_FAILURE(Fill(rng, 3));
    Raw("INSERT INTO \"_jet_text_1Notes_docsize\" (id, sz) VALUES (1000000, x'0000')");
    ASSERT_TRUE(OneMore("_jet_text_1Notes_data", "block", 1, true)); // the rows counted
    ASSERT_EQ(Fts5(1), SQLITE_OK);
    ASSERT_TRUE(Finds(2));
    sqlite3_close_v2(raw);
    raw = nullptr;
    const QString copy = dir.filePath("copy.MDB");
    CopyCheckedDatabase(path, copy, CheckProgress());
    CompactDatabaseInPlace(path);

    OpenRaw();
    ASSERT_TRUE(ChangeALetter(rng));
    sqlite3_close_v2(raw);
    raw = nullptr;
    QFile::remove(copy);
    for (const std::function<void()>& work : std::vector<std::function<void()>>{
             [&] { CompactDatabaseInPlace(path); }, [&] { CopyCheckedDatabase(path, copy, CheckProgress()); }}) {
        try {
            work();
            ADD_FAILURE() << "a stale index passed";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), err::NotADatabase);
            EXPECT_TRUE(e.text().contains("is damaged: the search index of 1Notes does not hold its rows"))
                << e.text().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(copy));
}

} // namespace
} // namespace jettest
