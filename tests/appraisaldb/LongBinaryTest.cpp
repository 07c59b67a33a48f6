/*
 * Moves a long binary field to and from files in a one-table database built for every test, and
 * compares the bytes on both sides. A test stores its bytes with rowWith, which hands back a
 * recordset standing on the stored row, and passes that to the export or import. Import changes
 * the current row, so it sits between Edit and Update; export needs no edit.
 */
#include "appraisaldb/LongBinary.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "tests/appraisaldb/Fixture.h"

#include <QFile>

using namespace appraisaldb;
using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::FieldDef;
using platform::jet::Recordset;
using platform::jet::TableDef;

namespace {

class LongBinaryTest : public AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        database = Database::Create(dataPath(QStringLiteral("pictures.MDB")));
        TableDef def(QStringLiteral("Pictures"));
        def.AppendField(FieldDef(QStringLiteral("numId"), platform::jet::dbLong));
        def.AppendField(FieldDef(QStringLiteral("picPicture"), platform::jet::dbLongBinary));
        database.AppendTableDef(def);
    }
    void TearDown() override
    {
        // Closed before the base teardown, in reverse of the order in SetUp.
        database.Close();
        AppraisalDbTest::TearDown();
    }
    // A row holding the bytes (none: Null), positioned as the current row of the returned set.
    Recordset rowWith(const QByteArray& bytes)
    {
        Recordset rs = database.OpenRecordset(QStringLiteral("Pictures"));
        rs.AddNew();
        rs.SetField(QStringLiteral("numId"), int32_t{1});
        // isNull separates the two empty inputs: a null array leaves the field unwritten, while
        // QByteArray("") is appended as zero bytes.
        if (!bytes.isNull()) {
            rs.AppendChunk(QStringLiteral("picPicture"), bytes);
        }
        rs.Update();
        rs.Close();
        // Reopened so that a test reads the stored row and not the edit buffer. MoveFirst finds
        // the new row only in an otherwise empty table, hence the deletes in the loops.
        rs = database.OpenRecordset(QStringLiteral("Pictures"));
        rs.MoveFirst();
        return rs;
    }
    static QByteArray pattern(int size)
    {
        QByteArray bytes(size, '\0');
        // The values repeat after 251 bytes, but i / 4000 shifts them block by block: byte 4000 is
        // 140 where it would be 139, so swapped blocks show.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 4000) % 251);
        return bytes;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Database database;
};

} // namespace

TEST_F(LongBinaryTest, ExportWritesTheWholeFieldAndReplacesAnOldFile)
{
    for (int size : {8000, 8001, 1}) {
        const QByteArray bytes = pattern(size);
        Recordset rs = rowWith(bytes);
        const QString path = dataPath(QStringLiteral("pic.jpg"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than any exported size, so a file written over without truncation would keep a
        // tail of 'o'.
        old.write(QByteArray(20000, 'o'));
        old.close();
        // The capitals check that the field is found whatever its case.
        EXPECT_TRUE(ExportFieldToFile(rs, QStringLiteral("PICPICTURE"), path));
        EXPECT_EQ(fileBytes(path), bytes) << size;
        rs.MoveFirst();
        rs.Delete();
        rs.Close();
    }
}

TEST_F(LongBinaryTest, EmptyFieldOrUnwritablePathWritesNothing)
{
    const QString path = dataPath(QStringLiteral("keep.jpg"));
    QFile keep(path);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    for (const QByteArray& empty : {QByteArray(), QByteArray("")}) {
        Recordset rs = rowWith(empty);
        EXPECT_FALSE(ExportFieldToFile(rs, QStringLiteral("picPicture"), path));
        EXPECT_EQ(fileBytes(path), QByteArray("old"));
        rs.Delete();
        rs.Close();
    }
    Recordset rs = rowWith(pattern(10));
    EXPECT_FALSE(ExportFieldToFile(rs, QStringLiteral("picPicture"), dataPath(QStringLiteral("no/such/folder/x.jpg"))));
    rs.Close();
}

TEST_F(LongBinaryTest, ImportStoresExactlyTheFileAndReplacesTheField)
{
    const QString path = dataPath(QStringLiteral("in.bmp"));
    const QByteArray bytes = pattern(12345);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // 16 bytes that must go: an import that appended would give 12361 bytes, not 12345.
    Recordset rs = rowWith(QByteArray("previous picture"));
    rs.Edit();
    ImportFileToField(rs, QStringLiteral("picPicture"), path);
    rs.Update();
    EXPECT_EQ(rs.FieldSize(QStringLiteral("picPicture")), bytes.size());
    EXPECT_EQ(rs.GetChunk(QStringLiteral("picPicture"), 0, bytes.size() + 10), bytes);

    rs.Edit();
    try {
        ImportFileToField(rs, QStringLiteral("picPicture"), dataPath(QStringLiteral("missing.bmp")));
        ADD_FAILURE() << "a missing file was imported";
    } catch (const platform::jet::JetError& e) {
        EXPECT_EQ(e.number(), platform::jet::err::CannotOpen);
    }
    // The failed import threw with the edit still open; this drops it.
    rs.CancelUpdate();
    rs.Close();
}
