/*
 * Carries an appraisal database from version 1 to version 5, one function per version. The first
 * three steps add columns and tables between them and give the rows already there starting values,
 * with single statements where a condition is enough and a recordset loop where a value depends on
 * the row. The last step permits empty strings in a long list of Text fields, then walks the
 * client and jewelry tables and has a converter program handle their pictures. Counts are queued
 * on the way and shown after the commit. A step uses columns made by earlier ones, so the order of
 * versions is fixed.
 */
#include "maintenance/UpgradeSteps.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Schema.h"
#include "appshell/CommonDialogs.h"
#include "appshell/ConverterExchange.h"
#include "appshell/modIniErr.h"
#include "maintenance/PhotoConverter.h"
#include "maintenance/StepSupport.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QCoreApplication>
#include <QDir>

#include <utility>

namespace maintenance {

namespace jet = platform::jet;
using jet::Value;
namespace FT = appraisaldb::FieldType;

namespace {

// The C++ type of each constant follows the column it is written to: int16_t for Integer columns,
// float for Single columns and a zero-length string, which is not Null, for Text columns.
const Value kEmpty = Value(QString(QLatin1String("")));
const Value kMinus1 = Value(int16_t{-1});
const Value kZero = Value(int16_t{0});
const Value kSingleZero = Value(0.0f);
const Value kSingleMinus1 = Value(-1.0f);

// Lets the steps name tables and fields as plain literals; these must stay within Latin-1.
void Add(const char* table, const char* name, int16_t type, int16_t size)
{
    AppendField(QString::fromLatin1(table), QString::fromLatin1(name), type, size);
}

// Conditional row changes as one statement each; the message counts the rows read and those changed.
void CapCode(const char* table, const char* field, int16_t cap, const char* words)
{
    appshell::ShowProgressBar();
    const int64_t rows = RowCount(table);
    // With numColor2 and a cap of 11 the condition reads "numColor2 > 11", so a 14 becomes 11
    // while 11 and below stay. A Null code does not satisfy the comparison and stays Null.
    const QString condition = QStringLiteral("%1 > %2").arg(QString::fromLatin1(field)).arg(cap);
    const int64_t changed = Db().UpdateRows(QString::fromLatin1(table), condition,
                                            {Setting{QString::fromLatin1(field), Value(cap), QString()}});
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, changed, QString::fromLatin1(words));
}

} // namespace

// Rows that exist when a column is added hold Null in it, which is why the three sale columns are
// filled right after they are made. The two caps touch older columns and do not depend on that.
void UpgradeDatabase1To2()
{
    Add("2Jewelry", "numType_Of_Sale", FT::Integer, 2);
    Add("2Jewelry", "numSale_Price", FT::Single, 4);
    Add("2Jewelry", "txtSale_Price", FT::Text, 50);
    SetEveryRow("2Jewelry",
                {Set("numType_Of_Sale", kMinus1), Set("numSale_Price", kSingleZero), Set("txtSale_Price", kEmpty)},
                " Jewelry records. ");
    CapCode("3GemStones", "numColor2", 11, " Colored Gemstones records. ");
    CapCode("3Pearls", "numColor", 10, " Pearl records. ");
}

// Beyond the new columns this step moves data: the girdle of a diamond goes from 3GemStones into a
// row of its own in 4Girdles, and the old bulge code of a coloured stone is split off into a
// present flag with its text. The older columns numGirdle and numBulge are only read and keep
// their values.
void UpgradeDatabase2To3()
{
    Add("2Jewelry", "numMiscs_Total_Value", FT::Single, 4);
    Add("2Jewelry", "txtToday_Platinum", FT::Text, 50);
    Add("2Jewelry", "txtToday_Silver", FT::Text, 50);
    Add("2Jewelry", "numType_Of_Tax2", FT::Integer, 2);
    Add("2Jewelry", "numTax_Percent2", FT::Single, 4);
    Add("2Jewelry", "txtTax_Percent2", FT::Text, 50);
    Add("2Jewelry", "numTax2", FT::Single, 4);
    SetEveryRow("2Jewelry",
                {Set("numMiscs_Total_Value", kSingleZero), Set("txtToday_Platinum", kEmpty),
                 Set("txtToday_Silver", kEmpty), Set("numType_Of_Tax2", kMinus1), Set("numTax_Percent2", kSingleZero),
                 Set("txtTax_Percent2", kEmpty), Set("numTax2", kSingleZero)},
                " Jewelry records. ");

    // The girdles table has to exist before the loop below opens a recordset on it.
    appraisaldb::CreateGirdlesTable();
    Add("3GemStones", "numGirdleVisible", FT::Integer, 2);
    Add("3GemStones", "txtGirdleVisible", FT::Text, 50);
    Add("3GemStones", "numBulgePresent", FT::Integer, 2);
    Add("3GemStones", "txtBulgePresent", FT::Text, 50);

    appshell::ShowProgressBar();
    const int64_t rows = RowCount("3GemStones");
    // Diamonds: clarity codes from 15 up move to make room for two new grades. A code without a value
    // reads as 0 and stays.
    {
        jet::Recordset rs = Db().OpenRecordset(
            QStringLiteral("3GemStones"), QString::fromLatin1(kDiamond) + QStringLiteral(" AND numClarity >= 15"), {});
        while (!rs.IsEOF()) {
            const int16_t c = rs.Field(QStringLiteral("numClarity")).ToInt16();
            rs.Edit();
            // Code 15 becomes 16, 16 becomes 18 and 20 becomes 22, which leaves 15 and 17 free.
            // Old and new codes overlap, so each row is moved once from the value just read; two
            // statements would have to move 16 and above before 15.
            rs.SetField(QStringLiteral("numClarity"), int16_t(c > 15 ? c + 2 : 16));
            rs.Update();
            rs.MoveNext();
        }
        rs.Close();
    }
    // Diamonds with a girdle (a code of 0 or more, or none at all): visible, and one girdle row each.
    int64_t girdles = 0;
    {
        // One filter serves both the loop that writes the girdle rows and the update that marks
        // the stones visible, so the two always concern the same stones. Neither changes
        // numDiamond_Rec or numGirdle, so the filter still selects the same rows the second time.
        const QString withGirdle =
            QString::fromLatin1(kDiamond) + QStringLiteral(" AND (numGirdle >= 0 OR numGirdle Is Null)");
        jet::Recordset stones = Db().OpenRecordset(QStringLiteral("3GemStones"), withGirdle, {});
        jet::Recordset rows4 = Db().OpenRecordset(QStringLiteral("4Girdles"));
        while (!stones.IsEOF()) {
            rows4.AddNew();
            // The four key columns tie the new row to its stone and are copied as they are,
            // together with the girdle text, which is not adjusted when the code below is capped.
            for (const char* key : {"numClient_Id", "numJewelry_Id", "numDiamond_Rec", "numGem_Id", "txtGirdle"}) {
                rows4.SetField(QString::fromLatin1(key), stones.Field(QString::fromLatin1(key)));
            }
            // Codes above 8 are stored as 8, so an 11 becomes 8 and a 5 stays 5. Null is tested
            // first because it has no number to compare; it is passed on as Null, so such a stone
            // still gets its girdle row.
            const Value girdle = stones.Field(QStringLiteral("numGirdle"));
            rows4.SetField(QStringLiteral("numGirdle"),
                           !girdle.IsNull() && girdle.ToInt32() > 8 ? Value(int16_t{8}) : girdle);
            rows4.Update();
            ++girdles;
            stones.MoveNext();
        }
        stones.Close();
        rows4.Close();
        Db().UpdateRows(QStringLiteral("3GemStones"), withGirdle,
                        {Set("numGirdleVisible", Value(int16_t{1})), Set("txtGirdleVisible", Value("Visible"))});
    }
    // The diamonds the filter above left out: a negative code means no girdle row, and the visible
    // flag says so with -1 and an empty text.
    SetRows("3GemStones", "numDiamond_Rec = True AND numGirdle < 0",
            {Set("numGirdleVisible", kMinus1), Set("txtGirdleVisible", kEmpty)});
    SetRows("3GemStones", kDiamond, {Set("numBulgePresent", kMinus1), Set("txtBulgePresent", kEmpty)});
    // Coloured stones: the old bulge code becomes present / not present.
    const QString coloured = QString::fromLatin1(kColoured);
    // The three updates split the coloured stones by numBulge without overlap: below 0 gives -1
    // and no text, 0 gives "Not Present", above 0 or Null gives "Present". Null has to be named in
    // the last one, since no comparison with a number selects it. The code itself is not changed,
    // so the order of the three does not matter.
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured + QStringLiteral(" AND numBulge < 0"),
                    {Set("numBulgePresent", kMinus1), Set("txtBulgePresent", kEmpty)});
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured + QStringLiteral(" AND numBulge = 0"),
                    {Set("numBulgePresent", kZero), Set("txtBulgePresent", Value("Not Present"))});
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured + QStringLiteral(" AND (numBulge > 0 OR numBulge Is Null)"),
                    {Set("numBulgePresent", Value(int16_t{1})), Set("txtBulgePresent", Value("Present"))});
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured,
                    {Set("numGirdleVisible", kMinus1), Set("txtGirdleVisible", kEmpty)});
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), rows, rows, QStringLiteral(" Diamond/Gemstone records. "));
    // The first number is 0 because the girdle rows come from no older girdle table; the second is
    // the number of rows the loop added.
    QueueCount(QStringLiteral("DB18"), 0, girdles, QStringLiteral(" Girdle records. "),
               appshell::GetLabelText(QStringLiteral("19")));

    appraisaldb::CreateMiscsTable();
}

// Only rows that exist now need filling, so the four tables created at the end come without any
// update. The column picPicture2 is added but given no value; numPicture2 is 0, which the picture
// pass of the next step reads as no second picture.
void UpgradeDatabase3To4()
{
    Add("2Jewelry", "txtExecutor", FT::Text, 50);
    Add("2Jewelry", "txtDeceased", FT::Text, 50);
    Add("2Jewelry", "txtDOD", FT::Text, 50);
    Add("2Jewelry", "numPicture2", FT::Integer, 2);
    Add("2Jewelry", "txtPicture2", FT::Text, 255);
    Add("2Jewelry", "picPicture2", FT::LongBinary, 255);
    Add("2Jewelry", "numWatches_Total_Value", FT::Single, 4);
    SetEveryRow("2Jewelry",
                {Set("txtExecutor", kEmpty), Set("txtDeceased", kEmpty), Set("txtDOD", kEmpty),
                 Set("numPicture2", kZero), Set("txtPicture2", kEmpty), Set("numWatches_Total_Value", kSingleZero)},
                " Jewelry records. ");

    Add("3GemStones", "numCutMethod", FT::Integer, 2);
    Add("3GemStones", "txtCutMethod", FT::Text, 50);
    Add("3GemStones", "numPhenomena", FT::Integer, 2);
    Add("3GemStones", "txtPhenomena", FT::Text, 50);
    Add("3GemStones", "numCurvature", FT::Integer, 2);
    appshell::ShowProgressBar();
    const int64_t stones = RowCount("3GemStones");
    // Values that hold for every stone are written first with an empty condition; the cut method
    // follows in separate statements because it depends on the kind and shape of the stone.
    SetRows("3GemStones", "",
            {Set("numPhenomena", kMinus1), Set("txtPhenomena", kEmpty), Set("numCurvature", kMinus1)});
    SetRows("3GemStones", kDiamond, {Set("numCutMethod", kMinus1), Set("txtCutMethod", kEmpty)});
    const QString coloured = QString::fromLatin1(kColoured);
    // The other coloured stones first: the cabochons below leave shape 8 for shape 1.
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured + QStringLiteral(" AND (numShape <> 8 OR numShape Is Null)"),
                    {Set("numCutMethod", kZero), Set("txtCutMethod", Value("Fancy"))});
    // Shape 8 turns into shape 1, "Round", with cut method 1, "Cabochon". Were this run before the
    // update above, these stones would by then have shape 1, match numShape <> 8 and have their
    // cut method overwritten with 0, "Fancy".
    Db().UpdateRows(QStringLiteral("3GemStones"), coloured + QStringLiteral(" AND numShape = 8"),
                    {Set("numShape", Value(int16_t{1})), Set("txtShape", Value("Round")),
                     Set("numCutMethod", Value(int16_t{1})), Set("txtCutMethod", Value("Cabochon"))});
    appshell::HideProgressBar();
    QueueCount(QStringLiteral("DB18"), stones, stones, QStringLiteral(" Diamond/Gemstone records. "));

    Add("3Metals", "numDiameter", FT::Integer, 2);
    Add("3Metals", "txtDiameter", FT::Text, 20);
    SetEveryRow("3Metals", {Set("numDiameter", kMinus1), Set("txtDiameter", kEmpty)}, " Metal records. ");

    Add("3Pearls", "numCircled", FT::Integer, 2);
    Add("3Pearls", "numMatching", FT::Integer, 2);
    Add("3Pearls", "txtMatching", FT::Text, 50);
    Add("3Pearls", "numStrand", FT::Integer, 2);
    Add("3Pearls", "txtLength1", FT::Text, 20);
    Add("3Pearls", "numLength1", FT::Single, 4);
    Add("3Pearls", "txtLength2", FT::Text, 20);
    Add("3Pearls", "numLength2", FT::Single, 4);
    // numStrand starts at 0 for every pearl, and the statement that follows sets -1, its yes
    // value, on the strands. It has to come second or this update would clear it. In numMatching
    // and the two lengths, by contrast, -1 stands beside an empty text and marks a value not
    // entered.
    SetEveryRow("3Pearls",
                {Set("numCircled", kZero), Set("numMatching", kMinus1), Set("txtMatching", kEmpty),
                 Set("numStrand", kZero), Set("txtLength1", kEmpty), Set("numLength1", kSingleMinus1),
                 Set("txtLength2", kEmpty), Set("numLength2", kSingleMinus1)},
                " Pearl records. ");
    // A strand when the maximum size holds any text.
    SetRows("3Pearls", "txtMax_Size <> ''", {Set("numStrand", kMinus1)});

    appraisaldb::CreatePearlEnhancementsTable();
    appraisaldb::CreateWatchesTable();
    appraisaldb::CreateWatchComponentsTable();
    appraisaldb::CreateReportsTable();
}

namespace {

// A std::initializer_list does not own its strings' array. The arrays live as long as the program
// only because kZeroLength is a constant at namespace scope; an entry filled by assignment inside
// a function would be left pointing at an array that is gone.
struct ZeroLengthFields {
    const char* table;
    std::initializer_list<const char*> fields;
};

// Several of the names are columns that earlier steps add, such as txtSale_Price, txtGirdleVisible
// and txtPhenomena, so the list fits a database that has reached version 4 and not an older one.
const ZeroLengthFields kZeroLength[] = {
    {"1Clients",
     {"txtFirst", "txtMI", "txtLast", "txtStreet", "txtCity", "txtState", "txtZip", "txtTelephone", "txtPicture",
      "txtComments"}},
    {"2Jewelry",
     {"txtAppraisal_Type",
      "txtAppraisal_Reference",
      "txtToday_Gold",
      "txtToday_Platinum",
      "txtToday_Silver",
      "txtExecutor",
      "txtDeceased",
      "txtDOD",
      "txtJewelry_Code",
      "txtCertNo",
      "txtPicture",
      "txtPicture2",
      "txtDesc",
      "txtJewelry",
      "txtGrading_System",
      "txtJewelry_Manual_Value",
      "txtAdditional_Costs",
      "txtTax_Percent",
      "txtTax_Percent2",
      "txtSale_Price"}},
    {"3GemStones",
     {"txtQuantity",
      "txtMounted_Unmounted",
      "txtType_Of_Weight",
      "txtActual_Estimated",
      "txtWeight_Units",
      "txtStone_Weight",
      "txtTotal_Weight",
      "txtLength",
      "txtWidth",
      "txtWidth2",
      "txtDepth",
      "txtTable_Percent",
      "txtPavilion_Depth_Percent",
      "txtCrown_Angle",
      "txtGirdleVisible",
      "txtGirdle2",
      "txtBowTie",
      "txtPhenomena",
      "txtBulgePresent",
      "txtReference",
      "txtCulet",
      "txtPolish",
      "txtSymmetry",
      "txtFluorescence",
      "txtClarity",
      "txtColor",
      "txtColor2",
      "txtIntensity",
      "txtTransparency",
      "txtTone",
      "txtNature",
      "txtCost_Price",
      "txtDiscount",
      "txtMarkup",
      "txtRetail_Price",
      "txtDesc",
      "txtColor_Enhance"}},
    {"3Instruments", {"txtInstrument"}},
    {"3Metals", {"txtQuantity",         "txtColor",        "txtPurity",      "txtTested_Stamped", "txtCondition",
                 "txtFinish",           "txtMethod",       "txtTrade_Marks", "txtWeight_Units",   "txtGiven_Weight",
                 "txtWeight_Incl_Gems", "txtLength_Units", "txtLength",      "txtWidth_Units",    "txtWidth",
                 "txtDiameter",         "txtStyle",        "txtCost_Price",  "txtDiscount",       "txtMarkup",
                 "txtRetail_Price",     "txtDesc"}},
    {"3Miscs", {"txtQuantity", "txtCost_Price", "txtDiscount", "txtMarkup", "txtRetail_Price", "txtDesc"}},
    {"3Pearls", {"txtQuantity", "txtSize",        "txtMax_Size",     "txtLength_Units", "txtLength",   "txtLength1",
                 "txtLength2",  "txtComposition", "txtStyle",        "txtNature",       "txtSurface",  "txtColor",
                 "txtShape",    "txtNacre",       "txtLuster",       "txtOrient",       "txtMatching", "txtCost_Price",
                 "txtDiscount", "txtMarkup",      "txtRetail_Price", "txtDesc"}},
    {"3Watches",
     {"txtQuantity", "txtType", "txtWithCover", "txtBrand", "txtModel", "txtSerial", "txtSizeGender", "txtDiameter",
      "txtShape", "txtCrystal", "txtDialColor", "txtStrapColor", "txtMechanism", "txtCost_Price", "txtDiscount",
      "txtMarkup", "txtRetail_Price", "txtDesc"}},
    {"4Enhancements", {"txtEnhancement"}},
    {"4Girdles", {"txtGirdle"}},
    {"4Incl_Blems", {"txtIncl_Blem_Code", "txtIncl_Blem"}},
    {"4Pearl_Enhancements", {"txtEnhancement"}},
    {"4Precious_Metals", {"txtMetal"}},
    {"4Watch_Components", {"txtComponent"}},
    {"5Reports",
     {"txtFirst", "txtMI", "txtLast", "txtStreet", "txtCity", "txtState", "txtZip", "txtTelephone", "txtJewelry",
      "txtDesc", "txtAppraisal_Type", "txtCertNo", "txtJewelry_Code", "txtExecutor"}},
};

// One picture pass over the rows with a picture flag; returns rows, pictured, failed.
struct PassCounts {
    // Every row of the table, with or without a picture; it also serves as the row number handed
    // to the converter call.
    int64_t rows = 0;
    // Rows, not pictures: a jewelry row with two pictures adds one.
    int64_t pictured = 0;
    // Never more than pictured, since a conversion is tried only on pictured rows and a row fails
    // at most once.
    int64_t failed = 0;
};

// Walks the whole table and calls convert on the rows that pictured accepts. rs refers to a shared
// recordset of appraisaldb, so the row being converted is the current one there, and a caller can
// still close it when an exception leaves the loop. The progress bar is shown here but hidden by
// the caller, after whatever it still has to do.
template <typename Pictured, typename Convert>
PassCounts PicturePass(jet::Recordset& rs, const char* table, Pictured&& pictured, Convert&& convert)
{
    appshell::ShowProgressBar();
    PassCounts counts;
    rs = Db().OpenRecordset(QString::fromLatin1(table));
    const int64_t total = rs.RecordCount();
    while (!rs.IsEOF()) {
        ++counts.rows;
        if (pictured(rs)) {
            ++counts.pictured;
            // A failed conversion is counted and the pass goes on; only an exception ends it
            // early.
            if (!convert(static_cast<int32_t>(counts.rows)))
                ++counts.failed;
        }
        rs.MoveNext();
        // Row 50 of 200 gives 5000 / 200 = 25 percent. The test keeps a total of 0 out of the
        // division, and multiplying first in 64 bits keeps the fraction from being cut to 0.
        if (total > 0)
            appshell::SetProgressBarValue(static_cast<int>(counts.rows * 100 / total));
    }
    appraisaldb::CloseRecordset(rs);
    return counts;
}

} // namespace

// The zero-length settings come first and need no converter. After that the converter is started
// with Init, used for clients and then jewelry, and ended with Shut; the two passes run one after
// the other because they share the converter and the set of photo targets.
void UpgradeDatabase4To5(const QString& databasePath)
{
    for (const ZeroLengthFields& table : kZeroLength) {
        for (const char* field : table.fields) {
            Db().SetAllowZeroLength(QString::fromLatin1(table.table), QString::fromLatin1(field), true);
        }
    }

    // Checked before the first command, so that no picture pass is begun without the converter.
    RequireConverterProgram();
    appshell::SendConverterCommand(QStringLiteral("Init"), QString(), QString());
    // Gives pending events a turn after Init, before the first picture is handed over.
    QCoreApplication::processEvents();
    try {
        // Lives inside the try block, so when a pass throws it is destroyed before the catch block
        // runs.
        PhotoTargets photos(PhotosFolderBeside(databasePath));
        const PassCounts clients = PicturePass(
            appraisaldb::rsClients, "1Clients",
            [](const jet::Recordset& rs) { return appraisaldb::ReadInteger(rs, QStringLiteral("numPicture")) != 0; },
            [&](int32_t row) { return ConvertClientPhoto(row, photos); });
        appshell::HideProgressBar();
        QueueCount(QStringLiteral("DB18"), clients.rows, clients.pictured, QStringLiteral(" Client records. "));
        // The second report appears only when something failed, and sets the failed rows against
        // the pictured ones, not against the whole table.
        if (clients.failed > 0) {
            QueueCount(QStringLiteral("DB185"), clients.pictured, clients.failed, QStringLiteral(" Client photos."));
        }

        const PassCounts jewelry = PicturePass(
            appraisaldb::rsJewelry, "2Jewelry",
            [](const jet::Recordset& rs) {
                // The bitwise OR is nonzero when either flag is: 0 | -1 gives -1, and only 0 | 0
                // gives 0. One call of the conversion then deals with the row, whichever of the
                // two pictures it has.
                return (appraisaldb::ReadInteger(rs, QStringLiteral("numPicture")) |
                        appraisaldb::ReadInteger(rs, QStringLiteral("numPicture2"))) != 0;
            },
            [&](int32_t row) { return ConvertJewelryPhotos(row, photos); });
        appshell::SendConverterCommand(QStringLiteral("Shut"), QString(), QString());
        // Comes after the last conversion and before the step returns, hence before the driver
        // commits the database changes that go with the photos.
        photos.FlushToDisk();
        appshell::HideProgressBar();
        QueueCount(QStringLiteral("DB18"), jewelry.rows, jewelry.pictured, QStringLiteral(" Jewelry records. "));
        if (jewelry.failed > 0) {
            QueueCount(QStringLiteral("DB185"), jewelry.pictured, jewelry.failed, QStringLiteral(" Jewelry photos."));
        }
    } catch (...) {
        // The step stops before anything is kept; the converter is not left running.
        appraisaldb::CloseRecordset(appraisaldb::rsClients);
        // The exception may have come from either pass, and PicturePass closes its recordset only
        // when its loop runs to the end, so both shared recordsets are closed here.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelry);
        appshell::SendConverterCommand(QStringLiteral("Shut"), QString(), QString());
        appshell::HideProgressBar();
        // The driver has to see the failure, because a normal return would count as a finished
        // step.
        throw;
    }
}

} // namespace maintenance
