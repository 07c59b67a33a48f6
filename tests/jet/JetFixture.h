/*
 * Gives the database tests a fresh file in a temporary folder, with helpers to define tables, add
 * rows, count them and expect engine errors. SetUp creates an empty database; the tables come only
 * when a test or a derived fixture asks for them. AddJewelry returns the number that AddPhoto
 * needs to tie a photo to its appraisal. DamageRootPage works on the raw file instead, so the
 * database has to be closed before it is called.
 */
#pragma once

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/jet/PageChecksums.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace jettest {

using namespace platform::jet;

// Runs the statement and expects it to fail with the engine error number.
#define EXPECT_JET_ERROR(statement, expectedNumber)                                                                    \
    do {                                                                                                               \
        try {                                                                                                          \
            statement;                                                                                                 \
            ADD_FAILURE() << "no error, expected " << (expectedNumber);                                               \
        } catch (const ::platform::jet::JetError& e) {                                                                 \
            EXPECT_EQ(e.number(), (expectedNumber)) << e.text().toStdString();                                         \
        }                                                                                                              \
    } while (0)

inline FieldDef Text(const QString& name, int size)
{
    FieldDef f(name, dbText, size);
    // LikePrefixTest stores an empty name in such a column and expects it back as an empty text,
    // distinct from Null.
    f.allowZeroLength = true;
    return f;
}

// The engine numbers this field itself, so tests leave it unset and read it back after AddNew.
inline FieldDef AutoNumber(const QString& name)
{
    FieldDef f(name, dbLong, 4);
    f.attributes = dbAutoIncrField;
    return f;
}

// Overwrites the first page of a table or index (by its SQLite name) of a closed database file with bytes
// that are no page, as a damaged disk leaves it.
inline void DamageRootPage(const QString& path, const char* name)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rootpage, page_size FROM sqlite_schema, pragma_page_size WHERE name = ?1", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    // Both numbers are copied out before the statement is finalized, since its columns cannot be
    // read afterwards.
    const int rootPage = found ? sqlite3_column_int(s, 0) : 0;
    const int pageSize = found ? sqlite3_column_int(s, 1) : 0;
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    // Checked only after the connection is closed, because a failed ASSERT returns at once and
    // would leave it open.
    ASSERT_TRUE(found) << name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1: with pages of 4096 bytes, root page 3 starts at byte 8192.
    f.seek(qint64(rootPage - 1) * pageSize);
    f.write(QByteArray(pageSize, char(0x55)));
}

// A fresh database with a parent table "2Jewelry" (appraisals) and child tables, as the appraisal
// database has them.
class JetTest : public ::testing::Test {
protected:
    // Derived fixtures call this before their own setup, as they need the open db.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("APPRAISE.MDB");
        db = Database::Create(path);
    }
    void TearDown() override
    {
        // Transactions nest, and a test stopped by a failed ASSERT may leave several levels open.
        // The workspace is not a member of the fixture, so they are undone here, before the file
        // is closed.
        while (DefaultWorkspace().TransactionLevel() > 0) {
            DefaultWorkspace().Rollback();
        }
        db.Close();
    }

    // MaintenanceTest expects this table to have seven fields and one index, so adding either here
    // breaks its checks.
    static TableDef JewelryDef()
    {
        TableDef t("2Jewelry");
        t.AppendField(FieldDef("numClient_Id", dbLong));
        t.AppendField(AutoNumber("numJewelry_Id"));
        t.AppendField(Text("txtDesc", 50));
        t.AppendField(FieldDef("numGrand_Total_Value", dbSingle));
        t.AppendField(FieldDef("txtU_Date", dbDate));
        t.AppendField(FieldDef("numWorkflow", dbInteger));
        t.AppendField(FieldDef("numFlag", dbBoolean));
        t.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numJewelry_Id", true));
        return t;
    }
    void CreateJewelry() { db.AppendTableDef(JewelryDef()); }

    // No field is numbered by the engine here: the caller chooses the photo number, which has to
    // be unique within client and appraisal.
    static TableDef PhotosDef()
    {
        TableDef t("3Photos");
        t.AppendField(FieldDef("numClient_Id", dbLong));
        t.AppendField(FieldDef("numJewelry_Id", dbLong));
        t.AppendField(FieldDef("numPhoto_Id", dbLong));
        t.AppendField(Text("txtPicture", 255));
        t.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numJewelry_Id;numPhoto_Id", true));
        return t;
    }
    void CreatePhotos() { db.AppendTableDef(PhotosDef()); }

    int32_t AddJewelry(int32_t client, const QString& desc, float value = 0)
    {
        Recordset rs = db.OpenRecordset("2Jewelry");
        rs.AddNew();
        // The autonumber is already set between AddNew and Update, so it can be read here without
        // finding the row again.
        const int32_t id = rs.Field("numJewelry_Id").ToInt32();
        rs.SetField("numClient_Id", client);
        rs.SetField("txtDesc", desc);
        rs.SetField("numGrand_Total_Value", value);
        rs.Update();
        return id;
    }

    void AddPhoto(int32_t client, int32_t jewelry, int32_t photo)
    {
        Recordset rs = db.OpenRecordset("3Photos");
        rs.AddNew();
        rs.SetField("numClient_Id", client);
        rs.SetField("numJewelry_Id", jewelry);
        rs.SetField("numPhoto_Id", photo);
        // Client 3, appraisal 4 and photo 1 give "3_4_1.jpg".
        rs.SetField("txtPicture", QString("%1_%2_%3.jpg").arg(client).arg(jewelry).arg(photo));
        rs.Update();
    }

    // Without a filter the condition is empty, which selects every row.
    int Count(const QString& table, const QString& filter = QString())
    {
        return db.OpenRecordset(table, filter, QString()).RecordCount();
    }

    // Members are destroyed in reverse order, so db goes before the folder that holds its file is
    // removed; keep dir declared first.
    QTemporaryDir dir;
    QString path;
    Database db;
};

} // namespace jettest
