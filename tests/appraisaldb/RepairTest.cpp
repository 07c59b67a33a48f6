// The repair of an appraisal database whose pages fail their check: what it keeps and what it says.
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/TotalsMarks.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/system/Files.h"
#include "settings/values/SettingsValues.h"
#include "tests/appraisaldb/RepairFixture.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/Fifo.h"
#include "tests/support/StoreRows.h"
#include "tests/support/UncheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace appraisaldb;
using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::JetError;
using platform::jet::Recordset;
using platform::ui::MsgResult;

namespace {

class RepairTest : public RepairDbTest {
protected:
    void SetUp() override
    {
        RepairDbTest::SetUp();
        settings::txtCertNoSuffix.clear();
        Fill();
    }
    // Edits a field of the appraisal of that certificate, then puts the first leaf of appraisals back as it
    // was before (a write that never reached the disk; the page still passes its check).
    void EditAndLoseTheWrite(const QString& certNo, const QString& field, const platform::jet::Value& value)
    {
        testsupport::TableInFile t;
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenTableInFile(dbPath, "2Jewelry", &t));
        const qint64 leaf = testsupport::FirstLeafPage(t);
        t.file.seek((leaf - 1) * t.pageSize);
        const QByteArray before = t.file.read(t.pageSize);
        t.file.close();
        {
            Database db = Database::Open(dbPath);
            Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"),
                                                 QStringLiteral("txtCertNo = ") + platform::jet::QuoteText(certNo), QString());
            ASSERT_FALSE(jewelry.IsEOF());
            jewelry.Edit();
            jewelry.SetField(field, value);
            jewelry.Update();
            db.Close();
        }
        t.file.open(QIODevice::ReadWrite);
        t.file.seek((leaf - 1) * t.pageSize);
        t.file.write(before);
        t.file.close();
    }
    // Forty clients with three appraisals of one stone each, their totals as their lines give them (the
    // stone and a value of what is not priced individually).
    void Fill()
    {
        Database db = Database::Open(dbPath);
        db.GetWorkspace().BeginTrans();
        Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        for (int c = 0; c < 40; ++c) {
            const int32_t client =
                testsupport::AddClient(clients, QStringLiteral("Ann%1").arg(c), QStringLiteral("Lee"));
            for (int a = 0; a < 3; ++a) {
                const int n = 3 * c + a;
                const int32_t item =
                    testsupport::AddAppraisal(jewelry, client, QStringLiteral("P-%1").arg(1000 + n),
                                              QStringLiteral("Ring number %1 with one diamond").arg(n),
                                              {{QStringLiteral("numDiamonds_Total_Value"), 9100.5 + n},
                                               {QStringLiteral("txtJewelry_Manual_Value"), QStringLiteral("28702.75")},
                                               {QStringLiteral("numJewelry_Manual_Value"), 28702.75},
                                               {QStringLiteral("numGrand_Total_Value"), 37803.25 + n}});
                testsupport::AddStone(
                    stones, client, item,
                    {{QStringLiteral("numDiamond_Rec"), true}, {QStringLiteral("numRetail_Price"), 9100.5 + n}});
            }
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
        rowsBefore = RawRows();
    }

    // Repairs the file in a child that ends at the repair's first box, after its swap.
    void RepairCutOffAtItsFirstBox()
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) { _exit(0); };
            RepairDatabaseFile(dbPath);
            _exit(3); // no box at all
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    // Opens the file anew, which must say "DB90" naming the kept copy and the list; the box's lines.
    QStringList NextOpenNaming(const QString& kept, const QString& list)
    {
        numActiveDb = 0;
        OpenAppraisalDatabase(dbPath);
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB90")});
        const QStringList box = messages.count() == 0 ? QStringList() : messages.last().request.text.split(QChar(13));
        EXPECT_TRUE(box.contains(kept)) << box.join('\n').toStdString();
        EXPECT_TRUE(box.contains(list)) << box.join('\n').toStdString();
        return box;
    }

    // Repairs the file, which must say "DB84"; the appraisals its list names.
    QStringList RepairedAndListed()
    {
        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
        QFile file(dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split('\n').filter(QStringLiteral(" - certificate "));
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : messages.shown()) {
            keys << shown.request.text.section(QChar(13), 0, 0);
        }
        return keys;
    }
    // Every row of the tables of appraisals as plain SQLite reads them.
    QStringList RawRows() const
    {
        QStringList rows;
        for (const char* table : {"1Clients", "2Jewelry", "3GemStones", "0Parameter_Rec"}) {
            const QMap<qint64, QString> plain = testsupport::PlainRows(dbPath, QString::fromLatin1(table));
            for (auto row = plain.begin(); row != plain.end(); ++row) {
                rows << QStringLiteral("%1|%2|%3").arg(table).arg(row.key()).arg(row.value());
            }
        }
        return rows;
    }

    QStringList rowsBefore;
};

// One bit of a price flipped (the figure doubled) on a page of appraisals or of their stones: the repair
// keeps the row as read and says so, naming the appraisal by client, certificate and item, the kept copy
// and the list beside it, which holds every appraisal read from that page. The appraisal whose stored
// totals its own lines no longer give is named first, in the box and the list, with both figures.
TEST_F(RepairTest, ARepairThatReadAFailedPageNamesItsAppraisalsAndTheKeptCopy)
{
    struct Case {
        const char* table;
        double price;
        const char* named; // the appraisal's line
        const char* held;  // the line of what the page held
    };
    const Case cases[] = {
        {"2Jewelry", 37803.25 + 61,
         "Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond (appraisal): grand total 75728.50 stored, "
         "37864.25 by its lines",
         "the appraisals: kept as read"},
        {"3GemStones", 9100.5 + 61,
         "Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond (stones): grand total 37864.25 stored, "
         "47025.75 by its lines; diamonds' total 9161.50 stored, 18323.00 by its lines",
         "their stones: kept as read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        messages.clear();
        QFile::remove(dbPath);
        ASSERT_EQ(makeDatabase(QStringLiteral("APPRAISE.MDB")), dbPath);
        Fill();
        testsupport::DoubleStoredFigure(dbPath, c.table, c.price);

        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
        const QString box = messages.last().request.text;
        const QString kept = dbPath + QStringLiteral(".damaged.bak");
        const QString list = dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt"));
        EXPECT_EQ(RecordListPath(kept), list);
        EXPECT_TRUE(box.contains(kept)) << box.toStdString();
        EXPECT_TRUE(box.contains(list)) << box.toStdString();
        // The file and its tables as the user knows them.
        EXPECT_TRUE(box.split(QChar(13)).contains(QStringLiteral("APPRAISE.MDB, the appraisals (%1)").arg(dbPath)))
            << box.toStdString();
        EXPECT_TRUE(box.split(QChar(13)).contains(QString::fromLatin1(c.held))) << box.toStdString();
        EXPECT_TRUE(QFile::exists(kept));
        // The figure is kept as read: it is for the user to check.
        Database db = Database::Open(dbPath);
        const QString condition =
            QStringLiteral("%1 = %2")
                .arg(QString::fromLatin1(c.table) == "2Jewelry" ? "numGrand_Total_Value" : "numRetail_Price")
                .arg(2 * c.price, 0, 'f', 2);
        EXPECT_EQ(db.OpenRecordset(QString::fromLatin1(c.table), condition, QString()).RecordCount(), 1);
        db.Close();

        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Every appraisal of that page, the spoilt one first, and first in the box; the others agree with
        // their lines and are named without figures.
        const QStringList listed = lines.filter(QStringLiteral(" - certificate P-"));
        ASSERT_GT(listed.size(), 1);
        EXPECT_EQ(listed.front(), QString::fromLatin1(c.named)) << lines.join('\n').toStdString();
        EXPECT_TRUE(listed.mid(1).filter(QStringLiteral("by its lines")).isEmpty()) << lines.join('\n').toStdString();
        const QStringList boxLines = box.split(QChar(13));
        const QStringList boxListed = boxLines.filter(QStringLiteral(" - certificate P-"));
        ASSERT_FALSE(boxListed.isEmpty()) << box.toStdString();
        EXPECT_EQ(boxListed.front(), QString::fromLatin1(c.named)) << box.toStdString();
        EXPECT_TRUE(lines.front().startsWith(appshell::GetLabelText(QStringLiteral("Rep1"))));

        // Once repaired, the file is sound, but the appraisal whose figures its lines disagree with is named
        // again: nothing of it was read from a page that failed its check (no part is named), and no copy is
        // kept.
        messages.clear();
        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
        EXPECT_EQ(
            messages.last().request.text.split(QChar(13)).filter(QStringLiteral(" - certificate P-")),
            QStringList{QString::fromLatin1(c.named).remove(QRegularExpression(QStringLiteral(" \\([a-z]+\\)")))});
        EXPECT_FALSE(QFile::exists(dbPath + QStringLiteral(".damaged-2.bak")));
        for (const QString& own : {kept, list}) {
            QFile::remove(own);
        }
    }
}

// One bit of a child pointer of the appraisals' interior page spoilt (to a page past the end, or to
// another page of the file): the leaf it led to passes its check, and every appraisal on it is kept;
// the interior page holds no row to name.
TEST_F(RepairTest, ASpoiltInteriorPageOfAppraisalsLosesNoRowOfASoundLeaf)
{
    const QString sound = dbPath + QStringLiteral(".sound");
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    for (const uint32_t mask : {0x80000000u, 0x1u, 0x4u}) {
        SCOPED_TRACE(mask);
        messages.clear();
        QFile::remove(dbPath);
        ASSERT_TRUE(QFile::copy(sound, dbPath));
        testsupport::SpoilChildPointer(dbPath, "2Jewelry", mask);

        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        EXPECT_FALSE(shownKeys().contains(QStringLiteral("DB81"))) << shownKeys().join(' ').toStdString();
        const QStringList now = RawRows();
        const QSet<QString> was(rowsBefore.begin(), rowsBefore.end());
        const QSet<QString> is(now.begin(), now.end());
        EXPECT_EQ(now.size(), rowsBefore.size());
        EXPECT_TRUE(QSet<QString>(was).subtract(is).isEmpty())
            << QStringList(QSet<QString>(was).subtract(is).values()).join('\n').toStdString();
        EXPECT_TRUE(QSet<QString>(is).subtract(was).isEmpty())
            << QStringList(QSet<QString>(is).subtract(was).values()).join('\n').toStdString();
        QFile::remove(dbPath + QStringLiteral(".damaged.bak"));
        QFile::remove(dbPath + QStringLiteral(".damaged.txt"));
    }
    QFile::remove(sound);
}

// The cell pointers of the last leaf of the stones spoilt: its stones cannot be read and are lost, and no
// row is made up of what the spoilt pointers lead to. "DB81" counts them as the user knows the table, and
// names each appraisal that lost one by client, certificate and item, as the stones' index tells them.
TEST_F(RepairTest, StonesLostWithADamagedLeafAreNamedByTheirAppraisals)
{
    testsupport::DamageTableLeaf(dbPath, "3GemStones");
    messages.answerAll({MsgResult::OK, MsgResult::OK, MsgResult::OK});
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_FALSE(messages.shown().empty());
    ASSERT_EQ(shownKeys().front(), QStringLiteral("DB81")) << shownKeys().join(' ').toStdString();
    const QStringList box = messages.shown().front().request.text.split(QChar(13));
    const QStringList counted = box.filter(QStringLiteral("their stones: "));
    ASSERT_EQ(counted.size(), 1) << box.join('\n').toStdString();
    const int lost = counted.front().section(QStringLiteral(": "), 1).toInt();
    ASSERT_GT(lost, 0);
    // What is kept is every stone but those counted, and nothing more (no row of the damaged leaf's free space).
    const QMap<qint64, QString> now = testsupport::PlainRows(dbPath, QStringLiteral("3GemStones"));
    EXPECT_EQ(now.size(), 120 - lost);
    EXPECT_FALSE(now.contains(0)) << now.value(0).toStdString();
    // The stones' appraisals, one stone each, as many as were lost (the first of them in the box).
    const QStringList named = box.filter(QStringLiteral(" (stones: 1)"));
    EXPECT_EQ(named.size(), std::min(lost, 20)) << box.join('\n').toStdString();
    if (lost > 20) {
        EXPECT_TRUE(box.contains(appshell::GetLabelText(QStringLiteral("Rep3")).arg(lost - 20)))
            << box.join('\n').toStdString();
    }
    const QRegularExpression line(QStringLiteral(
        "^Ann([0-9]+) Lee - certificate P-1([0-9]+) - Ring number ([0-9]+) with one diamond \\(stones: 1\\)$"));
    for (const QString& appraisal : named) {
        const QRegularExpressionMatch match = line.match(appraisal);
        ASSERT_TRUE(match.hasMatch()) << appraisal.toStdString();
        EXPECT_EQ(match.captured(2).toInt(), match.captured(3).toInt()) << appraisal.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), match.captured(3).toInt() / 3) << appraisal.toStdString();
    }
}

// A leaf of appraisals put back from before a price change (it passes its check; the price index holds the
// new price): the repair keeps the rows as the leaf has them, and "DB84" names the appraisal with both
// figures, in the box and the list, never "DB83" that every row was kept.
TEST_F(RepairTest, ALeafPutBackFromBeforeAPriceChangeNamesTheAppraisalWithBothFigures)
{
    ASSERT_NO_FATAL_FAILURE(EditAndLoseTheWrite(QStringLiteral("P-1000"), QStringLiteral("numGrand_Total_Value"), 41250.5));

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
    const QString box = messages.last().request.text;
    const QString named = QStringLiteral("Ann0 Lee - certificate P-1000 - Ring number 0 with one diamond (appraisal): "
                                         "grand total 37803.25 kept, 41250.5 in its index");
    EXPECT_TRUE(box.contains(named)) << box.toStdString();
    QFile file(dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).split('\n').contains(named));
    Database db = Database::Open(dbPath);
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numGrand_Total_Value = 37803.25"), QString())
                  .RecordCount(),
              1);
}

// Where a row of a table lies in a closed file: the offset of its record's header and of the value of
// one column, and that value's stored type; the leaf pages of the table. Found by reading the leaves as
// the engine writes them.
struct StoredCell {
    qint64 header = 0;
    qint64 value = 0;
    uint64_t type = 0;
};
std::vector<qint64> LeafPages(const QString& path, const char* table, qint64* pageSize)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pageno, pgsize FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    std::vector<qint64> leaves;
    while (sqlite3_step(s) == SQLITE_ROW) {
        leaves.push_back(sqlite3_column_int64(s, 0));
        *pageSize = sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return leaves;
}
StoredCell CellOf(const QString& path, const char* table, qint64 rowId, int column)
{
    qint64 pageSize = 0;
    const std::vector<qint64> leaves = LeafPages(path, table, &pageSize);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto varint = testsupport::ReadVarint;
    const auto size = [](uint64_t type) -> int {
        static const int sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        return type < 10 ? sizes[type] : int((type - 12) / 2);
    };
    for (const qint64 leaf : leaves) {
        file.seek((leaf - 1) * pageSize);
        const QByteArray b = file.read(pageSize);
        const int cells = (uint8_t(b[3]) << 8) | uint8_t(b[4]);
        for (int i = 0; i < cells; ++i) {
            int at = (uint8_t(b[8 + 2 * i]) << 8) | uint8_t(b[9 + 2 * i]);
            varint(b, &at);
            if (qint64(varint(b, &at)) != rowId) {
                continue;
            }
            StoredCell cell;
            cell.header = (leaf - 1) * pageSize + at;
            const int start = at;
            const int end = start + int(varint(b, &at));
            int value = end;
            for (int c = 0; at < end; ++c) {
                const uint64_t type = varint(b, &at);
                if (c == column) {
                    cell.value = (leaf - 1) * pageSize + value;
                    cell.type = type;
                    return cell;
                }
                value += size(type);
            }
        }
    }
    ADD_FAILURE() << "row " << rowId << " of " << table << " is in no leaf";
    return {};
}
void WriteByte(const QString& path, qint64 at, char byte)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    file.write(&byte, 1);
}

// The row of a client misread (its record's header spoilt) or lost (every page of the clients zeroed), or an
// appraisal whose client number was spoilt (to a client there is none of, or to another client): no row
// that belongs to it is deleted. Every appraisal and stone is kept as it was; a client lost is put back
// under its number with its name as the clients' indexes hold it, and named to check; a stone kept
// under a number its appraisal no longer has is named, and its appraisal's totals still count it.
TEST_F(RepairTest, RowsWhoseClientOrAppraisalWasLostOrMisreadAreKept)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QStringList named;   // lines the box names
        int clients;         // clients after the repair
    };
    // The stone of appraisal 64 (of client 22: Ann21 Lee).
    constexpr qint64 kAppraisal = 64;
    // Its client number (one byte, 22) made another.
    const auto spoilClient = [&](char client) {
        const StoredCell cell = CellOf(dbPath, "2Jewelry", kAppraisal, 0);
        ASSERT_EQ(cell.type, 1u);
        WriteByte(dbPath, cell.value, client);
    };
    const Case cases[] = {
        {"a client's record header spoilt",
         [&] { WriteByte(dbPath, CellOf(dbPath, "1Clients", 22, 0).header, char(0x7F)); },
         {QStringLiteral("Ann21 Lee (client record)")}, 40}, // its fields read past the spoilt byte
        {"every page of the clients zeroed",
         [&] {
             qint64 pageSize = 0;
             for (const qint64 leaf : LeafPages(dbPath, "1Clients", &pageSize)) {
                 QFile file(dbPath);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 file.seek((leaf - 1) * pageSize);
                 file.write(QByteArray(int(pageSize), '\0'));
             }
         },
         {QStringLiteral("Ann0 Lee (client record put back)"), QStringLiteral("Ann39 Lee (client record put back)")},
         40},
        {"an appraisal's client number spoilt to one of no client",
         [&] { spoilClient(99); },
         {QStringLiteral("client 99 (client record put back)"),
          QStringLiteral("client 99 - certificate P-1063 - Ring number 63 with one diamond (appraisal)"),
          QStringLiteral("Ann21 Lee - certificate P-1063 - Ring number 63 with one diamond (stones kept apart from "
                         "the appraisal)")},
         41},
        {"an appraisal's client number spoilt to another client's",
         [&] { spoilClient(23); },
         {QStringLiteral("Ann22 Lee - certificate P-1063 - Ring number 63 with one diamond (appraisal)"),
          QStringLiteral("Ann21 Lee - certificate P-1063 - Ring number 63 with one diamond (stones kept apart from "
                         "the appraisal)")},
         40},
    };
    const QString sound = dbPath + QStringLiteral(".sound");
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    const QMap<qint64, QString> stonesBefore = testsupport::PlainRows(dbPath, QStringLiteral("3GemStones"));
    const QMap<qint64, QString> appraisalsBefore = testsupport::PlainRows(dbPath, QStringLiteral("2Jewelry"));
    int reached = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        for (const QString& own : {dbPath, dbPath + QStringLiteral(".damaged.bak"),
                                   dbPath + QStringLiteral(".damaged.txt")}) {
            QFile::remove(own);
        }
        ASSERT_TRUE(QFile::copy(sound, dbPath));
        ASSERT_NO_FATAL_FAILURE(c.spoil());

        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        // Nothing is lost: what is put back and what is kept apart is named to check.
        EXPECT_FALSE(shownKeys().contains(QStringLiteral("DB81"))) << shownKeys().join(' ').toStdString();
        ASSERT_TRUE(shownKeys().contains(QStringLiteral("DB84"))) << shownKeys().join(' ').toStdString();
        // Every stone as it was; every appraisal, the one read from the spoilt page as read.
        EXPECT_EQ(testsupport::PlainRows(dbPath, QStringLiteral("3GemStones")), stonesBefore);
        const QMap<qint64, QString> appraisals = testsupport::PlainRows(dbPath, QStringLiteral("2Jewelry"));
        ASSERT_EQ(appraisals.keys(), appraisalsBefore.keys());
        for (auto row = appraisals.begin(); row != appraisals.end(); ++row) {
            if (row.key() != kAppraisal) {
                EXPECT_EQ(row.value(), appraisalsBefore.value(row.key())) << row.key();
            }
        }
        EXPECT_EQ(testsupport::PlainRows(dbPath, QStringLiteral("1Clients")).size(), c.clients);
        QFile file(dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList listed = QString::fromUtf8(file.readAll()).split('\n');
        for (const QString& line : c.named) {
            EXPECT_TRUE(listed.contains(line)) << line.toStdString() << "\n" << listed.join('\n').toStdString();
        }
        // The totals are those of the appraisal's lines, the stone kept apart among them.
        EXPECT_TRUE(listed.filter(QStringLiteral("by its lines")).isEmpty()) << listed.join('\n').toStdString();
        // Once repaired, the file is sound.
        messages.clear();
        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB8")});
        ++reached;
    }
    EXPECT_EQ(reached, 4);
    QFile::remove(sound);
}

// Three cell pointers of a leaf of the stones spoilt, each leading into the page's free space: the three
// stones are lost and counted, and no row is made up of what the pointers lead to (no row 0, no row of
// empty fields); every other stone is kept as it was.
TEST_F(RepairTest, SpoiltCellPointersOfALeafMakeUpNoRow)
{
    const QMap<qint64, QString> before = testsupport::PlainRows(dbPath, QStringLiteral("3GemStones"));
    qint64 pageSize = 0;
    const std::vector<qint64> leaves = LeafPages(dbPath, "3GemStones", &pageSize);
    ASSERT_GT(leaves.size(), 1u);
    {
        QFile file(dbPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The leaf with the most room between its pointers and its cells.
        qint64 start = 0;
        QByteArray b;
        int room = -1;
        for (const qint64 leaf : leaves) {
            file.seek((leaf - 1) * pageSize);
            const QByteArray page = file.read(pageSize);
            const int free = ((uint8_t(page[5]) << 8) | uint8_t(page[6])) - 8 - 2 * ((uint8_t(page[3]) << 8) | uint8_t(page[4]));
            if (free > room) {
                room = free;
                start = (leaf - 1) * pageSize;
                b = page;
            }
        }
        const int cells = (uint8_t(b[3]) << 8) | uint8_t(b[4]);
        const int content = (uint8_t(b[5]) << 8) | uint8_t(b[6]);
        const int gap = (8 + 2 * cells + content) / 2;
        ASSERT_GT(cells, 3);
        ASSERT_GT(content, 8 + 2 * cells + 8) << "no free space in the leaf";
        for (int i = 0; i < 3; ++i) {
            const char pointer[2] = {char(gap >> 8), char(gap & 0xFF)};
            file.seek(start + 8 + 2 * i);
            file.write(pointer, 2);
        }
    }
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    const QMap<qint64, QString> now = testsupport::PlainRows(dbPath, QStringLiteral("3GemStones"));
    EXPECT_EQ(now.size(), before.size() - 3);
    for (auto row = now.begin(); row != now.end(); ++row) {
        EXPECT_EQ(row.value(), before.value(row.key(), QStringLiteral("(none)"))) << row.key();
    }
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(shownKeys().front(), QStringLiteral("DB81")) << shownKeys().join(' ').toStdString();
    EXPECT_TRUE(messages.shown().front().request.text.split(QChar(13)).contains(QStringLiteral("their stones: 3")))
        << messages.shown().front().request.text.toStdString();
}

// The page of the file's named values zeroed: the repair puts back what the programs need, the version and
// the certificate numbering on from the highest certificate number (as the settings' prefix and suffix
// make them, a date token among them), and says so; the file then opens as the current version, asking nothing.
TEST_F(RepairTest, TheVersionAndNumberingLostArePutBack)
{
    {
        Database db = Database::Open(dbPath);
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'P-1005'"),
                                             QString());
        jewelry.Edit();
        jewelry.SetField(QStringLiteral("txtCertNo"), QStringLiteral("P-1500-26"));
        jewelry.Update();
        db.Close();
    }
    settings::txtCertNoSuffix = QStringLiteral("-<<yy>>");
    testsupport::TableInFile t;
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenTableInFile(dbPath, "0Parameter_Rec", &t));
    t.file.seek((t.root - 1) * t.pageSize);
    t.file.write(QByteArray(int(t.pageSize), '\0'));
    t.file.close();

    messages.answerAll({MsgResult::OK, MsgResult::OK, MsgResult::OK});
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_TRUE(shownKeys().contains(QStringLiteral("DB91"))) << shownKeys().join(' ').toStdString();
    const QStringList box = messages.shown().back().request.text.split(QChar(13));
    EXPECT_TRUE(box.contains(QStringLiteral("version 17"))) << box.join('\n').toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("next certificate number 1501"))) << box.join('\n').toStdString();

    messages.clear();
    numActiveDb = 0;
    OpenAppraisalDatabase(dbPath);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(ReadDatabaseVersion(), 17);
    EXPECT_EQ(GetNextCertificateNumber(0), 1501);
    CloseAppraisalDatabase();
}

// A leaf of appraisals put back from before an edit of a description (the search index holds the new
// text): the repair keeps the row as the leaf has it, keeps the file beside it and names the appraisal with
// both texts, never "DB8" with the index made anew from the older text.
TEST_F(RepairTest, AnEditLostFromALeafIsNamedWithBothTexts)
{
    ASSERT_NO_FATAL_FAILURE(EditAndLoseTheWrite(QStringLiteral("P-1001"), QStringLiteral("txtDesc"),
                                                QStringLiteral("Ring number 1 with an emerald")));

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
    const QString box = messages.last().request.text;
    const QString named = QStringLiteral("Ann0 Lee - certificate P-1001 - Ring number 1 with one diamond (appraisal): "
                                         "description Ring number 1 with one diamond kept, ring number 1 with an "
                                         "emerald in its index");
    EXPECT_TRUE(box.split(QChar(13)).contains(named)) << box.toStdString();
    EXPECT_TRUE(box.split(QChar(13)).contains(QStringLiteral("the appraisals: some that an index disagrees with")))
        << box.toStdString();
    EXPECT_TRUE(QFile::exists(dbPath + QStringLiteral(".damaged.bak")));
    // Only that one: every other appraisal's texts agree with the index.
    QFile file(dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList listed = QString::fromUtf8(file.readAll()).split('\n').filter(QStringLiteral(" - certificate "));
    EXPECT_EQ(listed, QStringList{named});
    // The repaired file is sound, its search index made from the rows kept.
    messages.clear();
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB8")});
}

// A repair cut off after it swapped the rebuilt file in, at its first box: the list of the records to check
// is already beside the kept copy, and the next open names it in "DB90" with the first of them, the one
// whose totals its lines disagree with first.
TEST_F(RepairTest, ARepairCutOffAfterItsSwapNamesTheRecordsToCheckAtTheNextOpen)
{
    testsupport::DoubleStoredFigure(dbPath, "2Jewelry", 37803.25 + 61);
    ASSERT_NO_FATAL_FAILURE(RepairCutOffAtItsFirstBox());
    const QString kept = dbPath + QStringLiteral(".damaged.bak");
    const QString list = dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt"));
    ASSERT_TRUE(QFile::exists(list));

    const QStringList box = NextOpenNaming(kept, list);
    EXPECT_TRUE(box.contains(QStringLiteral("the appraisals: kept as read"))) << box.join('\n').toStdString();
    const QStringList named = box.filter(QStringLiteral(" - certificate P-"));
    ASSERT_FALSE(named.isEmpty()) << box.join('\n').toStdString();
    EXPECT_EQ(named.front(),
              QStringLiteral("Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond (appraisal): grand total "
                             "75728.50 stored, 37864.25 by its lines"));
    CloseAppraisalDatabase();
}

// A repair of a sound file is done once it says so: a program ended while "DB8" is shown leaves nothing
// that the next open takes for a repair cut off before its end ("DB151").
TEST_F(RepairTest, ASoundFileRepairEndedAtItsBoxIsNotNamedAsCutOffAtTheNextOpen)
{
    ASSERT_NO_FATAL_FAILURE(RepairCutOffAtItsFirstBox());
    EXPECT_FALSE(QFile::exists(dbPath + QStringLiteral(".repair-note")));
    numActiveDb = 0;
    OpenAppraisalDatabase(dbPath);
    EXPECT_EQ(shownKeys(), QStringList());
    CloseAppraisalDatabase();
}

// A stone priced by its cost and markup whose stored price was spoilt: the stone is named with its price
// against what its cost, discount and markup give, and the appraisal's stored totals, which are the true
// ones, are not called wrong.
TEST_F(RepairTest, ASpoiltLinePriceIsNamedAgainstItsOwnPartsAndTheTrueTotalsStand)
{
    settings::numValueRoundingFactor = -2;
    {
        Database db = Database::Open(dbPath);
        Recordset stones =
            db.OpenRecordset(QStringLiteral("3GemStones"), QStringLiteral("numJewelry_Id = 62"), QString());
        ASSERT_FALSE(stones.IsEOF());
        stones.Edit();
        stones.SetField(QStringLiteral("numType_Of_Price"), int16_t(1));
        stones.SetField(QStringLiteral("numCost_Price"), 9000.0f);
        stones.SetField(QStringLiteral("numDiscount"), 0.0f);
        stones.SetField(QStringLiteral("numMarkup"), 161.5f);
        stones.Update();
        db.Close();
    }
    testsupport::DoubleStoredFigure(dbPath, "3GemStones", 9100.5 + 61);

    const QStringList listed = RepairedAndListed();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.front(), QStringLiteral("Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond "
                                             "(stones): diamond (Details, Diamonds, line 1): price 18323.00 stored, "
                                             "9161.50 by its cost, discount and markup"));
    EXPECT_TRUE(listed.filter(QStringLiteral("by its lines")).isEmpty()) << listed.join('\n').toStdString();
    settings::numValueRoundingFactor = 0;
}

// A metal priced by its weight whose stored weight was spoilt: its cost is named against what its weight
// and price per gram give, and neither its price nor the appraisal's true totals are called wrong.
TEST_F(RepairTest, AMetalWhoseWeightWasSpoiltIsNamedAgainstItsWeightAndPrice)
{
    {
        Database db = Database::Open(dbPath);
        Recordset jewelry =
            db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_Id = 62"), QString());
        ASSERT_FALSE(jewelry.IsEOF());
        const int32_t client = jewelry.Field(QStringLiteral("numClient_Id")).ToInt32();
        jewelry.Edit();
        jewelry.SetField(QStringLiteral("numMetals_Total_Value"), 250.0f);
        jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 37803.25 + 61 + 250);
        jewelry.Update();
        Recordset metals = db.OpenRecordset(QStringLiteral("3Metals"));
        metals.AddNew();
        metals.SetField(QStringLiteral("numClient_Id"), client);
        metals.SetField(QStringLiteral("numJewelry_Id"), int32_t(62));
        metals.SetField(QStringLiteral("numTotal_Weight"), 12.5f);
        metals.SetField(QStringLiteral("numType_Of_Price"), int16_t(0));
        metals.SetField(QStringLiteral("txtCost_Price"), QStringLiteral("20"));
        metals.SetField(QStringLiteral("numCost_Price"), 250.0f);
        metals.SetField(QStringLiteral("numDiscount"), 0.0f);
        metals.SetField(QStringLiteral("numMarkup"), 0.0f);
        metals.SetField(QStringLiteral("numRetail_Price"), 250.0f);
        metals.Update();
        db.Close();
    }
    testsupport::DoubleStoredFigure(dbPath, "3Metals", 12.5);

    const QStringList listed = RepairedAndListed();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.front(), QStringLiteral("Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond "
                                             "(metals): metal (Details, Metals, line 1): cost 250.00 stored, 500.00 "
                                             "by its weight and price"));
    EXPECT_TRUE(listed.filter(QStringLiteral("by its lines")).isEmpty()) << listed.join('\n').toStdString();
    EXPECT_TRUE(listed.filter(QStringLiteral("discount and markup")).isEmpty()) << listed.join('\n').toStdString();
}

// A byte of the first page of the list of free pages spoilt (a page no row is on): the repair says that
// only free pages were damaged and that every row was kept, naming the kept copy.
TEST_F(RepairTest, ASpoiltPageOfFreePagesIsSaidToBeMendedWithEveryRowKept)
{
    {
        Database db = Database::Open(dbPath);
        // The appraisals go with their stones: none is left whose totals its lines would not give.
        for (const char* table : {"3GemStones", "2Jewelry"}) {
            Recordset rows = db.OpenRecordset(QString::fromLatin1(table));
            while (!rows.IsEOF()) {
                rows.Delete();
                rows.MoveNext();
            }
        }
        db.Close();
    }
    rowsBefore = RawRows();
    qint64 trunk = 0;
    qint64 pageSize = 0;
    {
        QFile f(dbPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        pageSize = (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
        trunk = testsupport::PageNumberAt(header, 32);
        ASSERT_GT(trunk, 1) << "no free pages";
        const qint64 at = trunk * pageSize - platform::jet::detail::kChecksumBytes - 40;
        f.seek(at);
        const char old = f.read(1).at(0);
        f.seek(at);
        f.write(QByteArray(1, char(old ^ 0x5A)));
    }

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB88")});
    EXPECT_TRUE(messages.last().request.text.contains(dbPath + QStringLiteral(".damaged.bak")));
    EXPECT_EQ(RawRows(), rowsBefore);
}

// Page 1's cells, which lead to the file's table definitions, spoilt: the repair makes the file anew with
// the program's own tables and keeps every appraisal, client and stone (plain SQLite cannot read the file
// at all before).
TEST_F(RepairTest, ARepairOfUnreadableDefinitionsKeepsEveryAppraisal)
{
    {
        QFile f(dbPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        const QByteArray header = f.read(12);
        ASSERT_EQ(uint8_t(header[0]), 0x05);
        const int cells = (uint8_t(header[3]) << 8) | uint8_t(header[4]);
        const QByteArray pointers = f.read(2 * cells);
        for (int i = 0; i < cells; ++i) {
            f.seek((uint8_t(pointers[2 * i]) << 8) | uint8_t(pointers[2 * i + 1]));
            f.write(QByteArray("\x00\x01\x00\x00", 4));
        }
    }
    sqlite3* raw = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    EXPECT_NE(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(raw);

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_EQ(shownKeys(), (QStringList{QStringLiteral("DB86"), QStringLiteral("DB89")}));
    EXPECT_TRUE(messages.shown()[0].request.text.contains(dbPath + QStringLiteral(".damaged.bak")));
    EXPECT_TRUE(
        messages.shown()[1].request.text.contains(QStringLiteral("the file's list of its tables and their fields")));
    EXPECT_EQ(RawRows(), rowsBefore);
    // It opens as the current version, with its relations and text index.
    messages.clear();
    numActiveDb = 0;
    OpenAppraisalDatabase(dbPath);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(dbAppraise.Relations().size(),
              Database::Open(makeDatabase(QStringLiteral("FRESH.MDB"))).Relations().size());
    EXPECT_EQ(
        dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtDesc Like '*number 61 *'"), QString())
            .RecordCount(),
        1);
    CloseAppraisalDatabase();
}

// The page-size field (offset 16) spoilt in a file that nothing else tells the size of (one of before the
// checksums): the damage question says plainly that the file cannot be repaired here, and ends the program
// without a repair, and a repair asked for says the same and leaves the file as it is, never "DB12". A file
// with the mark, whose page 1's checksum tells the size, is offered the repair.
TEST_F(RepairTest, AFileWhosePageSizeNothingTellsIsNotOfferedARepairThatCannotRun)
{
    const auto spoilSize = [&] {
        QFile f(dbPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(16);
        f.write(QByteArray("\x11\x00", 2));
    };
    const auto bytes = [&] {
        QFile f(dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    int ends = 0;
    appshell::SetProgramEnd([&] { ++ends; });
    int repairs = 0;
    appshell::SetRepairDatabaseFile([&](const QString&) { ++repairs; });
    const auto meetDamage = [&] {
        try {
            Database::Open(dbPath);
            ADD_FAILURE() << "opened";
        } catch (const JetError& error) {
            EXPECT_FALSE(appshell::ReportEngineError(error));
        }
    };
    const QString file = QStringLiteral("APPRAISE.MDB, the appraisals (%1)").arg(dbPath);

    // With the mark: the size is known, the repair offered (and declined here).
    spoilSize();
    messages.answer(MsgResult::No);
    meetDamage();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    EXPECT_EQ(ends, 1);

    // Without it nothing tells the size.
    QFile::remove(dbPath);
    ASSERT_EQ(makeDatabase(QStringLiteral("APPRAISE.MDB")), dbPath);
    Fill();
    testsupport::RemoveChecksums(dbPath);
    ASSERT_EQ(testsupport::ReservedBytes(dbPath), 0);
    spoilSize();
    const QByteArray spoilt = bytes();
    messages.clear();
    messages.answer(MsgResult::OK);
    meetDamage();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB67")});
    EXPECT_TRUE(messages.last().request.text.split(QChar(13)).contains(file))
        << messages.last().request.text.toStdString();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(repairs, 0);

    messages.clear();
    messages.answer(MsgResult::OK);
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB68")});
    EXPECT_TRUE(messages.last().request.text.endsWith(file)) << messages.last().request.text.toStdString();
    EXPECT_TRUE(bytes() == spoilt) << "the file as it was";
    EXPECT_FALSE(QFile::exists(dbPath + QStringLiteral(".damaged.bak")));

    appshell::SetProgramEnd({});
    appshell::SetRepairDatabaseFile({});
}

// Every name in a folder.
QStringList NamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The data folder's database is a link to a file elsewhere: a repair cut off after its swap keeps its note,
// its copy and its list beside that file, and the next open through the link looks there and names them.
TEST_F(RepairTest, ARepairOfAFileReachedThroughALinkCutOffAfterItsSwapIsNamedAtTheNextOpen)
{
    const QString file = dataPath(QStringLiteral("shared/APPRAISE.MDB"));
    ASSERT_TRUE(QDir().mkpath(dataPath(QStringLiteral("shared"))));
    ASSERT_TRUE(QFile::rename(dbPath, file));
    ASSERT_TRUE(QFile::link(file, dbPath));
    testsupport::DoubleStoredFigure(file, "2Jewelry", 37803.25 + 61);
    ASSERT_NO_FATAL_FAILURE(RepairCutOffAtItsFirstBox());
    EXPECT_EQ(NamesIn(data.path()), (QStringList{"APPRAISE.MDB", "shared"}));
    const QString kept = file + QStringLiteral(".damaged.bak");
    const QString list = file + QStringLiteral(".damaged.txt");
    EXPECT_EQ(NamesIn(dataPath(QStringLiteral("shared"))),
              (QStringList{"APPRAISE.MDB", "APPRAISE.MDB.damaged.bak", "APPRAISE.MDB.damaged.txt",
                           "APPRAISE.MDB.repair-note"}));

    NextOpenNaming(kept, list);
    CloseAppraisalDatabase();
    EXPECT_EQ(NamesIn(dataPath(QStringLiteral("shared"))),
              (QStringList{"APPRAISE.MDB", "APPRAISE.MDB.damaged.bak", "APPRAISE.MDB.damaged.txt"}));
    EXPECT_TRUE(QFileInfo(dbPath).isSymLink());
}

bool KilledAtTheListsRename(const QString& from, const QString& to)
{
    if (to.endsWith(QLatin1String(".damaged.txt"))) {
        ::kill(::getpid(), SIGKILL);
    }
    return platform::system::SystemDiskSteps().rename(from, to);
}

// A repair killed while it wrote its list of the records to check, before its swap: the next open removes
// everything it made (its working files, its kept copy of a file it never replaced, the list's temporary
// and its note), the folder is as it was, and the repair is named as cut off, with what to do ("DB151").
TEST_F(RepairTest, ARepairKilledWhileWritingItsRecordListLeavesNothingAfterTheNextOpen)
{
    testsupport::DoubleStoredFigure(dbPath, "2Jewelry", 37803.25 + 61);
    const QStringList before = NamesIn(data.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const platform::system::DiskSteps steps{platform::system::SystemDiskSteps().flushFile, &KilledAtTheListsRename,
                                                platform::system::SystemDiskSteps().flushFolder};
        platform::system::SetDiskSteps(&steps);
        RepairDatabaseFile(dbPath);
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = NamesIn(data.path());
    EXPECT_EQ(left.filter(QStringLiteral(".damaged.txt")).size(), 1) << left.join(' ').toStdString();
    EXPECT_FALSE(left.contains(QStringLiteral("APPRAISE.MDB.damaged.txt"))) << left.join(' ').toStdString();

    numActiveDb = 0;
    OpenAppraisalDatabase(dbPath);
    CloseAppraisalDatabase();
    EXPECT_EQ(NamesIn(data.path()), before);
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB151")});
}

// The repair's names that something else holds: a link out of the data folder, a dangling link or a FIFO
// at its note, at its record list or at its kept copy. Each is said ("DB65", naming it) and left as it is;
// nothing is repaired, kept or written.
TEST_F(RepairTest, ARepairWhoseNamesAreTakenSaysWhichAndLeavesThemAndTheFileAsTheyWere)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("notes.txt"));
    {
        QFile notes(outside);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("kept elsewhere");
    }
    enum Kind { LinkOut, Dangling, Fifo };
    int cases = 0;
    for (const char* suffix : {".repair-note", ".repair-note.new", ".damaged.txt", ".damaged.bak"}) {
        for (const Kind kind : {LinkOut, Dangling, Fifo}) {
            const QString name = dbPath + QLatin1String(suffix);
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(kind));
            messages.clear();
            testsupport::DoubleStoredFigure(dbPath, "2Jewelry", 37803.25 + 61);
            QFile file(dbPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            file.close();
            std::unique_ptr<testsupport::FifoGuard> fifo;
            if (kind == Fifo) {
                fifo = std::make_unique<testsupport::FifoGuard>(name);
                ASSERT_TRUE(fifo->made());
            } else {
                ASSERT_TRUE(QFile::link(kind == LinkOut ? outside : elsewhere.filePath(QStringLiteral("gone")), name));
            }
            const QStringList before = NamesIn(data.path());
            EXPECT_FALSE(RepairDatabaseFile(dbPath));
            ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB65")});
            EXPECT_TRUE(messages.last().request.text.contains(name)) << messages.last().request.text.toStdString();
            EXPECT_EQ(NamesIn(data.path()), before);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), bytes);
            file.close();
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                EXPECT_TRUE(fifo->there());
                fifo.reset();
            } else {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
            }
            ASSERT_TRUE(QFile::remove(name));
            // The file back as it was before the figure was spoilt.
            QFile::remove(dbPath);
            ASSERT_EQ(makeDatabase(QStringLiteral("APPRAISE.MDB")), dbPath);
            Fill();
            ++cases;
        }
    }
    EXPECT_EQ(cases, 12);
    QFile notes(outside);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("kept elsewhere"));
}

} // namespace

namespace {

// The lines of the repair's boxes and of its list beside the kept copy.
QStringList BoxAndListLines(const platform::ui::ScriptedMessages& messages, const QString& list)
{
    QStringList lines;
    for (const auto& shown : messages.shown()) {
        lines << shown.request.text.split(QChar(13));
    }
    QFile file(list);
    if (file.open(QIODevice::ReadOnly)) {
        lines << QString::fromUtf8(file.readAll()).split('\n');
    }
    return lines;
}

// The leaf of the table that holds the row.
qint64 LeafOf(const QString& path, const char* table, qint64 rowId)
{
    qint64 pageSize = 0;
    LeafPages(path, table, &pageSize);
    return CellOf(path, table, rowId, 0).header / pageSize + 1;
}

QByteArray ReadPage(const QString& path, qint64 page, qint64 pageSize)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek((page - 1) * pageSize);
    return file.read(pageSize);
}

void WritePage(const QString& path, qint64 page, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek((page - 1) * bytes.size());
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A save that changed a stone's price and with it the appraisal's totals, whose page of stones never
// reached the disk (put back as it was: it passes its check, and no index holds the price). The file is
// sound, yet the repair the user asks for holds every appraisal's totals against its lines: "DB84" names
// that one with both figures (no kept copy, no list), and the print question will ask about it.
TEST_F(RepairTest, ASoundFileWhoseStonesLostASaveNamesTheAppraisalWhoseTotalsTheirLinesDoNotGive)
{
    qint64 pageSize = 0;
    LeafPages(dbPath, "3GemStones", &pageSize);
    const qint64 leaf = LeafOf(dbPath, "3GemStones", 62);
    const QByteArray before = ReadPage(dbPath, leaf, pageSize);
    {
        Database db = Database::Open(dbPath);
        db.GetWorkspace().BeginTrans();
        Recordset stone = db.OpenRecordset(QStringLiteral("3GemStones"), QStringLiteral("numGem_Id = 62"), QString());
        ASSERT_FALSE(stone.IsEOF());
        stone.Edit();
        stone.SetField(QStringLiteral("numRetail_Price"), 9500.5f);
        stone.Update();
        Recordset jewelry =
            db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 62"), QString());
        jewelry.Edit();
        jewelry.SetField(QStringLiteral("numDiamonds_Total_Value"), 9500.5f);
        jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 28702.75f + 9500.5f);
        jewelry.Update();
        db.GetWorkspace().CommitTrans();
        db.Close();
    }
    ASSERT_NO_FATAL_FAILURE(WritePage(dbPath, leaf, before));

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    ASSERT_EQ(shownKeys(), QStringList{QStringLiteral("DB84")});
    const QStringList box = messages.last().request.text.split(QChar(13));
    EXPECT_EQ(
        box.filter(QStringLiteral(" - certificate ")),
        QStringList{QStringLiteral("Ann20 Lee - certificate P-1061 - Ring number 61 with one diamond: grand total "
                                   "38203.25 stored, 37864.25 by its lines; diamonds' total 9500.50 stored, "
                                   "9161.50 by its lines")})
        << box.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(dbPath + QStringLiteral(".damaged.bak")));

    numActiveDb = 0;
    messages.clear();
    OpenAppraisalDatabase(dbPath);
    EXPECT_EQ(MarkedTotalsAtOdds(62).totals.size(), 2) << "marked for the print question";
    EXPECT_TRUE(MarkedTotalsAtOdds(61).empty());
    CloseAppraisalDatabase();
}

// Leaves of the appraisals zeroed, the appraisals of many shapes (stones, metals, pearls, other items,
// photos, by a seeded draw): each appraisal on them is put back from the rows that belong to it and named
// once, with what it was put back from and that its own texts and figures were lost. No row is said to be
// kept apart from it, no figure of it is called stored, and none is held against its lines (its own
// figures, the manual value among them, were lost).
TEST_F(RepairTest, AppraisalsPutBackFromTheirPartsAreNamedWithWhatTheyLost)
{
    std::mt19937 draw(86);
    std::map<int32_t, QStringList> partsOf;
    {
        Database db = Database::Open(dbPath);
        db.GetWorkspace().BeginTrans();
        Recordset metals = db.OpenRecordset(QStringLiteral("3Metals"));
        Recordset pearls = db.OpenRecordset(QStringLiteral("3Pearls"));
        Recordset miscs = db.OpenRecordset(QStringLiteral("3Miscs"));
        Recordset photos = db.OpenRecordset(QStringLiteral("3Photos"));
        for (Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry")); !jewelry.IsEOF(); jewelry.MoveNext()) {
            const int32_t id = jewelry.Field(QStringLiteral("numJewelry_ID")).ToInt32();
            const unsigned shape = 1 + draw() % 31; // at least one part
            QStringList& parts = partsOf[id];
            const auto add = [&](Recordset& rows, unsigned bit, const char* name) {
                if (!(shape & bit)) {
                    return;
                }
                rows.AddNew();
                rows.SetField(QStringLiteral("numClient_Id"), jewelry.Field(QStringLiteral("numClient_Id")));
                rows.SetField(QStringLiteral("numJewelry_Id"), id);
                if (name == std::string("photos")) {
                    rows.SetField(QStringLiteral("numPhoto_Id"), int32_t(1));
                    rows.SetField(QStringLiteral("txtPicture"), QStringLiteral("p%1.jpg").arg(id));
                }
                rows.Update();
                parts << QString::fromLatin1(name);
            };
            if (shape & 1) {
                parts << QStringLiteral("stones");
            } else {
                Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"),
                                                    QStringLiteral("numJewelry_Id = %1").arg(id), QString());
                stones.Delete();
                jewelry.Edit();
                jewelry.SetField(QStringLiteral("numDiamonds_Total_Value"), 0.0f);
                jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 28702.75f);
                jewelry.Update();
            }
            add(metals, 2, "metals");
            add(pearls, 4, "pearls");
            add(miscs, 8, "other items");
            add(photos, 16, "photos");
        }
        db.GetWorkspace().CommitTrans();
        db.Close();
    }
    qint64 pageSize = 0;
    const std::vector<qint64> leaves = LeafPages(dbPath, "2Jewelry", &pageSize);
    ASSERT_GE(leaves.size(), 4u);
    std::set<int32_t> onThem;
    for (int32_t id = 1; id <= 120; ++id) {
        const qint64 leaf = LeafOf(dbPath, "2Jewelry", id);
        if (leaf == leaves[1] || leaf == leaves[3]) {
            onThem.insert(id);
        }
    }
    for (const qint64 leaf : {leaves[1], leaves[3]}) {
        ASSERT_NO_FATAL_FAILURE(WritePage(dbPath, leaf, QByteArray(int(pageSize), '\0')));
    }

    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    const QStringList lines = BoxAndListLines(messages, dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
    EXPECT_TRUE(lines.filter(QStringLiteral("kept apart")).isEmpty()) << lines.join('\n').toStdString();
    const QRegularExpression putBack(QStringLiteral("^Ann([0-9]+) Lee - appraisal ([0-9]+) \\(appraisal put back from "
                                                    "its ([a-z ,]+)\\): its own texts and figures were lost(, but for "
                                                    "what its indexes held: .*)?$"));
    std::map<int32_t, int> named;
    std::set<QString> shapes;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = putBack.match(line);
        if (line.contains(QStringLiteral(" - appraisal ")) || line.contains(QStringLiteral(" - certificate "))) {
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        }
        if (!match.hasMatch()) {
            continue;
        }
        const int32_t id = match.captured(2).toInt();
        EXPECT_EQ(match.captured(1).toInt(), (id - 1) / 3) << line.toStdString();
        QStringList parts = partsOf[id];
        const QString last = parts.takeLast();
        EXPECT_EQ(match.captured(3), parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + " and " + last)
            << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral(" stored"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("by its lines"))) << line.toStdString();
        ++named[id];
        shapes.insert(match.captured(3));
    }
    // Every one of them, once in the list (and those in the box once more), and of many shapes.
    for (const int32_t id : onThem) {
        EXPECT_GE(named[id], 1) << id;
        EXPECT_LE(named[id], 2) << id;
    }
    EXPECT_EQ(named.size(), onThem.size());
    EXPECT_GE(onThem.size(), 10u);
    EXPECT_GE(shapes.size(), 6u);
}

// A page of the appraisals' search index put back from before an edit of three descriptions (each page
// of the index in turn that the edit changed): only the rows whose entries lay on that page are named,
// each with its description and what the index holds of it (or that it is not in its index), never an
// empty figure and never every appraisal.
TEST_F(RepairTest, APageOfTheSearchIndexPutBackNamesOnlyTheRowsWhoseEntriesLayOnIt)
{
    const QString before = dataPath(QStringLiteral("before.mdb"));
    ASSERT_TRUE(QFile::copy(dbPath, before));
    {
        Database db = Database::Open(dbPath);
        Recordset rows = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID <= 3"), QString());
        for (; !rows.IsEOF(); rows.MoveNext()) {
            rows.Edit();
            rows.SetField(QStringLiteral("txtDesc"), rows.Field(QStringLiteral("txtDesc")).ToText() + " and a ruby");
            rows.Update();
        }
        db.Close();
    }
    const QString after = dataPath(QStringLiteral("after.mdb"));
    ASSERT_TRUE(QFile::copy(dbPath, after));
    qint64 pageSize = 0;
    std::vector<qint64> pages;
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(after.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT pageno, pgsize FROM dbstat WHERE name = '_jet_text_2Jewelry_data'", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            pages.push_back(sqlite3_column_int64(s, 0));
            pageSize = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(raw);
    }
    const QRegularExpression edited(
        QStringLiteral("^Ann0 Lee - certificate P-100([0-2]) - Ring number ([0-2]) with one "
                       "diamond and a ruby \\(appraisal\\): description Ring number [0-2] "
                       "with one diamond and a ruby (kept, ring number [0-2] with one "
                       "diamond in its index|\\(not in its index\\))$"));
    int putBack = 0;
    int named = 0;
    for (const qint64 page : pages) {
        const QByteArray old = ReadPage(before, page, pageSize);
        if (old == ReadPage(after, page, pageSize)) {
            continue;
        }
        SCOPED_TRACE(page);
        ++putBack;
        for (const QString& own :
             {dbPath, dbPath + ".damaged.bak", dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt"))}) {
            QFile::remove(own);
        }
        ASSERT_TRUE(QFile::copy(after, dbPath));
        ASSERT_NO_FATAL_FAILURE(WritePage(dbPath, page, old));
        messages.clear();
        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        const QStringList lines = BoxAndListLines(messages, dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt")));
        const QStringList records = lines.filter(QStringLiteral(" - certificate "));
        EXPECT_LE(records.size(), 6) << lines.join('\n').toStdString(); // three at most, in the box and the list
        for (const QString& record : records) {
            const QRegularExpressionMatch match = edited.match(record);
            EXPECT_TRUE(match.hasMatch()) << record.toStdString();
            EXPECT_EQ(match.captured(1), match.captured(2)) << record.toStdString();
        }
        named += int(records.size());
    }
    EXPECT_GE(putBack, 1);
    EXPECT_GE(named, 1) << "some page put back held the entries of an edited row";
}

// The number of a column of a table of a closed file, as its rows store them.
int ColumnOf(const QString& path, const char* table, const char* column)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT cid FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, column, -1, SQLITE_STATIC);
    const int cid = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return cid;
}

// Texts of a repair's box and list: a change log of 14,000 characters that the search index holds another
// of (its last write lost) is cut to a short excerpt from a little before where they part, never the whole
// text twice; a description whose bytes were spoilt to control characters (a NUL among them) on a page
// that fails its check shows each as U+FFFD, in the box and in the list, which tools must read as text.
TEST_F(RepairTest, LongTextsAreCutAndControlCharactersShownAsReplacementsInTheBoxAndTheList)
{
    const QString listPath = dataPath(QStringLiteral("APPRAISE.MDB.damaged.txt"));
    // Every line short, no control character in them, and the list plain text.
    const auto read = [&] {
        QFile list(listPath);
        EXPECT_TRUE(list.open(QIODevice::ReadOnly));
        for (const char c : list.readAll()) {
            EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n') << "byte " << int(uint8_t(c)) << " in the list";
        }
        const QStringList lines = BoxAndListLines(messages, listPath);
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), 400) << line.toStdString();
            for (const QChar c : line) {
                EXPECT_NE(c.category(), QChar::Other_Control) << line.toStdString();
            }
        }
        for (const auto& shown : messages.shown()) {
            EXPECT_LE(shown.request.text.size(), 4000);
        }
        return lines;
    };
    QString log;
    for (int i = 0; log.size() < 14000; ++i) {
        log += QStringLiteral("Changed on day %1 by the appraiser. ").arg(i);
    }
    const auto setLog = [&](const QString& text) {
        Database db = Database::Open(dbPath);
        Recordset rows = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = 2"), QString());
        rows.Edit();
        rows.SetField(QStringLiteral("txtChangeLog"), text);
        rows.Update();
        db.Close();
    };
    setLog(log);
    const QString before = dataPath(QStringLiteral("before.mdb"));
    ASSERT_TRUE(QFile::copy(dbPath, before));
    setLog(QStringLiteral("Sold. ") + log);
    const QString after = dataPath(QStringLiteral("after.mdb"));
    ASSERT_TRUE(QFile::copy(dbPath, after));
    // Each page of the search index the change changed put back in turn, until one is of the change log.
    qint64 pageSize = 0;
    LeafPages(dbPath, "2Jewelry", &pageSize);
    const qint64 pages = QFileInfo(after).size() / pageSize;
    QStringList logLines;
    for (qint64 page = 2; page <= pages && logLines.isEmpty(); ++page) {
        const QByteArray old = ReadPage(before, page, pageSize);
        if (old == ReadPage(after, page, pageSize)) {
            continue;
        }
        for (const QString& own : {dbPath, dbPath + ".damaged.bak", listPath}) {
            QFile::remove(own);
        }
        ASSERT_TRUE(QFile::copy(after, dbPath));
        ASSERT_NO_FATAL_FAILURE(WritePage(dbPath, page, old));
        messages.clear();
        EXPECT_TRUE(RepairDatabaseFile(dbPath));
        if (QFile::exists(listPath)) {
            logLines = read().filter(QStringLiteral("change log "));
        }
    }
    ASSERT_FALSE(logLines.isEmpty()) << "no page of the search index put back named the change log";
    for (const QString& line : logLines) {
        EXPECT_TRUE(line.contains(QStringLiteral("change log Sold. Changed on day 0 by the appraiser.")))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("... kept, changed on day 0 by the appraiser.")))
            << line.toStdString();
    }

    // The description of appraisal 5 spoilt where it lies: its page fails its check.
    for (const QString& own : {dbPath + ".damaged.bak", listPath}) {
        QFile::remove(own);
    }
    messages.clear();
    const StoredCell desc = CellOf(dbPath, "2Jewelry", 5, ColumnOf(dbPath, "2Jewelry", "txtDesc"));
    ASSERT_GT(desc.type, 13u) << "a text";
    {
        QFile file(dbPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(desc.value + 4);
        file.write(QByteArray("\x00\x07\x1b\x7f", 4));
    }
    EXPECT_TRUE(RepairDatabaseFile(dbPath));
    const QStringList spoilt = read().filter(QStringLiteral("Ring\uFFFD\uFFFD\uFFFD\uFFFDber 4 with one diamond"));
    EXPECT_GE(spoilt.size(), 2) << read().join('\n').toStdString(); // in the box and the list
}

// Every character of the basic plane (a lone half of a pair among them), within a text and at each end,
// and texts of every length up to past the longest: what a line shows holds no control character and no
// lone half of a pair, and is never longer than asked.
TEST(ShownTextTest, NoControlCharacterAndNoLongerThanAsked)
{
    int controls = 0;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const QChar c{char16_t(code)};
        controls += c.category() == QChar::Other_Control ? 1 : 0;
        for (const QString& text : {QStringLiteral("ab") + c + QStringLiteral("cd"), QString(c), QString(c) + c}) {
            const QString shown = ShownText(text, 80);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                ASSERT_NE(shown[i].category(), QChar::Other_Control) << code;
                if (shown[i].isHighSurrogate()) {
                    ASSERT_TRUE(i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) << code;
                    ++i;
                } else {
                    ASSERT_FALSE(shown[i].isLowSurrogate()) << code;
                }
            }
        }
    }
    EXPECT_EQ(controls, 65); // C0, DEL and C1
    // A pair stays a pair.
    EXPECT_EQ(ShownText(QStringLiteral("a\U0001F48Eb"), 80), QStringLiteral("a\U0001F48Eb"));
    for (int length = 0; length <= 300; ++length) {
        const QString text(length, QLatin1Char('x'));
        const QString shown = ShownText(text, 80);
        EXPECT_LE(shown.size(), 80) << length;
        EXPECT_EQ(shown.endsWith(QStringLiteral("...")), length > 80) << length;
    }
}

} // namespace
