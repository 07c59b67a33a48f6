// The repair's one rule, tried on every page and every header byte of a small store of each file: the
// appraisals (clients over several pages, stones, photos, long texts on overflow pages, free pages, the
// text index) and the settings (with a login). Each page in turn has one byte of its header, of its cell
// pointers and of a cell spoilt, is zeroed, and is put back from a copy taken before a change to its rows;
// each byte of the file header takes a few other values. After the programs' own repair:
//   1. every row a page outside the damage held is in the repaired file, in its own table, unchanged;
//   2. every row read from a damaged page is kept as read and named as a row to check;
//   3. every row that is gone is counted: kept plus lost is what the sound file held, table by table;
//   4. what the programs need to open and use the file is there;
//   5. a repair that does not run leaves the file byte for byte as it was.
// What each page held is read from the sound file itself.
#include "appraisaldb/Opening.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "settings/Logins.h"
#include "settings/PrintSetup.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/ShippedSettings.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/StoredValuation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

namespace jet = platform::jet;
using jet::Database;
using jet::Recordset;

// What a sound file holds: every row of the program's tables (plain SQLite's reading, by row id), and the
// rows each page holds (a table leaf's rows, an overflow page's row).
struct Held {
    int64_t pageSize = 0;
    int64_t pages = 0;
    std::map<QString, QMap<qint64, QString>> rows;
    std::map<int64_t, std::vector<std::pair<QString, int64_t>>> onPage;
    std::map<int64_t, QString> tree; // the table or index each page of a tree belongs to

    QByteArray bytes;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The tables whose rows the user made: not the engine's, nor the layer's catalogue and text indexes.
QStringList ProgramTables(const QString& path)
{
    QStringList tables;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\' ORDER BY name",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return tables;
}

// Every row of the tables as plain SQLite reads them.
std::map<QString, QMap<qint64, QString>> AllRows(const QString& path, const QStringList& tables)
{
    std::map<QString, QMap<qint64, QString>> all;
    for (const QString& table : tables) {
        all[table] = testsupport::PlainRows(path, table);
    }
    return all;
}

Held ReadHeld(const QString& path)
{
    Held held;
    held.bytes = FileBytes(path);
    held.pageSize = (int64_t(uint8_t(held.bytes[16])) << 8) | uint8_t(held.bytes[17]);
    held.pages = held.bytes.size() / held.pageSize;
    std::map<QString, int64_t> roots;
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_schema WHERE rootpage > 0 UNION ALL SELECT 'sqlite_schema', 1",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            roots[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))] =
                sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    const QStringList tables = ProgramTables(path);
    jet::detail::FilePages file(path);
    EXPECT_TRUE(file.IsOpen());
    held.rows = AllRows(path, tables);
    for (const auto& [name, root] : roots) {
        for (const jet::detail::TreePage& page : file.Tree(root)) {
            held.tree.emplace(page.page, name);
        }
    }
    for (const int64_t page : file.FreePages()) {
        held.tree.emplace(page, QStringLiteral("free"));
    }
    for (const QString& table : tables) {
        for (const jet::detail::TreePage& page : file.Tree(roots[table])) {
            if (page.kind == jet::detail::PageKind::TableLeaf || page.kind == jet::detail::PageKind::Overflow) {
                for (const int64_t row : page.rowIds) {
                    held.onPage[page.page].emplace_back(table, row);
                }
            }
        }
    }
    return held;
}

// One way of damaging a file, and the pages it damages (none: header bytes only).
struct Damage {
    QString name;
    std::function<void(QByteArray& bytes)> apply;
    std::set<int64_t> pages;
    bool putBack = false; // the page is an older copy of itself: it passes its own check
};

uint16_t U16(const QByteArray& b, qint64 at)
{
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

// The damages of one page p of a sound file (before: the file before a change to its rows, or empty).
std::vector<Damage> PageDamages(const Held& held, int64_t p, const QByteArray& before)
{
    const qint64 size = held.pageSize;
    const qint64 start = (p - 1) * size;
    const qint64 h = p == 1 ? 100 : 0;
    const uint8_t kind = uint8_t(held.bytes[start + h]);
    const bool btree = kind == 0x02 || kind == 0x05 || kind == 0x0A || kind == 0x0D;
    const bool interior = kind == 0x02 || kind == 0x05;
    const auto of = held.tree.find(p);
    const QString which = of == held.tree.end() ? QStringLiteral("?") : of->second;
    const auto flip = [](qint64 at, uint8_t mask) {
        return [at, mask](QByteArray& bytes) { bytes[at] = char(uint8_t(bytes[at]) ^ mask); };
    };
    std::vector<Damage> damages;
    damages.push_back({QStringLiteral("page %1 (%2): its header's kind byte").arg(p).arg(which), flip(start + h, 0x01), {p}});
    const qint64 pointer = start + h + (interior ? 12 : 8) + 1;
    damages.push_back({QStringLiteral("page %1 (%2): a cell pointer").arg(p).arg(which), flip(pointer, 0x04), {p}});
    qint64 cell = start + size / 2;
    if (btree) {
        const qint64 content = U16(held.bytes, start + h + 5);
        if (content > 0 && content < size - 8) {
            cell = start + (content + size - 8) / 2;
        }
    }
    damages.push_back({QStringLiteral("page %1 (%2): a byte of a cell").arg(p).arg(which), flip(cell, 0x5A), {p}});
    // A table leaf's first cell given the row id of a row of its table on another page (one spoilt varint
    // of the same length): the engine then reads that id twice, and the sound row must keep its place.
    const auto rows = of == held.tree.end() ? held.rows.end() : held.rows.find(of->second);
    if (kind == 0x0D && rows != held.rows.end() && U16(held.bytes, start + h + 3) > 0) {
        int at = int(start + U16(held.bytes, start + h + 8));
        testsupport::ReadVarint(held.bytes, &at); // the payload's size
        const int idAt = at;
        const qint64 id = qint64(testsupport::ReadVarint(held.bytes, &at));
        const int length = at - idAt;
        const auto other = rows->second.lowerBound(id);
        const qint64 taken = other == rows->second.begin() ? -1 : std::prev(other).key();
        const auto here = held.onPage.find(p);
        const bool onThisPage = here != held.onPage.end() &&
                                std::any_of(here->second.begin(), here->second.end(),
                                            [&](const auto& row) { return row.second == taken; });
        if (taken > 0 && !onThisPage && length <= 8 && taken < (qint64(1) << (7 * length))) {
            damages.push_back({QStringLiteral("page %1 (%2): a cell's row id, %3 of another page").arg(p).arg(which).arg(taken),
                               [idAt, length, taken](QByteArray& bytes) {
                                   for (int i = 0; i < length; ++i) {
                                       const int shift = 7 * (length - 1 - i);
                                       bytes[idAt + i] = char(((taken >> shift) & 0x7F) | (i + 1 < length ? 0x80 : 0));
                                   }
                               },
                               {p}});
        }
    }
    damages.push_back(
        {QStringLiteral("page %1 (%2): zeroed").arg(p).arg(which),
         [start, size](QByteArray& bytes) { bytes.replace(start, size, QByteArray(int(size), '\0')); }, {p}});
    if (!before.isEmpty() && start + size <= before.size() && before.mid(start, size) != held.bytes.mid(start, size)) {
        const QByteArray older = before.mid(start, size);
        damages.push_back({QStringLiteral("page %1 (%2): put back from before a change").arg(p).arg(which),
                           [start, older](QByteArray& bytes) { bytes.replace(start, older.size(), older); }, {p},
                           true});
    }
    return damages;
}

// A few other values of every byte of the file header, and the page sizes the size field could say.
std::vector<Damage> HeaderDamages(const Held& held)
{
    std::vector<Damage> damages;
    for (int at = 0; at < 100; ++at) {
        const uint8_t was = uint8_t(held.bytes[at]);
        std::set<uint8_t> values{uint8_t(was ^ 0x01), uint8_t(was ^ 0x80), uint8_t(was == 0 ? 0xFF : 0x00)};
        for (const uint8_t value : values) {
            damages.push_back({QStringLiteral("header byte %1: %2 for %3").arg(at).arg(value).arg(was),
                               [at, value](QByteArray& bytes) { bytes[at] = char(value); }, {}});
        }
    }
    // The first sector gone: the header, 512 bytes (page 1 zeroed whole is a page's case).
    for (const int length : {100, 512}) {
        damages.push_back({QStringLiteral("the first %1 bytes zeroed").arg(length),
                           [length](QByteArray& bytes) { bytes.replace(0, length, QByteArray(length, '\0')); }, {}});
    }
    // The mark spoilt with one page more: only that page is damage.
    for (const int64_t p : {int64_t(2), held.pages / 2, held.pages}) {
        const qint64 at = (p - 1) * held.pageSize + held.pageSize / 2;
        damages.push_back({QStringLiteral("the mark and page %1").arg(p),
                           [at](QByteArray& bytes) {
                               bytes[jet::detail::kChecksumMarkOffset] = 0;
                               bytes[at] = char(uint8_t(bytes[at]) ^ 0x5A);
                           },
                           {p}});
    }
    for (const int size : {512, 1024, 2048, 8192, 16384}) {
        if (size == held.pageSize) {
            continue;
        }
        damages.push_back({QStringLiteral("page size field: %1").arg(size),
                           [size](QByteArray& bytes) {
                               bytes[16] = char(size >> 8);
                               bytes[17] = char(size & 0xFF);
                           },
                           {}});
    }
    return damages;
}

QString Values(const jet::RowToCheck& row)
{
    QStringList cells;
    for (const jet::Value& v : row.values) {
        cells << v.ToText();
    }
    return cells.join('|');
}

class RepairSweepTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
        appraisaldb::numActiveDb = 0;
        // The hooks the programs install: the settings' own tables and their shipped rows, the valuation
        // and numbering the appraisals' report and put-back go by.
        settings::InstallSettingsRepair();
        workflow::InstallLinesValuation();
        workflow::InstallCertificateNumbering();
        settingsSchema = appraisaldb::SetSettingsRepairSchema({});
        appraisaldb::SetSettingsRepairSchema(settingsSchema);
        restorer = appraisaldb::SetRepairedRowsRestorer({});
        appraisaldb::SetRepairedRowsRestorer(restorer);
    }
    void TearDown() override
    {
        settings::CloseSettingsDb();
        settings::ClearSettingsValues();
        appshell::SetRepairDatabaseFile({});
        appraisaldb::SetRepairedRowsRestorer({});
        appraisaldb::SetSettingsRepairSchema({});
        appraisaldb::SetLinesValuation({});
        appraisaldb::SetCertificateNumberOf({});
    }

    static void EditEvery(Database& db, const char* table, const char* condition,
                          const std::function<void(Recordset&)>& edit)
    {
        Recordset rs = db.OpenRecordset(QString::fromLatin1(table));
        if (*condition) {
            rs.SetFilter(QString::fromLatin1(condition));
            rs = rs.OpenRecordset();
        }
        int edited = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            rs.Edit();
            edit(rs);
            rs.Update();
            ++edited;
        }
        EXPECT_GT(edited, 0) << table;
        rs.Close();
    }

    // The store of appraisals: clients on several pages, an appraisal each with a stone and a photo, some
    // change logs long enough for overflow pages, and free pages from an appraisal deleted with its rows.
    static void FillAppraisals(const QString& path)
    {
        Database db = Database::Open(path);
        db.GetWorkspace().BeginTrans();
        Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
        Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        Recordset photos = db.OpenRecordset(QStringLiteral("3Photos"));
        for (int c = 0; c < 48; ++c) {
            clients.AddNew();
            const int32_t client = clients.Field(QStringLiteral("numClient_ID")).ToInt32();
            clients.SetField(QStringLiteral("txtFirst"), QStringLiteral("Ann%1").arg(c));
            clients.SetField(QStringLiteral("txtLast"), QStringLiteral("Lee of number %1 Church Street").arg(c));
            clients.Update();
            for (int a = 0; a < (c == 5 ? 2 : 1); ++a) {
                jewelry.AddNew();
                const int32_t item = jewelry.Field(QStringLiteral("numJewelry_ID")).ToInt32();
                jewelry.SetField(QStringLiteral("numClient_Id"), client);
                jewelry.SetField(QStringLiteral("txtCertNo"), QStringLiteral("P-%1").arg(1000 + 2 * c + a));
                jewelry.SetField(QStringLiteral("txtDesc"), QStringLiteral("Ring number %1 with one diamond").arg(c));
                if (c % 16 == 5) {
                    jewelry.SetField(QStringLiteral("txtChangeLog"),
                                     QStringLiteral("Updated 01/02/2024 by Ann. ").repeated(180));
                }
                jewelry.SetField(QStringLiteral("numDiamonds_Total_Value"), 9100.5 + c);
                jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 9100.5 + c);
                jewelry.Update();
                stones.AddNew();
                stones.SetField(QStringLiteral("numClient_Id"), client);
                stones.SetField(QStringLiteral("numJewelry_Id"), item);
                stones.SetField(QStringLiteral("numDiamond_Rec"), true);
                stones.SetField(QStringLiteral("numRetail_Price"), 9100.5 + c);
                stones.Update();
                photos.AddNew();
                photos.SetField(QStringLiteral("numClient_Id"), client);
                photos.SetField(QStringLiteral("numJewelry_Id"), item);
                photos.SetField(QStringLiteral("numPhoto_Id"), 1);
                photos.SetField(QStringLiteral("txtPicture"), QStringLiteral("%1_%2_1.jpg").arg(client).arg(item));
                photos.SetField(QStringLiteral("txtDesc"), QStringLiteral("Front view"));
                photos.Update();
            }
        }
        Recordset parameters = db.OpenRecordset(QStringLiteral("0Parameter_Rec"));
        parameters.AddNew();
        parameters.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("NoNo"));
        parameters.SetField(QStringLiteral("Last_Client"), QStringLiteral(" 1096"));
        parameters.Update();
        db.GetWorkspace().CommitTrans();
        // The second appraisal of client 6 goes with its rows: its change log's pages become free.
        Recordset gone = db.OpenRecordset(QStringLiteral("2Jewelry"));
        gone.FindFirst(QStringLiteral("txtCertNo = 'P-1011'"));
        EXPECT_FALSE(gone.NoMatch());
        gone.Delete();
        gone.Close();
        db.Close();
    }
    // A change to rows of every table: descriptions (which the text index holds), a client's name and a
    // price (which indexes hold).
    static void ChangeAppraisals(const QString& path)
    {
        Database db = Database::Open(path);
        EditEvery(db, "2Jewelry", "", [](Recordset& rs) {
            rs.SetField(QStringLiteral("txtDesc"), QStringLiteral("Brooch ") + rs.Field(QStringLiteral("txtCertNo")).ToText());
        });
        EditEvery(db, "1Clients", "numClient_ID > 40",
                  [](Recordset& rs) { rs.SetField(QStringLiteral("txtFirst"), QStringLiteral("Bea")); });
        EditEvery(db, "3GemStones", "", [](Recordset& rs) {
            rs.SetField(QStringLiteral("numRetail_Price"), rs.Field(QStringLiteral("numRetail_Price")).ToDouble() + 1);
        });
        EditEvery(db, "3Photos", "", [](Recordset& rs) { rs.SetField(QStringLiteral("txtDesc"), QStringLiteral("Side view")); });
        db.Close();
    }
    static void FillSettings(const QString& path)
    {
        Database db = Database::Open(path);
        Recordset logins = db.OpenRecordset(QStringLiteral("11Logins"));
        logins.AddNew();
        logins.SetField(QStringLiteral("txtName"), QStringLiteral("Ann"));
        logins.SetField(QStringLiteral("numPassword"), settings::LoginChecksum(QStringLiteral("Ann"), QStringLiteral("pw")));
        logins.Update();
        logins.Close();
        db.Close();
    }
    static void ChangeSettings(const QString& path)
    {
        Database db = Database::Open(path);
        EditEvery(db, "11Logins", "", [](Recordset& rs) { rs.SetField(QStringLiteral("txtName"), QStringLiteral("Bea")); });
        EditEvery(db, "3Layout", "Parameter_Id = '3Company'",
                  [](Recordset& rs) { rs.SetField(QStringLiteral("Value"), QStringLiteral("Gems Ltd")); });
        db.Close();
    }

    // What the programs need of the file: the appraisals' version row and numbering; every settings load.
    QString Usable(const QString& path, bool appraisals)
    {
        if (appraisals) {
            const QMap<qint64, QString> parameters = testsupport::PlainRows(path, QStringLiteral("0Parameter_Rec"));
            bool version = false;
            bool numbering = false;
            for (const QString& row : parameters) {
                version = version || row == QStringLiteral("Version| 17");
                numbering = numbering || row.startsWith(QStringLiteral("NoNo|"));
            }
            return version && numbering ? QString() : QStringLiteral("no version row or numbering");
        }
        appshell::txtSettingsDbFile = path;
        settings::ClearSettingsValues();
        try {
            settings::LoadPrintSetup();
        } catch (const platform::ui::FatalErrorException& e) {
            settings::CloseSettingsDb();
            return QStringLiteral("the settings do not load: %1").arg(e.info().key);
        } catch (const jet::JetError& e) {
            settings::CloseSettingsDb();
            return QStringLiteral("the settings do not load: %1").arg(e.text());
        }
        settings::CloseSettingsDb();
        return QString();
    }

    struct Tally {
        int cases = 0;
        int refused = 0;
        int64_t rowsKept = 0;  // rows of the sound file in the repaired one
        int64_t rowsNamed = 0; // of those, read from the damage and named to check
        int64_t rowsLost = 0;  // rows of the sound file gone, every one counted
        int rowIdsTaken = 0;   // cases of a cell given another page's row id
        QStringList faults;
    };

    // Damages a copy of the sound file, repairs it as the programs do, and checks the rule.
    void RunCase(const Held& sound, const Damage& damage, const QString& name, bool appraisals, Tally* tally)
    {
        ++tally->cases;
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QByteArray damaged = sound.bytes;
        damage.apply(damaged);
        WriteBytes(path, damaged);
        const jet::ProgramSchema schema = appraisals ? jet::ProgramSchema([](const QString& emptyFile) {
            appraisaldb::CreateAppraisalDatabase(emptyFile);
        })
                                                     : jet::ProgramSchema(settingsSchema);
        const auto fault = [&](const QString& what) { tally->faults << damage.name + QStringLiteral(": ") + what; };
        jet::RepairResult result;
        try {
            result = jet::RepairDatabase(path, schema);
        } catch (const jet::JetError& error) {
            ++tally->refused;
            if (FileBytes(path) != damaged) {
                fault(QStringLiteral("refused (%1) and the file changed").arg(error.text()));
            } else {
                fault(QStringLiteral("refused, the file left as it was (%1)").arg(error.text()));
            }
            return;
        }
        std::set<std::pair<QString, int64_t>> inside; // the rows the damaged pages held
        for (const int64_t p : damage.pages) {
            if (const auto rows = sound.onPage.find(p); rows != sound.onPage.end()) {
                inside.insert(rows->second.begin(), rows->second.end());
            }
        }
        std::map<QString, std::map<int64_t, QString>> named;
        for (const jet::RowToCheck& row : result.rowsToCheck) {
            named[row.table.toLower()][row.rowId] = Values(row);
        }
        std::map<QString, int64_t> counted;
        int64_t untold = 0;
        for (const jet::TableLoss& loss : result.losses) {
            (loss.table.isEmpty() ? untold : counted[loss.table.toLower()]) += loss.unreadable;
        }
        int64_t missingAll = 0;
        int64_t countedAll = untold;
        QStringList tables;
        for (const auto& [table, rows] : sound.rows) {
            tables << table;
        }
        const std::map<QString, QMap<qint64, QString>> repaired = AllRows(path, tables);
        for (const auto& [table, rows] : sound.rows) {
            const QMap<qint64, QString>& now = repaired.at(table);
            int64_t missing = 0;
            for (auto row = rows.begin(); row != rows.end(); ++row) {
                const bool fromDamage = inside.count({table, row.key()}) > 0;
                const auto kept = now.find(row.key());
                if (kept == now.end()) {
                    ++missing;
                    ++tally->rowsLost;
                    if (!fromDamage) {
                        fault(QStringLiteral("%1 row %2 from a sound page is gone").arg(table).arg(row.key()));
                    }
                    continue;
                }
                if (!fromDamage && kept.value() != row.value()) {
                    fault(QStringLiteral("%1 row %2 from a sound page changed").arg(table).arg(row.key()));
                }
                const bool isNamed = named[table.toLower()].count(row.key()) > 0;
                ++tally->rowsKept;
                tally->rowsNamed += fromDamage && isNamed ? 1 : 0;
                if (fromDamage && !damage.putBack && !isNamed) {
                    fault(QStringLiteral("%1 row %2 read from the damaged page is not named").arg(table).arg(row.key()));
                }
                // A lost write the text index saw is named (descriptions are in it).
                if (fromDamage && damage.putBack && kept.value() != row.value() && table == QLatin1String("2Jewelry") &&
                    !isNamed) {
                    fault(QStringLiteral("%1 row %2 put back from before is not named").arg(table).arg(row.key()));
                }
            }
            for (auto row = now.begin(); row != now.end(); ++row) {
                if (!rows.contains(row.key()) && !named[table.toLower()].count(row.key())) {
                    fault(QStringLiteral("%1 row %2 is made up").arg(table).arg(row.key()));
                }
            }
            const int64_t count = counted.count(table.toLower()) ? counted[table.toLower()] : 0;
            if (missing > count + untold) {
                fault(QStringLiteral("%1: %2 rows gone, %3 counted").arg(table).arg(missing).arg(count));
            }
            missingAll += missing;
            countedAll += count;
        }
        if (countedAll != missingAll && (appraisals || countedAll < missingAll)) {
            fault(QStringLiteral("%1 rows gone in all, %2 counted").arg(missingAll).arg(countedAll));
        }
        // What the programs' report puts back after the repair: the settings' shipped rows, the appraisals'
        // version row and numbering.
        if (!appraisals && (result.rowsLost > 0 || !result.rowsToCheck.isEmpty()) && restorer) {
            restorer(path, result);
        }
        if (appraisals) {
            appraisaldb::RestoreAppraisalParameters(path, result);
        }
        if (const QString unusable = Usable(path, appraisals); !unusable.isEmpty()) {
            fault(unusable);
        }
        if (result.wasDamaged && !result.markMended && !QFile::exists(result.damagedCopy)) {
            fault(QStringLiteral("no kept copy"));
        }
    }

    void Sweep(const QString& sound, const QString& before, const QString& name, bool appraisals, Tally* tally,
               bool pagesToo = true)
    {
        const Held held = ReadHeld(sound);
        const QByteArray older = before.isEmpty() ? QByteArray() : FileBytes(before);
        std::vector<Damage> damages = HeaderDamages(held);
        if (pagesToo) {
            for (int64_t p = 1; p <= held.pages; ++p) {
                for (Damage& d : PageDamages(held, p, older)) {
                    damages.push_back(std::move(d));
                }
            }
        }
        for (const Damage& damage : damages) {
            RunCase(held, damage, name, appraisals, tally);
            tally->rowIdsTaken += damage.name.contains(QLatin1String("row id")) ? 1 : 0;
        }
    }

    static void Report(const char* file, const Tally& tally)
    {
        std::cout << file << ": " << tally.cases << " cases, " << tally.refused << " refused, " << tally.faults.size()
                  << " faults; rows kept " << tally.rowsKept << ", of them named to check " << tally.rowsNamed
                  << ", lost and counted " << tally.rowsLost << "; " << tally.rowIdsTaken
                  << " of them a cell given another page's row id\n";
        // Each kind of fault once, with how often it was met and its first case.
        std::map<QString, std::pair<int, QString>> kinds;
        static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
        for (const QString& fault : tally.faults) {
            auto& kind = kinds[QString(fault).replace(numbers, QStringLiteral("#"))];
            if (kind.first++ == 0) {
                kind.second = fault;
            }
        }
        for (const auto& [kind, met] : kinds) {
            std::cout << "  " << met.first << " x " << kind.toStdString() << "  (" << met.second.toStdString() << ")\n";
        }
    }

    platform::ui::ScriptedMessages messages;
    platform::ui::ScopedFatalErrorThrows fatal;
    appraisaldb::RepairSchema settingsSchema;
    appraisaldb::RepairedRowsRestorer restorer;
};

TEST_F(RepairSweepTest, EveryPageAndHeaderByteOfTheAppraisals)
{
    QTemporaryDir made;
    const QString before = made.filePath(QStringLiteral("before.MDB"));
    const QString sound = made.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(before);
    FillAppraisals(before);
    ASSERT_TRUE(QFile::copy(before, sound));
    ChangeAppraisals(sound);
    const Held held = ReadHeld(sound);
    ASSERT_GE(held.rows.at(QStringLiteral("1Clients")).size(), 48);
    ASSERT_GT(jet::detail::FilePages(sound).FreePages().size(), 0u) << "the store has free pages";

    Tally tally;
    Sweep(sound, before, QStringLiteral("APPRAISE.MDB"), true, &tally);
    Report("APPRAISE.MDB", tally);
    EXPECT_GE(tally.cases, 300 + 4 * held.pages);
    EXPECT_GT(tally.rowIdsTaken, 0) << "no leaf had a cell to give another page's row id";
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

TEST_F(RepairSweepTest, EveryHeaderByteOfAppraisalsWithTheEarlierSums)
{
    QTemporaryDir made;
    const QString sound = made.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(sound);
    FillAppraisals(sound);
    testsupport::WriteEarlierChecksums(sound);

    Tally tally;
    Sweep(sound, QString(), QStringLiteral("APPRAISE.MDB"), true, &tally, false);
    Report("APPRAISE.MDB (earlier sums)", tally);
    EXPECT_GE(tally.cases, 300);
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

TEST_F(RepairSweepTest, EveryPageAndHeaderByteOfTheSettings)
{
    QTemporaryDir made;
    const QString before = made.filePath(QStringLiteral("before.MDB"));
    const QString sound = made.filePath(QStringLiteral("marvane.MDB"));
    settings::BuildShippedSettingsDatabase(before);
    FillSettings(before);
    ASSERT_TRUE(QFile::copy(before, sound));
    ChangeSettings(sound);
    const Held held = ReadHeld(sound);
    ASSERT_EQ(held.rows.at(QStringLiteral("11Logins")).size(), 1);

    Tally tally;
    Sweep(sound, before, QStringLiteral("marvane.MDB"), false, &tally);
    Report("marvane.MDB", tally);
    EXPECT_GE(tally.cases, 300 + 4 * held.pages);
    EXPECT_GT(tally.rowIdsTaken, 0) << "no leaf had a cell to give another page's row id";
    EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.size() << " of " << tally.cases << " cases break the rule";
}

} // namespace

namespace {

// The first sector zeroed (the header, 512 bytes, the whole first page): the open meets damage and the
// repair is offered (never "DB10"), and the programs' repair rebuilds the file from its pages with every
// row they hold (never "DB12").
TEST_F(RepairSweepTest, AFileWhoseFirstSectorIsZeroedIsOfferedTheRepairAndKeepsItsRows)
{
    const QString path = home.filePath(QStringLiteral("APPRAISE.MDB"));
    appshell::txtAppraiseDbFile = path;
    for (const int length : {100, 512, 4096}) {
        SCOPED_TRACE(length);
        QFile::remove(path);
        appraisaldb::CreateAppraisalDatabase(path);
        FillAppraisals(path);
        const QStringList tables{QStringLiteral("1Clients"), QStringLiteral("2Jewelry"), QStringLiteral("3GemStones"),
                                 QStringLiteral("3Photos")};
        const auto sound = AllRows(path, tables);
        QByteArray bytes = FileBytes(path);
        bytes.replace(0, length, QByteArray(length, '\0'));
        WriteBytes(path, bytes);

        try {
            appraisaldb::OpenAppraisalDatabase(path);
            ADD_FAILURE() << "the open met no damage";
        } catch (const jet::JetError& error) {
            EXPECT_TRUE(appshell::IsRepairableDamage(error, path)) << error.text().toStdString();
        } catch (const platform::ui::FatalErrorException& fatal) {
            ADD_FAILURE() << fatal.info().key.toStdString();
        }
        messages.clear();
        try {
            EXPECT_TRUE(appraisaldb::RepairDatabaseFile(path));
        } catch (const platform::ui::FatalErrorException& fatal) {
            ADD_FAILURE() << fatal.info().key.toStdString() << " " << fatal.info().extra.toStdString();
        }
        EXPECT_EQ(AllRows(path, tables), sound);
    }
}

} // namespace
