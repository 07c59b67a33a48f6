/*
 * Carries an appraisal database from version 5 to version 17 and, at the end, brings it to the
 * current schema. The early steps add or remake columns and fill them, and one moves pictures out
 * of the jewelry table into photo rows. A column that needs another type or width is dropped and
 * made again, its content held in a temporary column or read back from a matching text.
 * ConformToCurrentSchema works differently: it compares the file with the schema definitions of
 * appraisaldb and changes what differs. Steps must run in version order, as later ones alter
 * columns that earlier ones made.
 */
#include "maintenance/UpgradeSteps.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "maintenance/PictureExport.h"
#include "maintenance/StepSupport.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"
#include "platform/ui/Pointer.h"

#include <algorithm>
#include <functional>

namespace maintenance {

namespace jet = platform::jet;
using jet::Value;
namespace FT = appraisaldb::FieldType;

namespace {

const Value kMinus1 = Value(int16_t{-1});
const Value kSingleZero = Value(0.0f);
const Value kSingleMinus1 = Value(-1.0f);
const Value kEmpty = Value(QString(QLatin1String("")));

void Add(const char* table, const char* name, int16_t type, int16_t size)
{
    AppendField(QString::fromLatin1(table), QString::fromLatin1(name), type, size);
}

void Drop(const char* table, const char* name)
{
    DeleteField(QString::fromLatin1(table), QString::fromLatin1(name));
}

// Asks the file itself, not the current schema, so it also sees a column that was added a moment
// ago in the same step.
bool HasField(const char* table, const char* name)
{
    return Db().GetTableDef(QString::fromLatin1(table)).FindField(QString::fromLatin1(name)) != nullptr;
}

void Hourglass()
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
}

// The temporary copy of a field that is made again wider: as wide as the field it holds.
void AddTemporaryCopy(const char* table, const char* field)
{
    const jet::TableDef def = Db().GetTableDef(QString::fromLatin1(table));
    const jet::FieldDef* current = def.FindField(QString::fromLatin1(field));
    // At least 50 characters, and more when the field is wider: a field of 30 gets a copy of 50,
    // one of 60 a copy of 60, so no text is cut on the way out.
    const int16_t size = static_cast<int16_t>(std::max<int32_t>(50, current ? current->size : 50));
    // The joined name is a temporary QByteArray that lasts until the end of this statement; its
    // constData must not be kept for later.
    Add(table, (QByteArray(field) + "_tmp").constData(), FT::Text, size);
    SetRows(table, "",
            {Setting{QString::fromLatin1(field) + QStringLiteral("_tmp"), Value(), QString::fromLatin1(field)}});
}

// The third member names the column to copy from and the Value stays Null. The setting belongs in
// an update made after the field is added again and before DropTemporaryCopy.
Setting CopyBack(const char* field)
{
    return Setting{QString::fromLatin1(field), Value(), QString::fromLatin1(field) + QStringLiteral("_tmp")};
}

void DropTemporaryCopy(const char* table, const char* field)
{
    Drop(table, (QByteArray(field) + "_tmp").constData());
}

// Takes the definition from the current schema by name, without regard to case, and returns a
// copy. A name the schema does not know is an error, so a misspelt relation stops the step instead
// of being passed over.
jet::RelationDef CurrentRelation(const QString& name)
{
    for (const jet::RelationDef& relation : appraisaldb::AppraisalRelations()) {
        if (relation.name.compare(name, Qt::CaseInsensitive) == 0)
            return relation;
    }
    throw jet::JetError(jet::err::ItemNotFound, QStringLiteral("No relation \"%1\"").arg(name));
}

bool HasRelation(const QString& name)
{
    // Kept in a variable because begin and end must come from the same list; two calls of
    // Relations would give iterators into two different ones.
    const QList<jet::RelationDef> relations = Db().Relations();
    return std::any_of(relations.begin(), relations.end(),
                       [&](const jet::RelationDef& r) { return r.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void AppendRelation(const jet::RelationDef& relation)
{
    Db().AppendRelation(relation);
}

// Step 14 to 15; repeat: run again on a file that has it already, so only what is missing is made.
void RunStep14To15(bool repeat)
{
    struct NewField {
        const char* table;
        const char* name;
        int16_t type;
        int16_t size;
        Value value; // Null: none
    };
    // A starting value may be given for 2Jewelry columns only: the values are gathered in one list
    // without their table name, and that list is written to 2Jewelry.
    const NewField fields[] = {
        {"1Clients", "txtEmail", FT::Text, 50, {}},
        {"1Clients", "txtMobile", FT::Text, 30, {}},
        {"1Clients", "txtComm", FT::Text, 255, {}},
        {"5Reports", "txtEmail", FT::Text, 50, {}},
        {"5Reports", "txtMobile", FT::Text, 30, {}},
        {"5Reports", "txtComm", FT::Text, 255, {}},
        {"2Jewelry", "txtDevaluation", FT::Text, 6, {}},
        {"2Jewelry", "numDevaluation", FT::Single, 4, kSingleZero},
        {"2Jewelry", "txtDevaluation_Percent", FT::Text, 6, {}},
        {"2Jewelry", "numDevaluation_Percent", FT::Single, 4, kSingleZero},
        {"2Jewelry", "numWorkflow", FT::Integer, 2, kMinus1},
        {"2Jewelry", "txtWorkflow", FT::Text, 50, {}},
    };
    QList<Setting> jewelryValues;
    for (const NewField& f : fields) {
        // A skipped column adds nothing to jewelryValues either. On a repeat, devaluations and
        // workflow states already entered therefore stay, and only columns made in this run are
        // set to 0 or -1.
        if (repeat && HasField(f.table, f.name))
            continue;
        Add(f.table, f.name, f.type, f.size);
        if (!f.value.IsNull())
            jewelryValues.append(Set(f.name, f.value));
    }
    appshell::ShowProgressBar();
    const int64_t jewelry = RowCount("2Jewelry");
    if (!jewelryValues.isEmpty())
        SetRows("2Jewelry", "", jewelryValues);
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), jewelry, jewelry, QStringLiteral(" Jewelry records. "));
    Hourglass();
    appshell::Pause(3);

    // Photo rows whose appraisal is gone cannot stay under the relation.
    const jet::RelationDef photos = CurrentRelation(QStringLiteral("TBL_JEWELRY2TBL_PHOTOS"));
    appshell::ShowProgressBar();
    const int64_t photoRows = RowCount("3Photos");
    // Uses the same relation definition that is appended below, so the rows removed are exactly
    // those that would violate it.
    const int64_t deleted = Db().DeleteRowsWithoutParent(photos);
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), photoRows, deleted, QStringLiteral(" Photo records. "));
    Hourglass();
    appshell::Pause(3);

    // On a first run the relation is made without a look. On a repeat it may be there already, and
    // a second one of the same name must not be appended. The same pattern guards the gem photo
    // table and its relation.
    if (!repeat || !HasRelation(photos.name))
        AppendRelation(photos);
    appshell::Pause(3);
    if (!repeat || !Db().TableExists(QStringLiteral("3GemPhotos")))
        appraisaldb::CreateGemPhotosTable();
    // The table comes before its relation, which needs both sides to exist. A newly created table
    // has no rows, so no orphans have to be removed first.
    const jet::RelationDef gemPhotos = CurrentRelation(QStringLiteral("TBL_GEMS2TBL_GEM_PHOTOS"));
    if (!repeat || !HasRelation(gemPhotos.name))
        AppendRelation(gemPhotos);
}

// Case does not matter but order does: Client, Jewelry equals client, JEWELRY but not Jewelry,
// Client. An index on the same columns in another order sorts and searches differently and counts
// as a different one.
bool SameFields(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

// Only the two numbers get a value, -1 for not entered. The new Text and Memo columns stay Null in
// the rows already there.
void UpgradeDatabase5To6()
{
    Add("2Jewelry", "txthiddennotes", FT::Memo, 4);
    Add("2Jewelry", "txtChangeLog", FT::Memo, 4);
    Add("3GemStones", "txtTable", FT::Text, 20);
    Add("3GemStones", "numTable", FT::Single, 4);
    Add("3GemStones", "txtPavilion_Depth", FT::Text, 20);
    Add("3GemStones", "numPavilion_Depth", FT::Single, 4);
    SetEveryRow("3GemStones", {Set("numTable", kSingleMinus1), Set("numPavilion_Depth", kSingleMinus1)},
                " Diamond/Gemstone records. ");
    Hourglass();
}

void UpgradeDatabase6To7()
{
    Add("3GemStones", "numCut", FT::Integer, 2);
    Add("3GemStones", "txtCut", FT::Text, 50);
    Add("3GemStones", "numPrint_Cut_Chart", FT::Integer, 2);
    Add("3GemStones", "numClarityType", FT::Integer, 2);
    Add("3GemStones", "txtClarityType", FT::Text, 50);
    Add("3GemStones", "numCrown_Height", FT::Single, 4);
    Add("3GemStones", "txtCrown_Height", FT::Text, 20);
    Add("3GemStones", "numCrown_Height_Percent", FT::Single, 4);
    Add("3GemStones", "txtCrown_Height_Percent", FT::Text, 20);
    // An Integer only until step 8 to 9, which drops this column and makes it again as Single to
    // hold fractions.
    Add("3GemStones", "numPavilion_Angle", FT::Integer, 2);
    Add("3GemStones", "txtPavilion_Angle", FT::Text, 50);
    Add("3GemStones", "numStar_Percent", FT::Integer, 2);
    Add("3GemStones", "txtStar_Percent", FT::Text, 50);
    Add("3GemStones", "numGirdle_Thickness_Percent", FT::Single, 4);
    Add("3GemStones", "txtGirdle_Thickness_Percent", FT::Text, 20);
    Add("3GemStones", "numLowerHalf_Percent", FT::Integer, 2);
    Add("3GemStones", "txtLowerHalf_Percent", FT::Text, 50);

    appshell::ShowProgressBar();
    const int64_t rows = RowCount("3GemStones");
    // SetRows takes no words for a report, unlike SetEveryRow, so this step queues its count
    // itself, once for this update and the clarity changes together.
    SetRows("3GemStones", "",
            {Set("numCut", kMinus1), Set("numPrint_Cut_Chart", kMinus1), Set("numClarityType", kMinus1),
             Set("numCrown_Height", kSingleMinus1), Set("numCrown_Height_Percent", kSingleMinus1),
             Set("numPavilion_Angle", kMinus1), Set("numStar_Percent", kMinus1),
             Set("numGirdle_Thickness_Percent", kSingleMinus1), Set("numLowerHalf_Percent", kMinus1)});
    // Coloured stones move to the wider clarity scale; highest codes first, so no row moves twice. A row
    // whose kind flag has no value is neither kind and keeps its clarity.
    SetRows("3GemStones", "numDiamond_Rec = False AND numClarity >= 8", {Set("numClarity", Value(int16_t{12}))});
    SetRows("3GemStones", "numDiamond_Rec = False AND numClarity = 7", {Set("numClarity", Value(int16_t{10}))});
    // A 6 becomes 8 here. Run before the first of the four statements, that 8 would match
    // numClarity >= 8 and end as 12; likewise a 5 moved to 6 too early would end as 8. Codes below
    // 5 keep their number.
    SetRows("3GemStones", "numDiamond_Rec = False AND numClarity = 6", {Set("numClarity", Value(int16_t{8}))});
    SetRows("3GemStones", "numDiamond_Rec = False AND numClarity = 5", {Set("numClarity", Value(int16_t{6}))});
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, rows, QStringLiteral(" Diamond/Gemstone records. "));
    Hourglass();
}

// Pictures leave the database in two stages. First the stored pictures of both tables are
// exported, before any column is touched; then each picture flag of a jewelry row becomes a row in
// 3Photos, and the six old picture columns are dropped. In 1Clients only picPicture goes, while
// its flag and text columns stay.
void UpgradeDatabase7To8(const QString& databasePath)
{
    // A picture that could not be written would be lost with its column: the step stops instead.
    const PictureExportCounts jewelryPictures = ExportJewelryPictures(databasePath);
    const PictureExportCounts clientPictures = ExportClientPictures(databasePath);
    if (jewelryPictures.failed + clientPictures.failed > 0) {
        throw jet::JetError(jet::err::DiskIo, QStringLiteral("%1 pictures could not be written to %2")
                                                  .arg(jewelryPictures.failed + clientPictures.failed)
                                                  .arg(PhotosFolderBeside(databasePath)));
    }
    Add("1Clients", "txthiddennotes", FT::Memo, 4);
    Drop("1Clients", "picPicture");
    appraisaldb::CreatePhotosTable();
    // Leaves the shared rsPhotos open for the loop below; it is closed together with rs.
    appraisaldb::OpenPhotosTable(QStringLiteral("3Photos"));

    appshell::ShowProgressBar();
    int64_t rows = RowCount("2Jewelry");
    int64_t pictured = 0;
    int64_t photos = 0;
    int64_t failures = 0;
    jet::Recordset& rs = appraisaldb::rsJewelry;
    // Rows without a picture are never visited; a Null flag does not satisfy <> 0 and counts as no
    // picture.
    rs = Db().OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numPicture <> 0 OR numPicture2 <> 0"), {});
    while (!rs.IsEOF()) {
        ++pictured;
        // AddPhotoRecord is not passed the client and jewelry keys, so they are put into the
        // shared current records before it is called for this row.
        appraisaldb::curClient.numClient_ID = appraisaldb::ReadLong(rs, QStringLiteral("numClient_Id"));
        appraisaldb::curJewelry.numJewelry_ID = appraisaldb::ReadLong(rs, QStringLiteral("numJewelry_Id"));
        // Numbers the photos of one piece without gaps. With both pictures the calls get "1" with
        // number 1 and "2" with number 2; with only the second picture the call gets "2" with
        // number 1. The number moves on even when adding the first record failed.
        int16_t photoNumber = 1;
        if (appraisaldb::ReadInteger(rs, QStringLiteral("numPicture")) != 0) {
            ++photos;
            if (!AddPhotoRecord(databasePath, QStringLiteral("1"), photoNumber,
                                appraisaldb::ReadText(rs, QStringLiteral("txtPicture"))))
                ++failures;
            ++photoNumber;
        }
        if (appraisaldb::ReadInteger(rs, QStringLiteral("numPicture2")) != 0) {
            ++photos;
            if (!AddPhotoRecord(databasePath, QStringLiteral("2"), photoNumber,
                                appraisaldb::ReadText(rs, QStringLiteral("txtPicture2"))))
                ++failures;
        }
        rs.MoveNext();
    }
    // rs reads 2Jewelry, whose columns are dropped next, so it has to be closed by then.
    appraisaldb::CloseRecordset(rs);
    appraisaldb::CloseRecordset(appraisaldb::rsPhotos);
    for (const char* field : {"numPicture", "txtPicture", "picPicture", "numPicture2", "txtPicture2", "picPicture2"})
        Drop("2Jewelry", field);
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, pictured, QStringLiteral(" Jewelry records. "));
    // Counted per picture, unlike the report before it: a piece with two pictures adds one to
    // pictured and two to photos.
    QueueCount(QStringLiteral("DB185"), photos, failures, QStringLiteral(" Photo records. "));
    Hourglass();
}

// Remakes three numeric columns as Single and reads their values back from the text columns beside
// them. The old numbers are not saved, so the texts are the only source: a row with an empty text
// ends with -1 in that column.
void UpgradeDatabase8To9(const QString&)
{
    const char* pairs[][2] = {{"numCrown_Angle", "txtCrown_Angle"},
                              {"numPavilion_Angle", "txtPavilion_Angle"},
                              {"numPavilion_Depth_Percent", "txtPavilion_Depth_Percent"}};
    for (const auto& pair : pairs)
        Drop("3GemStones", pair[0]);
    for (const auto& pair : pairs)
        Add("3GemStones", pair[0], FT::Single, 4);

    appshell::ShowProgressBar();
    const int64_t rows = RowCount("3GemStones");
    // Must come before the loop, which overwrites -1 only where there is a text; run afterwards it
    // would wipe the converted numbers.
    SetRows("3GemStones", "",
            {Set(pairs[0][0], kSingleMinus1), Set(pairs[1][0], kSingleMinus1), Set(pairs[2][0], kSingleMinus1)});
    // Only rows with a text to read need a visit.
    int64_t converted = 0;
    jet::Recordset rs = Db().OpenRecordset(
        QStringLiteral("3GemStones"),
        QStringLiteral("txtCrown_Angle <> '' OR txtPavilion_Angle <> '' OR txtPavilion_Depth_Percent <> ''"), {});
    while (!rs.IsEOF()) {
        ++converted;
        rs.Edit();
        for (const auto& pair : pairs) {
            // A row is selected when any one of its three texts is filled, so the others may be
            // empty here and must keep their -1. The text is read by the rules of the locale,
            // since a decimal sign may be a comma or a point.
            const QString text = appraisaldb::ReadText(rs, QString::fromLatin1(pair[1]));
            if (!text.isEmpty())
                rs.SetField(QString::fromLatin1(pair[0]), appshell::ParseLocaleNumber(text));
        }
        rs.Update();
        rs.MoveNext();
    }
    rs.Close();
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, converted, QStringLiteral(" Diamond/Gemstone records. "));
    Hourglass();
}

void UpgradeDatabase9To10(const QString&)
{
    Add("2Jewelry", "txtExpiration", FT::Text, 2);
}

// Four Text fields are widened to 80 characters, each by the same sequence: copy to a temporary
// column, drop, add again wider, copy back, drop the copy. The order matters, because the copy is
// the only place the text exists between the drop and the copying back.
void UpgradeDatabase10To11(const QString&)
{
    Add("1Clients", "txtSalut", FT::Text, 20);
    Add("2Jewelry", "txtU_Appraiser_Name", FT::Text, 80);
    Add("5Reports", "txtU_Appraiser_Name", FT::Text, 80);

    // Both fields of 3Metals go through the sequence side by side, so one update restores them and
    // also sets the new numPrimary_Metal, with a single report.
    AddTemporaryCopy("3Metals", "txtMethod");
    AddTemporaryCopy("3Metals", "txtTrade_Marks");
    Drop("3Metals", "txtMethod");
    Drop("3Metals", "txtTrade_Marks");
    Add("3Metals", "numPrimary_Metal", FT::Integer, 2);
    Add("3Metals", "txtMethod", FT::Text, 80);
    Add("3Metals", "txtTrade_Marks", FT::Text, 80);
    SetEveryRow("3Metals", {Set("numPrimary_Metal", kMinus1), CopyBack("txtMethod"), CopyBack("txtTrade_Marks")},
                " Metal records. ");
    Hourglass();
    DropTemporaryCopy("3Metals", "txtMethod");
    DropTemporaryCopy("3Metals", "txtTrade_Marks");

    AddTemporaryCopy("3Instruments", "txtInstrument");
    Drop("3Instruments", "txtInstrument");
    Add("3Instruments", "txtInstrument", FT::Text, 80);
    SetEveryRow("3Instruments", {CopyBack("txtInstrument")}, " Instrument records. ");
    Hourglass();
    DropTemporaryCopy("3Instruments", "txtInstrument");

    AddTemporaryCopy("3GemStones", "txtFluorescence");
    Drop("3GemStones", "txtFluorescence");
    Add("3GemStones", "txtFluorescence", FT::Text, 80);
    Add("3GemStones", "numToneSat", FT::Integer, 2);
    Add("3GemStones", "txtToneSat", FT::Text, 50);
    SetEveryRow("3GemStones", {CopyBack("txtFluorescence"), Set("numToneSat", kMinus1)}, " Gemstone records. ");
    Hourglass();
    DropTemporaryCopy("3GemStones", "txtFluorescence");
}

// Gives the report table the column that 1Clients got in the step before, with the same type and
// width.
void UpgradeDatabase11To12(const QString&)
{
    Add("5Reports", "txtSalut", FT::Text, 20);
}

void UpgradeDatabase12To13(const QString&)
{
    Add("1Clients", "txtCustomer_Id", FT::Text, 20);
    Add("5Reports", "txtCustomer_Id", FT::Text, 20);
    Add("2Jewelry", "txtAdditional_Costs_Percent", FT::Text, 6);
    Add("2Jewelry", "numAdditional_Costs_Percent", FT::Single, 4);
    SetEveryRow("2Jewelry", {Set("numAdditional_Costs_Percent", kSingleZero)}, " Jewelry records. ");
    Hourglass();

    // Jet refuses a zero-length string in a Text field that does not allow it, so the setting has
    // to precede the update that empties txtCutMethod.
    Db().SetAllowZeroLength(QStringLiteral("3GemStones"), QStringLiteral("txtShape"), true);
    Db().SetAllowZeroLength(QStringLiteral("3GemStones"), QStringLiteral("txtCutMethod"), true);
    appshell::ShowProgressBar();
    // The update below resets every diamond, whatever its cut method, and those coloured stones
    // whose cut method text is empty. A coloured stone with a text such as "Fancy" is left alone.
    const int64_t rows = RowCount("3GemStones");
    // A cut method with no value at all is left to the next step.
    const int64_t reset = SetRows("3GemStones", "numDiamond_Rec = True OR txtCutMethod = ''",
                                  {Set("txtCutMethod", kEmpty), Set("numCutMethod", kMinus1)});
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, reset, QStringLiteral(" Diamond/Gemstone records. "));
    Hourglass();

    Add("3Metals", "numFinger_Size", FT::Single, 4);
    SetEveryRow("3Metals", {Set("numFinger_Size", kSingleZero)}, " Metal records. ");
    Hourglass();
}

// Finishes what the step before left over: a Null number is found only with Is Null, since no
// comparison with a value selects it. Such rows get the same pair, empty text and -1.
void UpgradeDatabase13To14(const QString&)
{
    appshell::ShowProgressBar();
    const int64_t rows = RowCount("3GemStones");
    const int64_t reset =
        SetRows("3GemStones", "numCutMethod Is Null", {Set("txtCutMethod", kEmpty), Set("numCutMethod", kMinus1)});
    appshell::Pause(3);
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, reset, QStringLiteral(" Diamond/Gemstone records. "));
    Hourglass();
}

// A file at version 14 has none of these columns or relations yet, so they are made without
// checking.
void UpgradeDatabase14To15(const QString&)
{
    RunStep14To15(false);
}

// Version 16 needs no change to the data. The function still has to exist, because the driver
// finds a step by its position and every later entry would otherwise move down by one.
void UpgradeDatabase15To16(const QString&) {}

void UpgradeDatabase16To17(const QString&)
{
    // Has to run before ConformToCurrentSchema, which would also add the missing columns but sets
    // no values in the rows. The repeat would then find the columns present, skip them, and leave
    // numDevaluation and numWorkflow Null in old rows. The comparison with "Yes" is
    // case-sensitive.
    if (appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("QTRN")) == QLatin1String("Yes"))
        RunStep14To15(true);
    ConformToCurrentSchema();
}

// Works through tables, then relations, then text indexes, comparing before each change, so a part
// that already agrees is left as it is. The tables go first because a relation needs the columns
// and the indexes it rests on.
void ConformToCurrentSchema()
{
    for (const QString& name : appraisaldb::AppraisalTableNames()) {
        const jet::TableDef want = appraisaldb::AppraisalTableDef(name);
        if (!Db().TableExists(name)) {
            // A table made from the full definition needs no comparison of fields and indexes,
            // hence the continue.
            Db().AppendTableDef(want);
            continue;
        }
        const jet::TableDef have = Db().GetTableDef(name);
        for (const jet::FieldDef& field : want.Fields()) {
            const jet::FieldDef* current = have.FindField(field.name);
            if (!current) {
                Db().AppendField(name, field);
                continue;
            }
            // Widths only grow: a field of 50 where the schema has 80 is set to 80, while one of
            // 100 stays, so no text is cut. A field of a different type is not converted.
            if (current->type == jet::dbText && field.type == jet::dbText && current->size < field.size)
                Db().SetFieldSize(name, current->name, field.size);
            // Unlike the width, this setting is changed in both directions to match the schema.
            if ((current->type == jet::dbText || current->type == jet::dbMemo) &&
                current->allowZeroLength != field.allowZeroLength)
                Db().SetAllowZeroLength(name, current->name, field.allowZeroLength);
        }
        // Follows the fields because an index may cover a column that was added just above.
        // Indexes the file has beyond those of the schema are not looked at and stay.
        for (const jet::IndexDef& index : want.Indexes()) {
            const jet::IndexDef* current = have.FindIndex(index.name);
            if (current && SameFields(current->fields, index.fields) && current->unique == index.unique)
                continue;
            // An index cannot be altered in place, and its name must be free before the right one
            // is created.
            if (current)
                Db().DeleteIndex(name, current->name);
            Db().CreateIndex(name, index);
        }
    }
    int64_t related = 0;
    int64_t removed = 0;
    for (const jet::RelationDef& relation : appraisaldb::AppraisalRelations()) {
        // Judged by name alone: a relation already in the file is kept as it stands, even where
        // its definition differs.
        if (HasRelation(relation.name))
            continue;
        // An appraisal whose client row is gone is still found by the search and the reports: such a file
        // keeps its appraisals and goes without the cascade from clients. Rows below an appraisal are
        // reached only through it.
        if (relation.table.compare(QLatin1String("1Clients"), Qt::CaseInsensitive) == 0 &&
            Db().CountRowsWithoutParent(relation) > 0)
            continue;
        // Counted before the deletion and summed over the relations made here. Two child tables of
        // 100 and 40 rows that lose 3 and 0 give a report of 140 and 3.
        related += RowCount(relation.foreignTable.toLatin1().constData());
        removed += Db().DeleteRowsWithoutParent(relation);
        // Jet does not accept an enforced relation while child rows without a parent exist, so
        // this follows the deletion.
        Db().AppendRelation(relation);
    }
    if (removed > 0)
        QueueCount(QStringLiteral("DB18"), related, removed, QStringLiteral(" Unrelated records. "));
    // Last: the tables no longer change, so the index is read once.
    const auto fieldSet = [](const QStringList& fields) {
        // Lower case and sorting make two field lists equal whatever their case and order, so
        // txtLast, txtFirst matches TXTFIRST, txtLast. SameFields is stricter, because the order
        // of columns matters in an ordinary index.
        QStringList lower;
        for (const QString& f : fields)
            lower << f.toLower();
        lower.sort();
        return lower;
    };
    for (const appraisaldb::AppraisalTextIndex& index : appraisaldb::AppraisalTextIndexes()) {
        // Rebuilding reads the rows of the table, so it is done only when the set of indexed
        // fields really differs.
        if (fieldSet(Db().TextIndexFields(index.table)) != fieldSet(index.fields))
            Db().CreateTextIndex(index.table, index.fields);
    }
}

} // namespace maintenance
