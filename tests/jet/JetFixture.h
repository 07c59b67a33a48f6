#pragma once

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QTemporaryDir>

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
    f.allowZeroLength = true;
    return f;
}

inline FieldDef AutoNumber(const QString& name)
{
    FieldDef f(name, dbLong, 4);
    f.attributes = dbAutoIncrField;
    return f;
}

// A fresh database with a parent table "2Jewelry" (appraisals) and child tables, as the appraisal
// database has them.
class JetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("APPRAISE.MDB");
        db = Database::Create(path);
    }
    void TearDown() override
    {
        while (DefaultWorkspace().TransactionLevel() > 0) {
            DefaultWorkspace().Rollback();
        }
        db.Close();
    }

    void CreateJewelry()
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
        db.AppendTableDef(t);
    }

    void CreatePhotos()
    {
        TableDef t("3Photos");
        t.AppendField(FieldDef("numClient_Id", dbLong));
        t.AppendField(FieldDef("numJewelry_Id", dbLong));
        t.AppendField(FieldDef("numPhoto_Id", dbLong));
        t.AppendField(Text("txtPicture", 255));
        t.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numJewelry_Id;numPhoto_Id", true));
        db.AppendTableDef(t);
    }

    int32_t AddJewelry(int32_t client, const QString& desc, float value = 0)
    {
        Recordset rs = db.OpenRecordset("2Jewelry");
        rs.AddNew();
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
        rs.SetField("txtPicture", QString("%1_%2_%3.jpg").arg(client).arg(jewelry).arg(photo));
        rs.Update();
    }

    int Count(const QString& table, const QString& filter = QString())
    {
        return db.OpenRecordset(table, filter, QString()).RecordCount();
    }

    QTemporaryDir dir;
    QString path;
    Database db;
};

} // namespace jettest
