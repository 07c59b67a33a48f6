/*
 * Builds databases in the layout of the first version and fills them with sample rows. The layout
 * is derived backwards from the current schema: Version1TableDef copies a table, leaves out fields
 * added later, puts changed fields back to their first form, appends fields removed since, and
 * keeps the indexes that still fit. A change to the current schema therefore also reaches version
 * 1 unless it is recorded in the lists here. CreateVersion1Database writes the tables and the
 * version row, and FillVersion1Database then adds clients, appraisals and stones whose content
 * depends on the row numbers alone.
 */
#include "tools/oldappraisal/Version1Database.h"

#include "appraisaldb/Schema.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QFile>

#include <initializer_list>

namespace oldappraisal {

namespace jet = platform::jet;

namespace {

// The list only refers to its elements. They stay valid because kAddedLater is a brace-initialised
// constant at namespace scope; a TableChanges assigned from a temporary list would dangle.
struct TableChanges {
    const char* table;
    std::initializer_list<const char*> addedLater;
};

// Fields that the upgrade steps append (they are not in the first version).
const TableChanges kAddedLater[] = {
    {"1Clients", {"txtHiddenNotes", "txtSalut", "txtCustomer_Id", "txtEmail", "txtMobile", "txtComm"}},
    {"2Jewelry",
     {"numType_Of_Sale",
      "numSale_Price",
      "txtSale_Price",
      "numMiscs_Total_Value",
      "txtToday_Platinum",
      "txtToday_Silver",
      "numType_Of_Tax2",
      "numTax_Percent2",
      "txtTax_Percent2",
      "numTax2",
      "txtExecutor",
      "txtDeceased",
      "txtDOD",
      "numWatches_Total_Value",
      "txthiddennotes",
      "txtChangeLog",
      "txtExpiration",
      "txtU_Appraiser_Name",
      "txtAdditional_Costs_Percent",
      "numAdditional_Costs_Percent",
      "txtDevaluation",
      "numDevaluation",
      "txtDevaluation_Percent",
      "numDevaluation_Percent",
      "numWorkflow",
      "txtWorkflow"}},
    {"3GemStones",
     {"numGirdleVisible",
      "txtGirdleVisible",
      "numBulgePresent",
      "txtBulgePresent",
      "numCutMethod",
      "txtCutMethod",
      "numPhenomena",
      "txtPhenomena",
      "numCurvature",
      "txtTable",
      "numTable",
      "txtPavilion_Depth",
      "numPavilion_Depth",
      "numCut",
      "txtCut",
      "numPrint_Cut_Chart",
      "numClarityType",
      "txtClarityType",
      "numCrown_Height",
      "txtCrown_Height",
      "numCrown_Height_Percent",
      "txtCrown_Height_Percent",
      "numPavilion_Angle",
      "txtPavilion_Angle",
      "numStar_Percent",
      "txtStar_Percent",
      "numGirdle_Thickness_Percent",
      "txtGirdle_Thickness_Percent",
      "numLowerHalf_Percent",
      "txtLowerHalf_Percent",
      "numToneSat",
      "txtToneSat"}},
    {"3Metals", {"numDiameter", "txtDiameter", "numPrimary_Metal", "numFinger_Size"}},
    {"3Pearls",
     {"numCircled", "numMatching", "txtMatching", "numStrand", "txtLength1", "numLength1", "txtLength2", "numLength2"}},
};

// Both names are compared without regard to case. A field counts only under its own table, so
// numDiameter is dropped from 3Metals but would be kept elsewhere, and a table that is not listed
// keeps all its fields.
bool AddedLater(const QString& table, const QString& field)
{
    for (const TableChanges& t : kAddedLater) {
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) != 0)
            continue;
        for (const char* name : t.addedLater) {
            if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The first form of fields that later versions made again, and the fields that later versions removed.
void FirstForm(const QString& table, jet::FieldDef& field)
{
    const QString t = table.toLower();
    const QString f = field.name.toLower();
    if (t == QLatin1String("3gemstones") &&
        (f == QLatin1String("numcrown_angle") || f == QLatin1String("numpavilion_depth_percent"))) {
        // Type and size are set together, because the field is a copy of the current definition
        // and would otherwise keep the width of its present type.
        field.type = jet::dbInteger;
        field.size = 2;
    }
    // Texts without a width of their own, and those made wider later, were 50 characters.
    if (field.type == jet::dbText && field.size > 50)
        field.size = 50;
    // Applies to the fields carried over from the current schema; those from AppendRemovedFields
    // do not pass through here and keep the definition given there.
    if (field.type == jet::dbText || field.type == jet::dbMemo)
        field.allowZeroLength = false;
}

// Runs after the carried-over fields are in place, so the removed ones stand last in the table.
// Tables not named here are left as they are.
void AppendRemovedFields(const QString& table, jet::TableDef& def)
{
    const QString t = table.toLower();
    if (t == QLatin1String("1clients")) {
        // Only the picture data is added for clients: numPicture and txtPicture, which
        // FillVersion1Database also sets, come from the current layout. 2Jewelry needs all three.
        def.AppendField(jet::FieldDef(QStringLiteral("picPicture"), jet::dbLongBinary));
    } else if (t == QLatin1String("2jewelry")) {
        def.AppendField(jet::FieldDef(QStringLiteral("numPicture"), jet::dbInteger));
        // Stays 255 wide, since the cut to 50 characters is made in FirstForm, which this field
        // does not go through.
        def.AppendField(jet::FieldDef(QStringLiteral("txtPicture"), jet::dbText, 255));
        def.AppendField(jet::FieldDef(QStringLiteral("picPicture"), jet::dbLongBinary));
    } else if (t == QLatin1String("3gemstones")) {
        // The single girdle text, copied into 4Girdles by version 3.
        def.AppendField(jet::FieldDef(QStringLiteral("txtGirdle"), jet::dbText, 50));
    }
}

const char* const kVersion1Tables[] = {"0Parameter_Rec", "1Clients",    "2Jewelry",        "3GemStones",
                                       "3Instruments",   "3Metals",     "3Pearls",         "3Printed_Components",
                                       "4Enhancements",  "4Incl_Blems", "4Precious_Metals"};

} // namespace

// Accepts a table name in any case and throws TableNotFound for a table that version 1 did not
// have, even when the current schema has it.
jet::TableDef Version1TableDef(const QString& table)
{
    bool known = false;
    for (const char* name : kVersion1Tables)
        known = known || table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    if (!known)
        throw jet::JetError(jet::err::TableNotFound, QStringLiteral("No table \"%1\" at version 1").arg(table));
    const jet::TableDef current = appraisaldb::AppraisalTableDef(table);
    // Takes the name from the schema, so the spelling does not depend on how the caller wrote it.
    jet::TableDef def(current.Name());
    // Taken by value on purpose: FirstForm changes the field in place, and current must stay
    // untouched.
    for (jet::FieldDef field : current.Fields()) {
        if (AddedLater(table, field.name))
            continue;
        FirstForm(table, field);
        def.AppendField(field);
    }
    AppendRemovedFields(table, def);
    // Comes after the fields are complete, because an index is kept only when each of its fields
    // is found in def. One field that was added later is enough to drop the whole index.
    for (const jet::IndexDef& index : current.Indexes()) {
        bool present = true;
        for (const QString& field : index.fields)
            present = present && def.FindField(field) != nullptr;
        if (present)
            def.AppendIndex(index);
    }
    return def;
}

void CreateVersion1Database(const QString& path)
{
    // Stands outside the try block, so when creating the file fails, nothing at path is removed.
    jet::Database database = jet::Database::Create(path);
    try {
        for (const char* table : kVersion1Tables)
            database.AppendTableDef(Version1TableDef(QString::fromLatin1(table)));
        jet::Recordset parameters = database.OpenRecordset(QStringLiteral("0Parameter_Rec"));
        parameters.AddNew();
        // The field name is spelled this way in the table and has to be written the same here.
        parameters.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("Version"));
        parameters.SetField(QStringLiteral("Last_Client"), QStringLiteral(" 1"));
        parameters.Update();
        parameters.Close();
        database.Close();
    } catch (...) {
        // The file is closed before it is removed, as an open file cannot be deleted on Windows.
        // The caller gets the original exception and no half-made database is left.
        database.Close();
        QFile::remove(path);
        throw;
    }
}

// Gives the same bytes for the same seed and size, so a test can rebuild a picture and compare it
// with what an upgrade unpacked. The bytes start with the bitmap mark BM, but no valid header
// follows.
QByteArray SamplePicture(int seed, int size)
{
    QByteArray bytes("BM");
    bytes.reserve(size);
    uint32_t x = 2463534242u + uint32_t(seed) * 2654435761u;
    while (bytes.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Runs of repeated bytes, as pictures have, so the packed form is smaller.
        bytes.append(qsizetype(1 + (x & 7)), char(x >> 24));
    }
    // The last run can go up to seven bytes past the end and is cut off here.
    bytes.truncate(size);
    return bytes;
}

// Expects the version 1 layout with empty tables: the rows refer to each other by numbers counted
// from 1, which fit only when the ids are given out from 1 in the order of insertion.
void FillVersion1Database(jet::Database& database, const Version1Contents& contents)
{
    database.GetWorkspace().BeginTrans();
    // Shared by clients and appraisals, so contents.pictures limits both together. With 10 clients
    // and 5 pictures, clients 0, 4 and 8 take three and the first two appraisals get the rest.
    int pictures = 0;
    {
        jet::Recordset clients = database.OpenRecordset(QStringLiteral("1Clients"));
        for (int i = 0; i < contents.clients; ++i) {
            clients.AddNew();
            clients.SetField(QStringLiteral("txtFirst"), QStringLiteral("First%1").arg(i));
            clients.SetField(QStringLiteral("txtLast"), QStringLiteral("Last%1").arg(i));
            const bool pictured = i % 4 == 0 && pictures < contents.pictures;
            clients.SetField(QStringLiteral("numPicture"), int16_t(pictured ? -1 : 0));
            if (pictured) {
                ++pictures;
                clients.SetField(QStringLiteral("txtPicture"), QStringLiteral("client%1.bmp").arg(i));
                // qCompress puts the unpacked length in four bytes ahead of the zlib data, so the
                // stored field is not a plain zlib stream.
                clients.AppendChunk(QStringLiteral("picPicture"), qCompress(SamplePicture(i)));
            }
            clients.Update();
        }
        clients.Close();
    }
    {
        jet::Recordset jewelry = database.OpenRecordset(QStringLiteral("2Jewelry"));
        for (int i = 0; i < contents.appraisals; ++i) {
            jewelry.AddNew();
            // Deals the appraisals out in turn: with 3 clients, rows 0 to 3 belong to clients 1,
            // 2, 3 and 1. The max avoids a division by zero when there are no clients.
            jewelry.SetField(QStringLiteral("numClient_Id"), int32_t(1 + i % std::max(1, contents.clients)));
            jewelry.SetField(QStringLiteral("txtJewelry"), QStringLiteral("Ring %1").arg(i));
            const bool pictured = pictures < contents.pictures;
            jewelry.SetField(QStringLiteral("numPicture"), int16_t(pictured ? -1 : 0));
            if (pictured) {
                ++pictures;
                jewelry.SetField(QStringLiteral("txtPicture"), QStringLiteral("item%1.jpg").arg(i));
                // The offset keeps these seeds apart from the clients' seeds, which are the plain
                // row numbers, as long as there are no more than 100000 clients.
                jewelry.AppendChunk(QStringLiteral("picPicture"), qCompress(SamplePicture(100000 + i)));
            }
            jewelry.Update();
        }
        jewelry.Close();
    }
    {
        jet::Recordset stones = database.OpenRecordset(QStringLiteral("3GemStones"));
        for (int i = 0; i < contents.stones; ++i) {
            const int appraisal = contents.appraisals > 0 ? i % contents.appraisals : 0;
            stones.AddNew();
            // Uses the same formula as the appraisal row, so a stone and its appraisal name the
            // same client. With 3 clients and 10 appraisals, stone 14 goes to appraisal index 4,
            // which is jewelry id 5 and client 1 + 4 % 3 = 2.
            stones.SetField(QStringLiteral("numClient_Id"), int32_t(1 + appraisal % std::max(1, contents.clients)));
            stones.SetField(QStringLiteral("numJewelry_Id"), int32_t(1 + appraisal));
            const bool diamond = i % 2 == 0;
            stones.SetField(QStringLiteral("numDiamond_Rec"), diamond);
            // Other stones stay below 70, so they can never take the diamond's number 76.
            stones.SetField(QStringLiteral("numStone"), int16_t(diamond ? 76 : i % 70));
            stones.SetField(QStringLiteral("numShape"), int16_t(i % 12));
            stones.SetField(QStringLiteral("txtShape"), QStringLiteral("Shape%1").arg(i % 12));
            stones.SetField(QStringLiteral("numClarity"), int16_t(i % 20));
            stones.SetField(QStringLiteral("numColor2"), int16_t(i % 14));
            // Runs from -1 to 9, so negative values occur among the samples too; numBulge below
            // runs from -1 to 2.
            stones.SetField(QStringLiteral("numGirdle"), int16_t(i % 11 - 1));
            stones.SetField(QStringLiteral("txtGirdle"), QStringLiteral("Medium"));
            stones.SetField(QStringLiteral("numBulge"), int16_t(i % 4 - 1));
            stones.SetField(QStringLiteral("txtCrown_Angle"), QStringLiteral("34.5"));
            stones.SetField(QStringLiteral("txtFluorescence"), QStringLiteral("None"));
            stones.Update();
        }
        stones.Close();
    }
    // The three recordsets were closed in their own blocks, so all rows are stored before the
    // single transaction ends. An exception on the way skips this commit.
    database.GetWorkspace().CommitTrans();
}

} // namespace oldappraisal
