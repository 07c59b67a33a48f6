/*
 * Checks Recordset, the row cursor of a database layer that keeps its tables in SQLite files, from
 * walking and finding to editing and closing. The fixture's tests begin with a 2Jewelry table
 * without rows, fill it, and read it back through the same set or a second one. A write runs from
 * AddNew or Edit through SetField to Update or CancelUpdate; a step without an open edit raises an
 * error. Where another program's writes matter, a raw SQLite connection to the same file makes
 * them. The last test needs no fixture and works on files of its own.
 */
#include "JetFixture.h"

#include "platform/basic/SerialDate.h"

#include <QFile>

#include <sqlite3.h>

namespace jettest {
namespace {

class RecordsetTest : public JetTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because CreateJewelry needs the database it prepares.
        JetTest::SetUp();
        CreateJewelry();
    }
};

// With no rows both end flags hold at once, so a loop on either one ends before its first pass.
// Whatever needs a current row raises NoCurrentRecord instead of giving Null or doing nothing.
TEST_F(RecordsetTest, EmptySetIsAtBothEndsAndHasNoCurrentRow)
{
    Recordset rs = db.OpenRecordset("2Jewelry");
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_JET_ERROR(rs.Field("txtDesc"), err::NoCurrentRecord);
    EXPECT_JET_ERROR(rs.MoveNext(), err::NoCurrentRecord);
    EXPECT_JET_ERROR(rs.Edit(), err::NoCurrentRecord);
    EXPECT_JET_ERROR(rs.Delete(), err::NoCurrentRecord);
}

TEST_F(RecordsetTest, AutonumberIsKnownAtAddNewAndStoredWithTheRow)
{
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    // The number can be read before Update, so a caller can use it for dependent rows while the
    // new row is still pending.
    const int32_t first = rs.Field("numJewelry_Id").ToInt32();
    EXPECT_EQ(first, 1);
    EXPECT_JET_ERROR(rs.SetField("numJewelry_Id", 7), err::ReadOnly);
    rs.SetField("numClient_Id", 5);
    rs.Update();
    Recordset found = db.OpenRecordset("2Jewelry");
    found.FindFirst("numJewelry_ID = 1");
    ASSERT_FALSE(found.NoMatch());
    EXPECT_EQ(found.Field("numClient_ID").ToInt32(), 5);
    // Bookmarks compare equal across two sets of one table, so LastModified of the writing set
    // identifies the row found by the other.
    EXPECT_EQ(found.GetBookmark(), rs.LastModified());

    // A deleted last row's number is not handed out again.
    const int32_t second = AddJewelry(5, "b");
    found.FindFirst("numJewelry_Id = " + QString::number(second));
    found.Delete();
    // The rows so far had numbers 1 and 2, and 2 is gone. Taking the highest number left plus one
    // would give 2 again; the counter must give 3.
    EXPECT_EQ(AddJewelry(5, "c"), second + 1);
}

TEST_F(RecordsetTest, ValuesReadBackTypedAsTheirColumnsWithNullApartFromEmpty)
{
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    // The column decides the type read back, not the value written: this 16-bit number must come
    // back as Long.
    rs.SetField("numClient_Id", int16_t(3));
    rs.SetField("txtDesc", QString(""));
    rs.SetField("numGrand_Total_Value", 1234.56f);
    // The fraction .75 is 18:00, so a time of day lost in storage would show.
    rs.SetField("txtU_Date", Value::Date(45352.75));
    rs.SetField("numWorkflow", int16_t(-1));
    rs.SetField("numFlag", true);
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("numClient_Id").kind(), Value::Kind::Long);
    EXPECT_EQ(rs.Field("txtDesc").kind(), Value::Kind::Text);
    EXPECT_EQ(rs.Field("TXTDESC").ToText(), "");
    EXPECT_EQ(rs.Field("numGrand_Total_Value").kind(), Value::Kind::Single);
    EXPECT_EQ(rs.Field("numGrand_Total_Value").ToSingle(), 1234.56f);
    EXPECT_EQ(rs.Field("txtU_Date").kind(), Value::Kind::Date);
    EXPECT_DOUBLE_EQ(rs.Field("txtU_Date").ToDouble(), 45352.75);
    EXPECT_EQ(rs.Field("numWorkflow").kind(), Value::Kind::Integer);
    EXPECT_EQ(rs.Field("numWorkflow").ToInt16(), -1);
    // True is stored in this numeric column as -1, not as 1, so conditions and code comparing with
    // 1 would miss it.
    EXPECT_EQ(rs.Field("numFlag").ToInt16(), -1);

    // This row leaves txtDesc unset, while the first one stored an empty text. The first must read
    // as Null and the other as "", so neither may be turned into the other on the way.
    rs.AddNew();
    rs.SetField("numClient_Id", 4);
    rs.Update();
    rs.FindFirst("numClient_Id = 4");
    EXPECT_TRUE(rs.Field("txtDesc").IsNull());
    EXPECT_TRUE(rs.Field("numFlag").IsNull());
    EXPECT_JET_ERROR(rs.Field("noSuchField"), err::ItemNotFound);
}

// A refused SetField raises its error at once but leaves the add open, which is why one AddNew
// serves all the attempts here.
TEST_F(RecordsetTest, ConversionsOnWriteAreCheckedAndNothingIsWritten)
{
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    EXPECT_JET_ERROR(rs.SetField("txtDesc", QString(51, 'x')), err::TextTooLong);
    // 40000 is past 32767, the largest 16-bit value; it must be refused, not wrapped to a negative
    // number.
    EXPECT_JET_ERROR(rs.SetField("numWorkflow", 40000), err::Overflow);
    EXPECT_JET_ERROR(rs.SetField("numWorkflow", QString("abc")), err::ConversionError);
    EXPECT_JET_ERROR(rs.SetField("txtU_Date", QString("not a date")), err::ConversionError);
    rs.SetField("numWorkflow", 2.5); // halves round to even
    // The value comes from the pending row, already converted to the column's type, although
    // nothing has been stored yet.
    EXPECT_EQ(rs.Field("numWorkflow").ToInt16(), 2);
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 0);
    // CancelUpdate ended the add, so neither Update nor SetField has a row to work on.
    EXPECT_JET_ERROR(rs.Update(), err::UpdateWithoutEdit);
    EXPECT_JET_ERROR(rs.SetField("txtDesc", QString("a")), err::UpdateWithoutEdit);
}

TEST_F(RecordsetTest, ListWithFilterAndSortWalksInOrderWithItsCountKnownAtOnce)
{
    const QStringList names{"delta", "Alpha", "charlie", "bravo", "alpha", "echo"};
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 60; ++i) {
        // Even i go to client 7 and odd i to client 8, so the filter must keep exactly 30 of the
        // 60 rows.
        AddJewelry(i % 2 == 0 ? 7 : 8, names[i % names.size()] + QString::number(i / 6), float(i));
    }
    DefaultWorkspace().CommitTrans();
    Recordset table = db.OpenRecordset("2Jewelry");
    // Filter and sort act on the set opened from this one by OpenRecordset below. That set must
    // not depend on its source, which is closed before the walk.
    table.SetFilter("numClient_ID = 7");
    table.SetSort("txtDesc Desc, numJewelry_Id");
    Recordset list = table.OpenRecordset();
    table.Close();
    // The count is asked for before any move: it must be whole without a MoveLast first.
    EXPECT_EQ(list.RecordCount(), 30);
    QStringList seen;
    int rows = 0;
    for (; !list.IsEOF(); list.MoveNext()) {
        EXPECT_EQ(list.Field("numClient_Id").ToInt32(), 7);
        seen << list.Field("txtDesc").ToText();
        ++rows;
    }
    EXPECT_EQ(rows, 30);
    // Sorting the rows just seen must change nothing if they came in order. The sort is stable, so
    // rows that compare equal keep their places and cannot cause a false failure.
    QStringList expected = seen;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    EXPECT_EQ(seen, expected);

    // Walking back from the end gives the same rows in reverse.
    QStringList back;
    for (list.MoveLast(); !list.IsBOF(); list.MovePrevious()) {
        // Prepending while walking backwards restores the forward order, so the two lists can be
        // compared directly.
        back.prepend(list.Field("txtDesc").ToText());
    }
    EXPECT_EQ(back, seen);
}

// The count of a list is taken once; rows another program adds afterwards must still be walked, in
// order and each once, across the pages the set reads them in.
TEST_F(RecordsetTest, ListOutgrowingItsCountIsWalkedWholeInOrderAcrossPages)
{
    for (int i = 0; i < 3; ++i) {
        AddJewelry(5, QString("row %1").arg(i % 7));
    }
    Recordset list = db.OpenRecordset("2Jewelry", "numClient_Id = 5", "txtDesc Desc, numJewelry_Id");
    // Asking now fixes the count at 3, before the other connection adds its rows.
    ASSERT_EQ(list.RecordCount(), 3);
    {
        sqlite3* other = nullptr;
        // The second connection goes through the layer's own VFS, so the pages it writes carry the
        // checksums that the layer verifies when it reads them.
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
                  SQLITE_OK);
        // The recursive query yields i from 3 to 1199, which is 1197 rows; with the 3 already
        // there that makes 1200. The texts go on with the same i % 7 pattern.
        ASSERT_EQ(sqlite3_exec(other,
                               "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
                               "INSERT INTO \"2Jewelry\" (numClient_Id, txtDesc) SELECT 5, 'row ' || (i % 7) FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    std::vector<std::pair<QString, int32_t>> seen;
    for (list.MoveFirst(); !list.IsEOF(); list.MoveNext()) {
        seen.emplace_back(list.Field("txtDesc").ToText(), list.Field("numJewelry_Id").ToInt32());
    }
    ASSERT_EQ(seen.size(), 1200u);
    for (size_t i = 1; i < seen.size(); ++i) {
        // Text must fall, and within equal text the id must rise. Only seven texts share 1200
        // rows, about 171 each, so page borders fall inside runs of equal text and the id has to
        // decide. Both comparisons are strict, so a row delivered twice fails too.
        const bool ordered = seen[i - 1].first > seen[i].first ||
                             (seen[i - 1].first == seen[i].first && seen[i - 1].second < seen[i].second);
        ASSERT_TRUE(ordered) << "row " << i;
    }
}

TEST_F(RecordsetTest, EditingAndDeletingWhileWalkingVisitsEveryRowOnce)
{
    DefaultWorkspace().BeginTrans();
    for (int i = 0; i < 100; ++i) {
        AddJewelry(1, QString::number(i));
    }
    DefaultWorkspace().CommitTrans();
    Recordset rs = db.OpenRecordset("2Jewelry");
    int visited = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        ++visited;
        const int n = rs.Field("txtDesc").ToText().toInt();
        if (n % 3 == 0) {
            // MoveNext after a Delete must go to the row that followed the deleted one, neither
            // skipping a row nor stopping for want of a current one.
            rs.Delete();
        } else {
            rs.Edit();
            rs.SetField("numWorkflow", int16_t(n));
            rs.Update();
        }
    }
    EXPECT_EQ(visited, 100);
    // The multiples of 3 from 0 to 99 are 34 rows, so 66 remain.
    EXPECT_EQ(Count("2Jewelry"), 66);
    EXPECT_EQ(Count("2Jewelry", "numWorkflow Is Null"), 0);
}

TEST_F(RecordsetTest, FindFirstAndNextWithNoMatchKeepingThePosition)
{
    for (int i = 0; i < 10; ++i) {
        // Client 0 gets x0, x3, x6 and x9, client 1 gets x1, x4 and x7, client 2 the rest.
        AddJewelry(i % 3, "x" + QString::number(i));
    }
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.FindFirst("numClient_Id = 1");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x1");
    rs.FindNext("numClient_Id = 1");
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x4");
    rs.FindNext("numClient_Id = 1");
    rs.FindNext("numClient_Id = 1");
    // After x7 there is no further match: NoMatch is set and the set stays on x7, so a caller must
    // test NoMatch before reading the row as a result.
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x7");
    rs.FindLast("numClient_Id = 0");
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x9");
    rs.FindPrevious("numClient_Id = 0");
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x6");
    const Bookmark mark = rs.GetBookmark();
    rs.MoveFirst();
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x6");
    // A bookmark restores the place in the walk, not just the row's values: the next row after x6
    // is x7.
    rs.MoveNext();
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "x7");
    rs.FindFirst("txtDesc = 'nothing'");
    EXPECT_TRUE(rs.NoMatch());
}

TEST_F(RecordsetTest, LongBinaryIsWrittenAndReadInPieces)
{
    db.AppendField("2Jewelry", FieldDef("picPicture", dbLongBinary));
    QByteArray picture;
    for (int i = 0; i < 10000; ++i) {
        // The pattern repeats every 251 bytes, which divides neither 4000 nor 6000, so a piece
        // taken from a wrong offset would not match.
        picture.append(char(i % 251));
    }
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    rs.SetField("numClient_Id", 1);
    rs.AppendChunk("picPicture", picture.left(6000));
    rs.AppendChunk("picPicture", picture.mid(6000));
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs.FieldSize("picPicture"), 10000);
    QByteArray read;
    for (int64_t offset = 0; offset < rs.FieldSize("picPicture"); offset += 4000) {
        // The reads of 4000, 4000 and 2000 bytes do not line up with the writes of 6000 and 4000.
        // The last one asks past the end and gets only what is left.
        read += rs.GetChunk("picPicture", offset, 4000);
    }
    EXPECT_EQ(read, picture);

    // The first chunk after Edit replaces the content.
    rs.Edit();
    rs.AppendChunk("picPicture", QByteArray("new"));
    rs.Update();
    EXPECT_EQ(rs.GetChunk("picPicture", 0, 4000), QByteArray("new"));
    rs.AddNew();
    rs.SetField("numClient_Id", 2);
    rs.Update();
    rs.FindFirst("numClient_Id = 2");
    // A binary field never set has size 0 and yields an empty chunk rather than an error, so a
    // reading loop like the one above simply does not run.
    EXPECT_EQ(rs.FieldSize("picPicture"), 0);
    EXPECT_TRUE(rs.GetChunk("picPicture", 0, 4000).isEmpty());
}

TEST_F(RecordsetTest, UniqueIndexRefusesADuplicateAndTheSetStaysInAddMode)
{
    CreatePhotos();
    AddPhoto(1, 1, 1);
    Recordset rs = db.OpenRecordset("3Photos");
    rs.AddNew();
    rs.SetField("numClient_Id", 1);
    rs.SetField("numJewelry_Id", 1);
    rs.SetField("numPhoto_Id", 1);
    EXPECT_JET_ERROR(rs.Update(), err::DuplicateKey);
    // The refused row stays pending, so the caller can change its key and call Update again, or
    // drop it with CancelUpdate as here.
    EXPECT_EQ(rs.GetEditMode(), EditMode::Add);
    rs.CancelUpdate();
    EXPECT_EQ(Count("3Photos"), 1);
}

// Closing the database closes the sets opened from it. Such a set can still be asked IsOpen, but a
// move raises ObjectClosed.
TEST_F(RecordsetTest, ClosedDatabaseClosesItsRecordsets)
{
    AddJewelry(1, "a");
    Recordset rs = db.OpenRecordset("2Jewelry");
    EXPECT_FALSE(rs.IsEOF());
    db.Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_JET_ERROR(rs.MoveNext(), err::ObjectClosed);
    EXPECT_JET_ERROR(db.OpenRecordset("2Jewelry"), err::ObjectClosed);
}

// A set keeps the statements of its finds and first rows: more conditions than it keeps, each still finds
// its own row; a write by the layer or by another program is seen; and no find leaves a lock behind.
TEST_F(RecordsetTest, FindsRunAgainSeeEveryWriteAndLeaveNoLock)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 8; ++i) {
        ids.push_back(AddJewelry(i, "d" + QString::number(i)));
    }
    Recordset rs = db.OpenRecordset("2Jewelry");
    for (int round = 0; round < 3; ++round) {
        // Each round runs 16 different conditions, and the later rounds bring back those whose
        // statements have had to make room.
        for (int i = 0; i < 8; ++i) {
            rs.FindFirst(QString("numClient_Id = %1").arg(i));
            ASSERT_FALSE(rs.NoMatch());
            EXPECT_EQ(rs.Field("txtDesc").ToText(), "d" + QString::number(i));
            rs.FindLast(QString("txtDesc = 'd%1'").arg(i));
            EXPECT_EQ(rs.Field("numJewelry_Id").ToInt32(), ids[size_t(i)]);
        }
    }
    // The write goes through a second set, so rs must not answer the same find from a row it read
    // earlier.
    Recordset other = db.OpenRecordset("2Jewelry", "numClient_Id = 3", QString());
    other.Edit();
    other.SetField("txtDesc", QString("changed"));
    other.Update();
    rs.FindFirst("numClient_Id = 3");
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "changed");

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, detail::CheckedVfs()),
              SQLITE_OK);
    // No wait: a lock left by the finds would make the write fail at once.
    EXPECT_EQ(sqlite3_exec(raw, "UPDATE \"2Jewelry\" SET txtDesc = 'outside' WHERE numClient_Id = 5", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO \"2Jewelry\" (numClient_Id, numJewelry_Id, txtDesc) VALUES (9, 99, 'new')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    rs.FindFirst("numClient_Id = 5");
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "outside");
    rs.FindFirst("numClient_Id = 9");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Field("numJewelry_Id").ToInt32(), 99);
    // The first row is read once before the delete below and once after it; the second MoveFirst
    // must run its query again and land on d1.
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "d0");
    EXPECT_EQ(sqlite3_exec(raw, "DELETE FROM \"2Jewelry\" WHERE numClient_Id = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("txtDesc").ToText(), "d1");
    sqlite3_close_v2(raw);
}

// A field number holds for every set of one layout; a table changed since has a layout of its own.
TEST_F(RecordsetTest, FieldNumbersHoldWithinOneLayout)
{
    TableDef t("Shift");
    t.AppendField(FieldDef("numFirst", dbLong));
    t.AppendField(Text("txtSecond", 20));
    db.AppendTableDef(t);
    Recordset add = db.OpenRecordset("Shift");
    add.AddNew();
    add.SetField("txtSecond", QString("kept"));
    add.Update();
    add.Close();

    Recordset first = db.OpenRecordset("Shift");
    Recordset second = db.OpenRecordset("Shift", "txtSecond = 'kept'", "numFirst");
    // Filter and sort do not change the layout, so a field number looked up in one set serves the
    // other.
    EXPECT_EQ(first.FieldLayout(), second.FieldLayout());
    EXPECT_NE(db.OpenRecordset("2Jewelry").FieldLayout(), first.FieldLayout());
    const int place = first.FieldIndex("TXTSECOND");
    EXPECT_EQ(place, 1);
    EXPECT_EQ(second.Field(place).ToText(), "kept");
    EXPECT_JET_ERROR(first.FieldIndex("txtNothing"), err::ItemNotFound);
    const uint64_t before = first.FieldLayout();
    first.Close();
    second.Close();

    db.DeleteField("Shift", "numFirst");
    Recordset changed = db.OpenRecordset("Shift");
    // Without numFirst, txtSecond moves from number 1 to 0. Code that keeps field numbers must
    // compare FieldLayout and look them up again when it differs, or it would ask for a field that
    // is no longer there.
    EXPECT_NE(changed.FieldLayout(), before);
    EXPECT_EQ(changed.FieldIndex("txtSecond"), 0);
    EXPECT_EQ(changed.Field(0).ToText(), "kept");
}

// The names of a wide row in more spellings than the table's name cache keeps: every one finds its field.
TEST_F(RecordsetTest, FieldNamesInEverySpellingFindTheirFields)
{
    TableDef wide("Wide");
    for (int f = 0; f < 40; ++f) {
        wide.AppendField(FieldDef(QString("numField_%1").arg(f), dbLong));
    }
    db.AppendTableDef(wide);
    Recordset add = db.OpenRecordset("Wide");
    add.AddNew();
    for (int f = 0; f < 40; ++f) {
        // Each field holds ten times its number, so a name that leads to the wrong field shows:
        // numField_7 must read 70.
        add.SetField(QString("numField_%1").arg(f), f * 10);
    }
    add.Update();
    Recordset rs = db.OpenRecordset("Wide");
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < 40; ++f) {
            const QString name = QString("numField_%1").arg(f);
            // Four spellings of 40 names make 160 keys. The second round asks for them again after
            // later names have pushed earlier ones out of the cache.
            for (const QString& spelling : {name, name.toLower(), name.toUpper(), "NumField_" + QString::number(f)}) {
                EXPECT_EQ(rs.Field(spelling).ToInt32(), f * 10) << spelling.toStdString();
            }
        }
    }
    EXPECT_JET_ERROR(rs.Field("numField_40"), err::ItemNotFound);
}

TEST(DatabaseOpenTest, MissingForeignAndExistingFilesAreErrorsWithNumbers)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.MDB");
    EXPECT_JET_ERROR(Database::Open(missing), err::FileNotFound);
    // A failed open must not leave an empty file behind, as SQLite would if it were allowed to
    // create one.
    EXPECT_FALSE(QFile::exists(missing));

    const QString foreign = dir.filePath("foreign.MDB");
    {
        // The inner block closes the file, so its bytes are on disk before Open reads them.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        static const char junk[] = "Standard Jet DB\0\0\0 this is not a SQLite file at all, just some bytes";
        // The length comes from sizeof less the closing zero, because the text holds zero bytes
        // and a plain string conversion would stop after "Standard Jet DB".
        f.write(QByteArray(junk, sizeof junk - 1).repeated(100));
    }
    EXPECT_JET_ERROR(Database::Open(foreign), err::NotADatabase);

    const QString existing = dir.filePath("new.MDB");
    Database::Create(existing).Close();
    EXPECT_JET_ERROR(Database::Create(existing), err::DatabaseExists);
    // The refused Create must have left the existing file as it was: it still opens.
    Database reopened = Database::Open(existing);
    EXPECT_TRUE(reopened.IsOpen());
    EXPECT_TRUE(reopened.TableNames().isEmpty());
}

} // namespace
} // namespace jettest
