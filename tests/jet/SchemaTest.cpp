/*
 * Exercises schema changes through the fixture's db: tables, fields, indexes and relations are
 * made, changed and removed, then read back through GetTableDef, Relations and recordsets. Refused
 * calls are checked by their error code and stand between calls that succeed. Later counts and
 * lists also show that a refused call left nothing behind, so the order of statements within a
 * test matters. The relation tests need parent rows, child rows and a unique parent index in place
 * before AppendRelation.
 */
#include "JetFixture.h"

namespace jettest {
namespace {

using SchemaTest = JetTest;

TEST_F(SchemaTest, DefinitionsReadBackAsTheyWereMade)
{
    TableDef t("4Girdles");
    t.AppendField(FieldDef("numClient_Id", dbLong, 4));
    t.AppendField(FieldDef("numDiamond_Rec", dbBoolean, 1));
    t.AppendField(AutoNumber("numGirdle_Id"));
    t.AppendField(FieldDef("numGirdle", dbInteger, 2));
    t.AppendField(Text("txtGirdle", 50));
    // The size of 4 is not kept: a memo reads back with size 0, as does the long binary field made
    // with 255.
    FieldDef memo("txtDesc", dbMemo, 4);
    memo.allowZeroLength = true;
    t.AppendField(memo);
    // No size is given here, so the type decides it: 8 for currency, double and date, 1 for byte.
    t.AppendField(FieldDef("numPrice", dbCurrency));
    t.AppendField(FieldDef("numWeight", dbDouble));
    t.AppendField(FieldDef("txtU_Date", dbDate));
    t.AppendField(FieldDef("picPicture", dbLongBinary, 255));
    t.AppendField(FieldDef("numByte", dbByte));
    t.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numDiamond_Rec;numGirdle_Id", true));
    // Differs from numGirdle only in case. The TableDef itself refuses it, before the database is
    // involved, and still holds 11 fields.
    EXPECT_JET_ERROR(t.AppendField(FieldDef("NUMGIRDLE", dbInteger)), err::FieldExists);
    db.AppendTableDef(t);
    EXPECT_JET_ERROR(db.AppendTableDef(t), err::TableExists);

    // The lookup ignores case, while Name() gives the spelling the table was made with.
    const TableDef back = db.GetTableDef("4GIRDLES");
    EXPECT_EQ(back.Name(), "4Girdles");
    const struct {
        const char* name;
        int16_t type;
        int32_t size;
        // 16 is dbAutoIncrField, set on the AutoNumber field alone.
        int32_t attributes;
        bool zeroLength;
    } expected[] = {{"numClient_Id", dbLong, 4, 0, false},      {"numDiamond_Rec", dbBoolean, 1, 0, false},
                    {"numGirdle_Id", dbLong, 4, 16, false},     {"numGirdle", dbInteger, 2, 0, false},
                    {"txtGirdle", dbText, 50, 0, true},         {"txtDesc", dbMemo, 0, 0, true},
                    {"numPrice", dbCurrency, 8, 0, false},      {"numWeight", dbDouble, 8, 0, false},
                    {"txtU_Date", dbDate, 8, 0, false},         {"picPicture", dbLongBinary, 0, 0, false},
                    {"numByte", dbByte, 1, 0, false}};
    // Stops the test on a mismatch, since the loop indexes Fields() by the length of expected. The
    // rows of expected must keep the order of the AppendField calls.
    ASSERT_EQ(back.Fields().size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FieldDef& f = back.Fields()[qsizetype(i)];
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.type, expected[i].type) << f.name.toStdString();
        EXPECT_EQ(f.size, expected[i].size) << f.name.toStdString();
        EXPECT_EQ(f.attributes, expected[i].attributes) << f.name.toStdString();
        EXPECT_EQ(f.allowZeroLength, expected[i].zeroLength) << f.name.toStdString();
    }
    ASSERT_EQ(back.Indexes().size(), 1);
    EXPECT_EQ(back.Indexes()[0].name, "PrimaryKey");
    EXPECT_TRUE(back.Indexes()[0].unique);
    // The semicolon-separated string given to IndexDef comes back as a list in the same order.
    EXPECT_EQ(back.Indexes()[0].fields, (QStringList{"numClient_Id", "numDiamond_Rec", "numGirdle_Id"}));
    EXPECT_EQ(db.TableNames(), QStringList{"4Girdles"});

    // Constructing a FieldDef checks nothing here; the width of 300 is refused only when the field
    // is appended.
    FieldDef badText("txtTooWide", dbText, 300);
    EXPECT_JET_ERROR(db.AppendField("4Girdles", badText), err::InvalidArgument);
    EXPECT_JET_ERROR(db.AppendField("4Girdles", FieldDef("numX", 9)), err::InvalidArgument);
    EXPECT_JET_ERROR(db.AppendField("noSuchTable", FieldDef("numX", dbLong)), err::TableNotFound);
}

TEST_F(SchemaTest, ZeroLengthTextIsRefusedWhereTheFieldDoesNotAcceptIt)
{
    TableDef t("0Parameter_Rec");
    // A plain FieldDef refuses zero-length text by default, whereas Text() makes a field that
    // accepts it.
    t.AppendField(FieldDef("Parmameter_Id", dbText, 50));
    t.AppendField(Text("Last_Client", 50));
    db.AppendTableDef(t);
    Recordset rs = db.OpenRecordset("0Parameter_Rec");
    rs.AddNew();
    // The refusal comes from SetField, not from Update, and the new row stays pending until
    // CancelUpdate drops it.
    EXPECT_JET_ERROR(rs.SetField("Parmameter_Id", QString("")), err::ZeroLengthNotAllowed);
    rs.SetField("Last_Client", QString(""));
    rs.CancelUpdate();
    db.SetAllowZeroLength("0Parameter_Rec", "Parmameter_Id", true);
    rs = db.OpenRecordset("0Parameter_Rec");
    rs.AddNew();
    rs.SetField("Parmameter_Id", QString(""));
    rs.Update();
    // Null = '' is not true in SQL, so a count of 1 shows the value was stored as empty text and
    // not turned into Null.
    EXPECT_EQ(Count("0Parameter_Rec", "Parmameter_Id = ''"), 1);
}

TEST_F(SchemaTest, FieldsAreAppendedDeletedAndWidenedOnATableWithRows)
{
    CreatePhotos();
    AddPhoto(1, 1, 1);
    AddPhoto(1, 1, 2);
    FieldDef memo("txtHiddenNotes", dbMemo);
    memo.allowZeroLength = true;
    db.AppendField("3Photos", memo);
    EXPECT_JET_ERROR(db.AppendField("3Photos", FieldDef("TXTHIDDENNOTES", dbMemo)), err::FieldExists);
    // Rows that were there before the field get Null, even though the field accepts zero-length
    // text.
    EXPECT_EQ(Count("3Photos", "txtHiddenNotes Is Null"), 2);

    // An autonumber added to a table that holds rows numbers them in their order.
    db.AppendField("3Photos", AutoNumber("numRow_Id"));
    // Sorted by numPhoto_Id, the order in which the rows were added, so the numbers are expected
    // as 1, then 2.
    Recordset rs = db.OpenRecordset("3Photos", QString(), "numPhoto_Id");
    EXPECT_EQ(rs.Field("numRow_Id").ToInt32(), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("numRow_Id").ToInt32(), 2);
    EXPECT_EQ(rs.Field("txtPicture").ToText(), "1_1_2.jpg");
    rs.Close();
    EXPECT_EQ(db.GetTableDef("3Photos").FindField("numRow_Id")->attributes, dbAutoIncrField);
    EXPECT_EQ(db.GetTableDef("3Photos").Indexes().size(), 1);
    // The counter goes on from the numbers given to the existing rows: after 1 and 2 this row gets
    // 3.
    AddPhoto(1, 1, 3);
    EXPECT_EQ(Count("3Photos", "numRow_Id = 3"), 1);

    // numPhoto_Id belongs to the primary key, and a field that an index uses cannot be deleted.
    EXPECT_JET_ERROR(db.DeleteField("3Photos", "numPhoto_Id"), err::CannotDeleteIndexed);
    db.DeleteField("3Photos", "txthiddennotes");
    db.DeleteField("3Photos", "numRow_Id");
    // Two fields were added and two deleted, which leaves the original four.
    EXPECT_EQ(db.GetTableDef("3Photos").Fields().size(), 4);
    EXPECT_JET_ERROR(db.DeleteField("3Photos", "txtHiddenNotes"), err::ItemNotFound);

    // Stored names such as 1_1_2.jpg have 9 characters, so a limit of 5 is refused rather than
    // cutting them.
    EXPECT_JET_ERROR(db.SetFieldSize("3Photos", "txtPicture", 5), err::TextTooLong);
    db.SetFieldSize("3Photos", "txtPicture", 20);
    EXPECT_EQ(db.GetTableDef("3Photos").FindField("txtPicture")->size, 20);
    rs = db.OpenRecordset("3Photos");
    rs.Edit();
    // 21 characters, one over the new limit of 20.
    EXPECT_JET_ERROR(rs.SetField("txtPicture", QString(21, 'a')), err::TextTooLong);
}

TEST_F(SchemaTest, IndexesAreCreatedAndDeletedPerTable)
{
    CreatePhotos();
    CreateJewelry(); // also has an index named PrimaryKey
    AddPhoto(1, 1, 1);
    AddPhoto(1, 2, 1);
    EXPECT_JET_ERROR(db.CreateIndex("3Photos", IndexDef("PrimaryKey", "numClient_Id", false)), err::IndexExists);
    // Both rows have photo number 1, differing only in jewelry, so a unique index on that field
    // alone cannot be built.
    EXPECT_JET_ERROR(db.CreateIndex("3Photos", IndexDef("ByPhoto", "numPhoto_Id", true)), err::DuplicateKey);
    EXPECT_JET_ERROR(db.CreateIndex("3Photos", IndexDef("ByNothing", "noSuchField", false)), err::ItemNotFound);
    // The name ByPhoto is free again, because the refused unique index left nothing behind.
    db.CreateIndex("3Photos", IndexDef("ByPhoto", "numPhoto_Id", false));
    EXPECT_EQ(db.GetTableDef("3Photos").Indexes().size(), 2);
    db.DeleteIndex("3Photos", "PrimaryKey");
    EXPECT_EQ(db.GetTableDef("3Photos").Indexes().size(), 1);
    // Index names belong to their table: deleting PrimaryKey on 3Photos leaves the one on
    // 2Jewelry.
    EXPECT_EQ(db.GetTableDef("2Jewelry").Indexes().size(), 1);
    AddPhoto(1, 1, 1); // no longer unique
    EXPECT_JET_ERROR(db.DeleteIndex("3Photos", "PrimaryKey"), err::ItemNotFound);
    db.DeleteTable("3Photos");
    EXPECT_FALSE(db.TableExists("3Photos"));
    EXPECT_EQ(db.TableNames(), QStringList{"2Jewelry"});
}

TEST_F(SchemaTest, RelationCascadesDeletesAndRequiresParents)
{
    CreateJewelry();
    CreatePhotos();
    const int32_t keep = AddJewelry(1, "keep");
    const int32_t drop = AddJewelry(1, "drop");
    AddPhoto(1, keep, 1);
    AddPhoto(1, drop, 1);
    AddPhoto(1, drop, 2);
    AddPhoto(1, 999, 1); // an orphan, as old databases have them

    RelationDef relation("TBL_JEWELRY2TBL_PHOTOS", "2Jewelry", "3Photos", dbRelationDeleteCascade);
    relation.AppendField("numClient_ID");
    relation.AppendField("numJewelry_ID");
    // Existing rows are checked when the relation is added. The orphan makes it fail as a whole:
    // no relation is recorded and all 4 photos stay.
    EXPECT_JET_ERROR(db.AppendRelation(relation), err::RelatedRecordRequired);
    EXPECT_TRUE(db.Relations().isEmpty());
    EXPECT_EQ(Count("3Photos"), 4);

    // The second argument filters and the third sorts. The recordset opens on its first match, so
    // Delete needs no move before it.
    Recordset orphans = db.OpenRecordset("3Photos", "numJewelry_ID = 999", QString());
    orphans.Delete();
    orphans.Close();
    db.AppendRelation(relation);
    ASSERT_EQ(db.Relations().size(), 1);
    EXPECT_EQ(db.Relations()[0].attributes, dbRelationDeleteCascade);
    EXPECT_EQ(db.Relations()[0].foreignTable, "3Photos");
    EXPECT_JET_ERROR(db.AppendRelation(relation), err::ObjectExists);
    EXPECT_EQ(Count("3Photos"), 3);

    EXPECT_JET_ERROR(AddPhoto(1, 999, 1), err::RelatedRecordRequired);
    EXPECT_JET_ERROR(db.DeleteTable("2Jewelry"), err::InRelationship);
    // The relation rests on this unique index, so it is held for as long as the relation exists.
    EXPECT_JET_ERROR(db.DeleteIndex("2Jewelry", "PrimaryKey"), err::InRelationship);

    Recordset rs = db.OpenRecordset("2Jewelry", "txtDesc = 'drop'", QString());
    ASSERT_FALSE(rs.IsEOF());
    rs.Delete();
    // Of the 3 photos, the 2 belonging to the dropped piece go with it.
    EXPECT_EQ(Count("3Photos"), 1);
    EXPECT_EQ(Count("3Photos", "numJewelry_Id = " + QString::number(keep)), 1);
    rs.Close();

    db.DeleteRelation("TBL_JEWELRY2TBL_PHOTOS");
    EXPECT_TRUE(db.Relations().isEmpty());
    // With the relation gone, a photo without a parent is accepted again.
    AddPhoto(1, 999, 1);
}

TEST_F(SchemaTest, RebuildingAParentTableCascadesNothing)
{
    TableDef stones("3GemStones");
    stones.AppendField(FieldDef("numJewelry_Id", dbLong));
    stones.AppendField(FieldDef("numGem_Id", dbLong));
    // The relation below needs a unique index over exactly these parent fields.
    stones.AppendIndex(IndexDef("PrimaryKey", "numJewelry_Id;numGem_Id", true));
    db.AppendTableDef(stones);
    TableDef photos("3GemPhotos");
    photos.AppendField(FieldDef("numJewelry_Id", dbLong));
    photos.AppendField(FieldDef("numGem_Id", dbLong));
    db.AppendTableDef(photos);
    for (int gem = 1; gem <= 3; ++gem) {
        for (const QString table : {"3GemStones", "3GemPhotos"}) {
            Recordset rs = db.OpenRecordset(table);
            rs.AddNew();
            rs.SetField("numJewelry_Id", 1);
            rs.SetField("numGem_Id", gem);
            rs.Update();
        }
    }
    RelationDef relation("TBL_GEMS2TBL_GEM_PHOTOS", "3GemStones", "3GemPhotos", dbRelationDeleteCascade);
    relation.AppendField("numJewelry_Id");
    relation.AppendField("numGem_Id");
    db.AppendRelation(relation);

    db.AppendField("3GemStones", AutoNumber("numRow_Id")); // rebuilds the parent
    db.AppendField("3GemStones", FieldDef("numExtra", dbLong));
    db.DeleteField("3GemStones", "numRow_Id");               // and again
    // Had a rebuild removed the old parent rows with the cascade in force, these photos would have
    // gone too.
    EXPECT_EQ(Count("3GemPhotos"), 3);
    EXPECT_EQ(Count("3GemStones"), 3);

    // Inside a transaction that enforces keys a rebuild is refused; in a schema transaction it runs.
    DefaultWorkspace().BeginTrans();
    // numRow_Id was deleted above, so the refusal comes from the transaction and not from a name
    // already in use.
    EXPECT_JET_ERROR(db.AppendField("3GemStones", AutoNumber("numRow_Id")), err::SchemaChangeInTransaction);
    DefaultWorkspace().Rollback();
    DefaultWorkspace().BeginSchemaTrans();
    db.AppendField("3GemStones", AutoNumber("numRow_Id"));
    DefaultWorkspace().CommitTrans();
    EXPECT_EQ(Count("3GemPhotos"), 3);

    // The relation still works after the rebuilds: deleting gem 2 removes its one photo and leaves
    // those of gems 1 and 3.
    Recordset rs = db.OpenRecordset("3GemStones", "numGem_Id = 2", QString());
    rs.Delete();
    EXPECT_EQ(Count("3GemPhotos"), 2);
    EXPECT_EQ(Count("3GemPhotos", "numGem_Id = 2"), 0);
}

TEST_F(SchemaTest, RelationNeedsAUniqueIndexOnTheParentFields)
{
    CreateJewelry();
    CreatePhotos();
    RelationDef relation("R", "2Jewelry", "3Photos", dbRelationDeleteCascade);
    // The parent's field comes first, the child's second; with one name given, both sides use it.
    relation.AppendField("numJewelry_Id", "numPhoto_Id");
    relation.AppendField("txtDesc", "txtPicture");
    EXPECT_JET_ERROR(db.AppendRelation(relation), err::NoUniqueIndex);
    RelationDef missing("R", "2Jewelry", "3Photos", 0);
    missing.AppendField("noSuchField");
    // An unknown field is reported as such, not as a lacking unique index.
    EXPECT_JET_ERROR(db.AppendRelation(missing), err::ItemNotFound);
}

} // namespace
} // namespace jettest
