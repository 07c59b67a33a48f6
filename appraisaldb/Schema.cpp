/*
 * Defines the tables, indexes, relations and text index of the appraisal database and makes files
 * from them. Each table's columns are written in one function returning a TableDef, and
 * AppraisalTableDef picks that function by name, so creating a file and checking one work from the
 * same definitions. CreateAppraisalDatabase runs BuildAppraisalSchema, which appends the tables,
 * then the relations and the text index that need them, and last the version row. The Append and
 * Create functions for single fields and tables change the database ActiveDatabase() returns, so
 * that has to be set first. HasCurrentTables and AddMissingSearchIndexes hold an existing file
 * against the definitions.
 */
#include "appraisaldb/Schema.h"

#include "appraisaldb/Slots.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QFile>

#include <algorithm>
#include <initializer_list>

namespace appraisaldb {

using platform::jet::FieldDef;
using platform::jet::IndexDef;
using platform::jet::RelationDef;
using platform::jet::TableDef;

namespace {

// One column as the creators pass it: name, type code, size; auto-increment for a table's own id.
struct Column {
    // Held as a bare pointer, which is enough because the helpers below are called with string
    // literals; AddColumns makes the QString.
    const char* name;
    int16_t type;
    int16_t size;
    // Last and defaulted, so that the helpers for ordinary columns can leave it out; Auto alone
    // sets it.
    bool autoIncrement = false;
};

// Sizes passed with each type (only Text's matters).
constexpr Column B(const char* name)
{
    return {name, FieldType::Boolean, 2};
}
constexpr Column I(const char* name)
{
    return {name, FieldType::Integer, 2};
}
constexpr Column L(const char* name)
{
    return {name, FieldType::Long, 4};
}
constexpr Column Auto(const char* name)
{
    // The same type code as L, so a child table can hold the id in an L column. There the value is
    // copied from the parent row and must not be numbered anew.
    return {name, FieldType::Long, 4, true};
}
constexpr Column S(const char* name)
{
    // A Single keeps about seven significant digits. An amount of 1234567.89 is held as
    // 1234567.875, so two amounts are better compared with a tolerance than for equality.
    return {name, FieldType::Single, 4};
}
constexpr Column D(const char* name)
{
    return {name, FieldType::Date, 4};
}
constexpr Column M(const char* name)
{
    // For texts that may pass the 255 characters a Text column can hold, such as descriptions and
    // notes.
    return {name, FieldType::Memo, 4};
}
constexpr Column T(const char* name, int16_t size)
{
    return {name, FieldType::Text, size};
}
// Texts with no width of their own: as wide as a Text column goes, so whatever an editor accepts
// or the program writes fits.
constexpr Column W(const char* name)
{
    return {name, FieldType::Text, 255};
}

using Columns = std::initializer_list<Column>;

// Appends the columns in the order listed, after those def already has. A table can therefore be
// put together from several calls, as the component tables do with the price group between their
// own columns and txtDesc.
void AddColumns(TableDef& def, Columns columns)
{
    for (const Column& c : columns) {
        // A new FieldDef for each column: AppendFieldToTableDef sets name, type and size but
        // clears nothing, so a shared one would carry the auto-increment attribute on to the
        // columns after it.
        FieldDef field;
        if (c.autoIncrement) {
            field.attributes |= platform::jet::dbAutoIncrField;
        }
        // Goes through the shared function rather than def.AppendField, so that text columns take
        // the empty text here just as they do when a field is added to an existing table.
        AppendFieldToTableDef(def, field, QString::fromLatin1(c.name), c.type, c.size);
    }
}

// The price group of the component tables: method, then four amounts as number and as shown.
constexpr Column kPriceGroup[] = {I("numType_Of_Price"), S("numCost_Price"),   T("txtCost_Price", 50),
                                  S("numDiscount"),      T("txtDiscount", 50), S("numMarkup"),
                                  T("txtMarkup", 50),    S("numRetail_Price"), T("txtRetail_Price", 50)};

// Adds the same nine price columns, under the same names, to the stones, metals, pearls, miscs and
// watches. A change to kPriceGroup changes all five tables, and HasCurrentTables then turns down
// files that lack the new column.
void AddPriceGroup(TableDef& def)
{
    for (const Column& c : kPriceGroup) {
        // One column at a time, since an initializer_list cannot be made from an array.
        AddColumns(def, {c});
    }
}

// The fields come as one text with semicolons between them, and their order counts: an index on
// "txtLast;txtFirst" finds by last name, or by last and first name, but does not help a search by
// first name alone.
void AddIndex(TableDef& def, const char* name, const char* fields, bool unique)
{
    def.AppendIndex(IndexDef(QString::fromLatin1(name), QString::fromLatin1(fields), unique));
}

// The key of a stone, used for the primary key of 3GemStones and for the relations to its
// enhancements, girdles and blemishes. The child tables repeat these four columns, so a change
// here has to be made in their column lists too.
const char* const kStoneKeys = "numClient_Id;numJewelry_Id;numDiamond_Rec;numGem_Id";

// ---- The eleven tables that every database holds from its first version ----

TableDef ParameterTable()
{
    // Holds named values, one to a row: Parmameter_Id is the name and Last_Client the value as
    // text, whatever the value is about. BuildAppraisalSchema writes the row "Version" by these
    // same spellings, so neither field can be renamed here alone.
    TableDef def(QStringLiteral("0Parameter_Rec"));
    // The only texts of the schema that do not take the empty text.
    def.AppendField(FieldDef(QStringLiteral("Parmameter_Id"), FieldType::Text, 50));
    // Appended directly and not with AddColumns, which would switch allowZeroLength on for a Text
    // field.
    def.AppendField(FieldDef(QStringLiteral("Last_Client"), FieldType::Text, 50));
    // Unique, so a named value has one row at most and a reader needs no rule for choosing between
    // two.
    AddIndex(def, "PrimaryKey", "Parmameter_Id", true);
    return def;
}

// The top of the relation tree: the client's id is numbered here and copied into the appraisals
// and everything below them. The date is kept in parts as numbers and once more as text, so code
// that changes one form has to change the other.
TableDef ClientsTable()
{
    TableDef def(QStringLiteral("1Clients"));
    AddColumns(def, {Auto("numClient_ID"), I("numYear"),
                     I("numMonth"),        I("numDay"),
                     W("txtDate"),         I("numU_Year"),
                     I("numU_Month"),      I("numU_Day"),
                     W("txtU_Date"),       T("txtSalut", 20),
                     W("txtFirst"),        W("txtMI"),
                     W("txtLast"),         W("txtStreet"),
                     W("txtCity"),         W("txtState"),
                     W("txtZip"),          W("txtTelephone"),
                     T("txtEmail", 50),    T("txtMobile", 30),
                     T("txtComm", 255),    T("txtCustomer_Id", 20),
                     I("numPicture"),      W("txtPicture"),
                     M("txtComments"),     M("txtHiddenNotes")});
    // The sole unique index of the table. The name, telephone and e-mail indexes below allow
    // duplicates, because two clients may share any of them, or leave them empty.
    AddIndex(def, "PrimaryKey", "numClient_ID", true);
    // The client finder matches prefixes of these fields; the first also serves the list's order.
    AddIndex(def, "txtLast", "txtLast;txtFirst;txtMI;txtDate", false);
    AddIndex(def, "txtFirst", "txtFirst", false);
    AddIndex(def, "txtTelephone", "txtTelephone", false);
    AddIndex(def, "txtCustomer_Id", "txtCustomer_Id", false);
    AddIndex(def, "txtEmail", "txtEmail", false);
    AddIndex(def, "txtMobile", "txtMobile", false);
    return def;
}

// One row for each appraisal, with its totals stored beside the inputs they are computed from.
// They are plain columns that nothing in the schema recomputes, so code that changes a component's
// price also has to store the new totals.
TableDef JewelryTable()
{
    TableDef def(QStringLiteral("2Jewelry"));
    AddColumns(def, {L("numClient_Id"), Auto("numJewelry_ID"), I("numYear"), I("numMonth"), I("numDay"), W("txtDate"),
                     I("numU_Year"), I("numU_Month"), I("numU_Day"), D("txtU_Date"), T("txtU_Appraiser_Name", 80),
                     I("numAppraisal_Type"), W("txtAppraisal_Type"), I("numWorkflow"), T("txtWorkflow", 50),
                     T("txtExpiration", 2), W("txtAppraisal_Reference"), W("txtToday_Gold"), T("txtToday_Platinum", 50),
                     T("txtToday_Silver", 50),
                     // As wide as the appraisal-type step accepts.
                     T("txtExecutor", 80), T("txtDeceased", 80), T("txtDOD", 80), W("txtJewelry_Code"), W("txtCertNo"),
                     M("txtDesc"), M("txthiddennotes"), M("txtChangeLog"), I("numJewelry"), W("txtJewelry"),
                     I("numGrading_System"), W("txtGrading_System"), S("numDiamonds_Total_Value"),
                     S("numGemStones_Total_Value"), S("numMetals_Total_Value"), S("numPearls_Total_Value"),
                     S("numWatches_Total_Value"), S("numMiscs_Total_Value"), S("numJewelry_Manual_Value"),
                     W("txtJewelry_Manual_Value"), S("numAdditional_Costs"), W("txtAdditional_Costs"),
                     S("numAdditional_Costs_Percent"),
                     // Computed amounts and percentages ("61728.35") are written into these.
                     T("txtAdditional_Costs_Percent", 50), S("numDevaluation"), T("txtDevaluation", 50),
                     S("numDevaluation_Percent"), T("txtDevaluation_Percent", 50), I("numType_Of_Tax"),
                     S("numTax_Percent"), W("txtTax_Percent"), S("numTax"), I("numType_Of_Tax2"), S("numTax_Percent2"),
                     T("txtTax_Percent2", 50), S("numTax2"), I("numType_Of_Sale"), S("numSale_Price"),
                     T("txtSale_Price", 50), S("numBefore_Tax_Value"), S("numGrand_Total_Value")});
    // Unique parent key of the photo relation; its first field also serves the client's cascade.
    AddIndex(def, "PrimaryKey", "numClient_ID;numJewelry_ID", true);
    // The advanced search's ranges (the last update and the grand total) and the captions its choices
    // compare with (appraisal type, jewellery type, workflow).
    AddIndex(def, "txtU_Date", "txtU_Date", false);
    // Over the number and not a text: as texts "9500" would sort after "12000", and a range from
    // 9000 to 13000 would not come out as one run of the index.
    AddIndex(def, "numGrand_Total_Value", "numGrand_Total_Value", false);
    AddIndex(def, "txtAppraisal_Type", "txtAppraisal_Type", false);
    AddIndex(def, "txtJewelry", "txtJewelry", false);
    AddIndex(def, "txtWorkflow", "txtWorkflow", false);
    return def;
}

// One row for each stone, diamonds and other stones alike, told apart by numDiamond_Rec. Most
// properties are a pair, a number and the text shown for it, but some have the number alone
// (numGirdle, numBulge, numCurvature) and txtReference has no number, so the pairing cannot be
// assumed.
TableDef GemStonesTable()
{
    TableDef def(QStringLiteral("3GemStones"));
    AddColumns(def, {L("numClient_Id"),
                     L("numJewelry_Id"),
                     B("numDiamond_Rec"),
                     Auto("numGem_Id"),
                     I("numStone"),
                     W("txtStone"),
                     I("numShape"),
                     W("txtShape"),
                     I("numCutMethod"),
                     T("txtCutMethod", 50),
                     I("numQuantity"),
                     W("txtQuantity"),
                     I("numMounted_Unmounted"),
                     W("txtMounted_Unmounted"),
                     I("numType_Of_Weight"),
                     W("txtType_Of_Weight"),
                     I("numActual_Estimated"),
                     W("txtActual_Estimated"),
                     I("numWeight_Units"),
                     W("txtWeight_Units"),
                     S("numStone_Weight"),
                     W("txtStone_Weight"),
                     S("numTotal_Weight"),
                     W("txtTotal_Weight"),
                     S("numLength"),
                     W("txtLength"),
                     S("numWidth"),
                     W("txtWidth"),
                     S("numWidth2"),
                     W("txtWidth2"),
                     S("numDepth"),
                     W("txtDepth"),
                     S("numTable"),
                     T("txtTable", 20),
                     I("numTable_Percent"),
                     W("txtTable_Percent"),
                     S("numPavilion_Depth"),
                     T("txtPavilion_Depth", 20),
                     S("numPavilion_Depth_Percent"),
                     W("txtPavilion_Depth_Percent"),
                     S("numPavilion_Angle"),
                     T("txtPavilion_Angle", 50),
                     S("numCrown_Height"),
                     T("txtCrown_Height", 20),
                     S("numCrown_Height_Percent"),
                     T("txtCrown_Height_Percent", 20),
                     S("numCrown_Angle"),
                     W("txtCrown_Angle"),
                     I("numStar_Percent"),
                     T("txtStar_Percent", 50),
                     S("numGirdle_Thickness_Percent"),
                     T("txtGirdle_Thickness_Percent", 20),
                     I("numLowerHalf_Percent"),
                     T("txtLowerHalf_Percent", 50),
                     I("numGirdleVisible"),
                     T("txtGirdleVisible", 50),
                     I("numGirdle"),
                     I("numGirdle2"),
                     W("txtGirdle2"),
                     I("numBowTie"),
                     W("txtBowTie"),
                     I("numPhenomena"),
                     T("txtPhenomena", 50),
                     I("numToneSat"),
                     T("txtToneSat", 50),
                     I("numBulgePresent"),
                     T("txtBulgePresent", 50),
                     I("numBulge"),
                     I("numCurvature"),
                     W("txtReference"),
                     I("numCulet"),
                     W("txtCulet"),
                     I("numPolish"),
                     W("txtPolish"),
                     I("numSymmetry"),
                     W("txtSymmetry"),
                     I("numFluorescence"),
                     T("txtFluorescence", 80),
                     I("numClarity"),
                     W("txtClarity"),
                     I("numColor"),
                     W("txtColor"),
                     I("numColor2"),
                     W("txtColor2"),
                     I("numCut"),
                     T("txtCut", 50),
                     I("numPrint_Cut_Chart"),
                     I("numColor_Enhancible"),
                     I("numIntensity"),
                     W("txtIntensity"),
                     I("numTransparency"),
                     W("txtTransparency"),
                     I("numTone"),
                     W("txtTone"),
                     I("numClarityType"),
                     T("txtClarityType", 50),
                     I("numNature"),
                     W("txtNature")});
    AddPriceGroup(def);
    // The stone editors accept descriptions of up to 2000 characters.
    AddColumns(def, {M("txtDesc"), I("numColor_Enhance"), W("txtColor_Enhance"), I("numPrint"), I("numChart_Height"),
                     I("numIncl_Blem_Height")});
    // numGem_Id is numbered by the table, yet the key begins with client and appraisal. That
    // matches the fields of the relations on both sides and lets the stones of one appraisal be
    // read as one run of the index.
    AddIndex(def, "PrimaryKey", kStoneKeys, true);
    return def;
}

// Has no id of its own: numInstrument is part of the unique key, so an appraisal can list an
// instrument number once, and adding it a second time breaks the key. The same holds for
// 3Printed_Components.
TableDef InstrumentsTable()
{
    TableDef def(QStringLiteral("3Instruments"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), I("numInstrument"), T("txtInstrument", 80)});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numInstrument", true);
    return def;
}

TableDef MetalsTable()
{
    TableDef def(QStringLiteral("3Metals"));
    AddColumns(def, {L("numClient_Id"),
                     L("numJewelry_Id"),
                     Auto("numMetal_Id"),
                     I("numQuantity"),
                     W("txtQuantity"),
                     I("numColor"),
                     W("txtColor"),
                     I("numPurity"),
                     W("txtPurity"),
                     I("numTested_Stamped"),
                     W("txtTested_Stamped"),
                     I("numPrimary_Metal"),
                     S("numGiven_Weight"),
                     W("txtGiven_Weight"),
                     I("numWeight_Units"),
                     W("txtWeight_Units"),
                     I("numWeight_Incl_Gems"),
                     W("txtWeight_Incl_Gems"),
                     S("numTotal_Weight"),
                     I("numLength_Units"),
                     W("txtLength_Units"),
                     S("numLength"),
                     W("txtLength"),
                     I("numWidth_Units"),
                     W("txtWidth_Units"),
                     S("numWidth"),
                     W("txtWidth"),
                     I("numDiameter"),
                     T("txtDiameter", 20),
                     I("numCondition"),
                     W("txtCondition"),
                     I("numFinish"),
                     W("txtFinish"),
                     I("numMethod"),
                     T("txtMethod", 80),
                     W("txtStyle"),
                     T("txtTrade_Marks", 80),
                     S("numFinger_Size")});
    // Placed before txtDesc, so the price columns stand together at the end of the row, as in the
    // pearls, miscs and watches.
    AddPriceGroup(def);
    AddColumns(def, {M("txtDesc")});
    // The first two fields are those of the relation to 2Jewelry, and all three are those of the
    // relation to 4Precious_Metals, for which this table is the parent.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numMetal_Id", true);
    return def;
}

TableDef PearlsTable()
{
    TableDef def(QStringLiteral("3Pearls"));
    AddColumns(
        def, {L("numClient_Id"),    L("numJewelry_Id"),   Auto("numPearl_Id"), W("txtQuantity"),    I("numQuantity"),
              S("numSize"),         W("txtSize"),         I("numStrand"),      S("numMax_Size"),    W("txtMax_Size"),
              I("numLength_Units"), W("txtLength_Units"), S("numLength"),      W("txtLength"),      S("numLength1"),
              T("txtLength1", 20),  S("numLength2"),      T("txtLength2", 20), I("numComposition"), W("txtComposition"),
              I("numStyle"),        W("txtStyle"),        I("numNature"),      W("txtNature"),      I("numSurface"),
              W("txtSurface"),      I("numColor"),        W("txtColor"),       I("numShape"),       W("txtShape"),
              I("numCircled"),      I("numNacre"),        W("txtNacre"),       I("numLuster"),      W("txtLuster"),
              I("numOrient"),       W("txtOrient"),       I("numMatching"),    T("txtMatching", 50)});
    AddPriceGroup(def);
    AddColumns(def, {M("txtDesc")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numPearl_Id", true);
    return def;
}

TableDef PrintedComponentsTable()
{
    TableDef def(QStringLiteral("3Printed_Components"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), I("numPrinted_Component")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numPrinted_Component", true);
    return def;
}

TableDef EnhancementsTable()
{
    TableDef def(QStringLiteral("4Enhancements"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), B("numDiamond_Rec"), L("numGem_Id"), I("numEnhancement"),
                     T("txtEnhancement", 50)});
    // Ends with the enhancement's number, so one stone has each enhancement at most once.
    // 4Pearl_Enhancements ends with a numbered id instead and would take the same enhancement
    // twice for one pearl row.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numDiamond_Rec;numGem_Id;numEnhancement", true);
    return def;
}

// Has the same four stone columns as 4Enhancements, so its rows go with their stone when that is
// deleted.
TableDef InclBlemsTable()
{
    TableDef def(QStringLiteral("4Incl_Blems"));
    // Incl_Blem_Id numbers the marks, so a failed blemish row can be named in the fatal report.
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), B("numDiamond_Rec"), L("numGem_Id"), I("numIncl_Rec"),
                     I("numIncl_Blem"), W("txtIncl_Blem_Code"), W("txtIncl_Blem"), I("numChart_Type"),
                     I("numIncl_Blem_Top"), I("numIncl_Blem_Left"), Auto("Incl_Blem_Id")});
    // A stone may carry several marks of one kind: not unique.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numDiamond_Rec;numGem_Id;numIncl_Rec;numIncl_Blem", false);
    return def;
}

TableDef PreciousMetalsTable()
{
    TableDef def(QStringLiteral("4Precious_Metals"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), L("numMetal_Id"), I("numMetal"), W("txtMetal")});
    // A metal row can name several precious metals, each number once.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numMetal_Id;numMetal", true);
    return def;
}

// ---- The eight tables the upgrade steps create ----

TableDef GirdlesTable()
{
    TableDef def(QStringLiteral("4Girdles"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), B("numDiamond_Rec"), L("numGem_Id"), Auto("numGirdle_Id"),
                     I("numGirdle"), T("txtGirdle", 50)});
    // The table's own numGirdle_Id closes the key and not numGirdle, so a stone may have two rows
    // with the same girdle.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numDiamond_Rec;numGem_Id;numGirdle_Id", true);
    return def;
}

TableDef MiscsTable()
{
    TableDef def(QStringLiteral("3Miscs"));
    AddColumns(def,
               {L("numClient_Id"), L("numJewelry_Id"), Auto("numMisc_Id"), I("numQuantity"), T("txtQuantity", 10)});
    AddPriceGroup(def);
    AddColumns(def, {M("txtDesc")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numMisc_Id", true);
    return def;
}

TableDef PearlEnhancementsTable()
{
    TableDef def(QStringLiteral("4Pearl_Enhancements"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), L("numPearl_Id"), Auto("numEnhancement_Id"),
                     I("numEnhancement"), T("txtEnhancement", 50)});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numPearl_Id;numEnhancement_Id", true);
    return def;
}

// A flat copy of client and appraisal fields in one row, with no relation to either table. With
// withAppendedColumns false the table lacks the six columns from txtU_Appraiser_Name to txtComm,
// which AppendReportsField can add later. AppraisalTableDef asks for the full form, so
// HasCurrentTables is false for a file whose table still lacks them.
TableDef ReportsTable(bool withAppendedColumns)
{
    TableDef def(QStringLiteral("5Reports"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), T("txtFirst", 100), T("txtMI", 10), T("txtLast", 100),
                     T("txtStreet", 100), T("txtCity", 100), T("txtState", 50), T("txtZip", 50), T("txtTelephone", 50),
                     T("txtJewelry", 50), M("txtDesc"), T("txtAppraisal_Type", 50), T("txtCertNo", 50),
                     S("numGrand_Total_Value"), D("txtU_Date"), T("txtJewelry_Code", 50), T("txtExecutor", 50)});
    if (withAppendedColumns) {
        AddColumns(def, {T("txtU_Appraiser_Name", 80), T("txtSalut", 20), T("txtCustomer_Id", 20), T("txtEmail", 50),
                         T("txtMobile", 30), T("txtComm", 255)});
    }
    // Not unique in spite of its name: clients of one name, or one appraisal entered twice, may
    // give equal keys. For that reason AddMissingSearchIndexes also counts it among the indexes it
    // may add.
    AddIndex(def, "PrimaryKey", "txtLast;txtMI;txtFirst;txtU_Date;txtCertNo", false);
    return def;
}

TableDef WatchComponentsTable()
{
    TableDef def(QStringLiteral("4Watch_Components"));
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), L("numWatch_Id"), I("numComponent_Type"),
                     Auto("numWatch_Component_Id"), I("numComponent"), T("txtComponent", 50)});
    // With numComponent_Type before the id, the parts of one watch come grouped by type, and
    // within a type in the order of their ids.
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numWatch_Id;numComponent_Type;numWatch_Component_Id", true);
    return def;
}

TableDef WatchesTable()
{
    TableDef def(QStringLiteral("3Watches"));
    AddColumns(def, {L("numClient_Id"),     L("numJewelry_Id"),     Auto("numWatch_Id"),   I("numQuantity"),
                     T("txtQuantity", 10),  I("numType"),           T("txtType", 50),      I("numWithCover"),
                     T("txtWithCover", 50), T("txtBrand", 50),      T("txtModel", 50),     T("txtSerial", 50),
                     I("numSizeGender"),    T("txtSizeGender", 50), S("numDiameter"),      T("txtDiameter", 50),
                     I("numShape"),         T("txtShape", 50),      I("numCrystal"),       T("txtCrystal", 50),
                     I("numDialColor"),     T("txtDialColor", 50),  I("numStrapColor"),    T("txtStrapColor", 50),
                     I("numBuckle"),        I("numMechanism"),      T("txtMechanism", 50), I("numJewels")});
    AddPriceGroup(def);
    AddColumns(def, {M("txtDesc")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numWatch_Id", true);
    return def;
}

TableDef PhotosTable()
{
    TableDef def(QStringLiteral("3Photos"));
    // numPhoto_Id is an ordinary Long and not numbered by the table: whoever adds a photo has to
    // choose a number not yet used within the appraisal, or the unique key is broken. Photos 1 and
    // 2 can exist again under the next appraisal.
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), L("numPhoto_Id"), I("numPicture"), T("txtPicture", 255),
                     M("txtDesc"), M("txtHiddenNotes")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numPhoto_Id", true);
    return def;
}

TableDef GemPhotosTable()
{
    TableDef def(QStringLiteral("3GemPhotos"));
    // As in 3Photos the photo's number comes from the caller, here unique within the stone.
    AddColumns(def, {L("numClient_Id"), L("numJewelry_Id"), B("numDiamond_Rec"), L("numGem_Id"), L("numPhoto_Id"),
                     I("numPicture"), T("txtPicture", 255), M("txtDesc"), M("txtHiddenNotes")});
    AddIndex(def, "PrimaryKey", "numClient_Id;numJewelry_Id;numDiamond_Rec;numGem_Id;numPhoto_Id", true);
    return def;
}

// Adds one field to a table that already exists in the active database. The caller's FieldDef is
// filled in on the way, so it holds the name, type and size afterwards.
void AppendToActiveTable(const char* table, FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    // Serves only to carry the field through AppendFieldToTableDef, so that text fields get the
    // same treatment as in a new table. It has the table's name but none of its columns, and is
    // dropped at the end.
    TableDef def(QString::fromLatin1(table));
    AppendFieldToTableDef(def, field, name, type, size);
    // The temporary definition has just the one field, so the last is the one appended above.
    ActiveDatabase().AppendField(def.Name(), def.Fields().constLast());
}

// Relates two tables by fields with the same names on both sides, hence one list of them. Every
// relation made here deletes the child rows with the parent row.
RelationDef Relation(const char* name, const char* parent, const char* child, const char* fields)
{
    RelationDef relation(QString::fromLatin1(name), QString::fromLatin1(parent), QString::fromLatin1(child),
                         platform::jet::dbRelationDeleteCascade);
    for (const QString& field : QString::fromLatin1(fields).split(QLatin1Char(';'))) {
        relation.AppendField(field);
    }
    return relation;
}

} // namespace

// The common way for a field into a definition, for new and existing tables. It sets name, type
// and size and leaves the rest of field as the caller had it, which is how the auto-increment
// attribute from AddColumns gets through.
void AppendFieldToTableDef(TableDef& tableDef, FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    field.name = name;
    field.type = type;
    field.size = size;
    if (type == FieldType::Text || type == FieldType::Memo) {
        // Without this an empty editor field could not be stored as an empty text and the row
        // would be refused.
        field.allowZeroLength = true;
    }
    tableDef.AppendField(field);
}

void AppendGemStonesField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("3GemStones", field, name, type, size);
}

void AppendClientsField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("1Clients", field, name, type, size);
}

void AppendJewelryField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("2Jewelry", field, name, type, size);
}

void AppendInstrumentsField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("3Instruments", field, name, type, size);
}

void AppendMetalsField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("3Metals", field, name, type, size);
}

void AppendPearlsField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("3Pearls", field, name, type, size);
}

void AppendReportsField(FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendToActiveTable("5Reports", field, name, type, size);
}

// Adds the table with its indexes only, as do the other Create functions below. The relation to
// the parent table is in AppraisalRelations and has to be appended separately; until then,
// deleting a stone leaves its girdles behind.
void CreateGirdlesTable()
{
    ActiveDatabase().AppendTableDef(GirdlesTable());
}

void CreateMiscsTable()
{
    ActiveDatabase().AppendTableDef(MiscsTable());
}

void CreatePearlEnhancementsTable()
{
    ActiveDatabase().AppendTableDef(PearlEnhancementsTable());
}

void CreateReportsTable()
{
    // Without the six later columns, so that AppendReportsField can still add them; appending a
    // name the table already has would clash.
    ActiveDatabase().AppendTableDef(ReportsTable(false));
}

void CreateWatchComponentsTable()
{
    ActiveDatabase().AppendTableDef(WatchComponentsTable());
}

void CreateWatchesTable()
{
    ActiveDatabase().AppendTableDef(WatchesTable());
}

void CreatePhotosTable()
{
    ActiveDatabase().AppendTableDef(PhotosTable());
}

void CreateGemPhotosTable()
{
    ActiveDatabase().AppendTableDef(GemPhotosTable());
}

// Kept out of AppraisalTableNames, so BuildAppraisalSchema does not make it and HasCurrentTables
// does not ask for it.
TableDef SuccessorsTableDef()
{
    TableDef def(QString::fromLatin1(kSuccessorsTable));
    AddColumns(def, {L("numJewelry_ID"), L("numClient_ID"), L("numSuccessor_ID"), M("txtPictures")});
    // The appraisal's id alone is the key, so an appraisal has one row here at most. The index on
    // the successor is not unique: several appraisals may name the same one.
    AddIndex(def, "PrimaryKey", "numJewelry_ID", true);
    AddIndex(def, "numSuccessor_ID", "numSuccessor_ID", false);
    return def;
}

// The list that building, checking and index repair go through: a table missing here is neither
// made nor checked. Each name needs its branch in AppraisalTableDef, which throws otherwise. The
// order is free as far as relations go, since those are added after the last table.
QStringList AppraisalTableNames()
{
    return {QStringLiteral("0Parameter_Rec"),   QStringLiteral("1Clients"),
            QStringLiteral("2Jewelry"),         QStringLiteral("3GemStones"),
            QStringLiteral("3Instruments"),     QStringLiteral("3Metals"),
            QStringLiteral("3Pearls"),          QStringLiteral("3Printed_Components"),
            QStringLiteral("4Enhancements"),    QStringLiteral("4Incl_Blems"),
            QStringLiteral("4Precious_Metals"), QStringLiteral("4Girdles"),
            QStringLiteral("3Miscs"),           QStringLiteral("4Pearl_Enhancements"),
            QStringLiteral("5Reports"),         QStringLiteral("4Watch_Components"),
            QStringLiteral("3Watches"),         QStringLiteral("3Photos"),
            QStringLiteral("3GemPhotos")};
}

// Tells whether the file has every table and every field of the current schema, by name alone.
// Types, sizes, indexes and relations are not compared, and extra tables or fields do no harm. The
// first one missing ends the search.
bool HasCurrentTables(const platform::jet::Database& database)
{
    for (const QString& name : AppraisalTableNames()) {
        if (!database.TableExists(name)) {
            return false;
        }
        const TableDef have = database.GetTableDef(name);
        const TableDef want = AppraisalTableDef(name);
        for (const platform::jet::FieldDef& field : want.Fields()) {
            if (!have.FindField(field.name)) {
                return false;
            }
        }
    }
    return true;
}

// Builds the definition anew on each call. The name is matched without regard to case, so
// "2JEWELRY" and "2Jewelry" give the same table, and a name outside the schema throws
// TableNotFound with the spelling the caller used.
TableDef AppraisalTableDef(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("0parameter_rec"))
        return ParameterTable();
    if (t == QLatin1String("1clients"))
        return ClientsTable();
    if (t == QLatin1String("2jewelry"))
        return JewelryTable();
    if (t == QLatin1String("3gemstones"))
        return GemStonesTable();
    if (t == QLatin1String("3instruments"))
        return InstrumentsTable();
    if (t == QLatin1String("3metals"))
        return MetalsTable();
    if (t == QLatin1String("3pearls"))
        return PearlsTable();
    if (t == QLatin1String("3printed_components"))
        return PrintedComponentsTable();
    if (t == QLatin1String("4enhancements"))
        return EnhancementsTable();
    if (t == QLatin1String("4incl_blems"))
        return InclBlemsTable();
    if (t == QLatin1String("4precious_metals"))
        return PreciousMetalsTable();
    if (t == QLatin1String("4girdles"))
        return GirdlesTable();
    if (t == QLatin1String("3miscs"))
        return MiscsTable();
    if (t == QLatin1String("4pearl_enhancements"))
        return PearlEnhancementsTable();
    if (t == QLatin1String("5reports"))
        return ReportsTable(true);
    if (t == QLatin1String("4watch_components"))
        return WatchComponentsTable();
    if (t == QLatin1String("3watches"))
        return WatchesTable();
    if (t == QLatin1String("3photos"))
        return PhotosTable();
    if (t == QLatin1String("3gemphotos"))
        return GemPhotosTable();
    throw platform::jet::JetError(platform::jet::err::TableNotFound,
                                  QStringLiteral("No table \"%1\" in the appraisal database").arg(table));
}

// Each table but 0Parameter_Rec, 1Clients and 5Reports is the child of exactly one relation, which
// gives 16 for the 19 tables. Deletion runs down the tree: a client takes its appraisals along,
// these their stones, and these their girdles and photos. Rows of 5Reports stay, as no relation
// reaches them.
QList<RelationDef> AppraisalRelations()
{
    const char* const appraisal = "numClient_ID;numJewelry_ID";
    return {
        Relation("TBL_CLIENTS2TBL_JEWELRY", "1Clients", "2Jewelry", "numClient_ID"),
        Relation("TBL_JEWELRY2TBL_PHOTOS", "2Jewelry", "3Photos", appraisal),
        Relation("TBL_JEWELRY2TBL_GEMS", "2Jewelry", "3GemStones", appraisal),
        Relation("TBL_JEWELRY2TBL_INSTRUMENTS", "2Jewelry", "3Instruments", appraisal),
        Relation("TBL_JEWELRY2TBL_METALS", "2Jewelry", "3Metals", appraisal),
        Relation("TBL_JEWELRY2TBL_MISCS", "2Jewelry", "3Miscs", appraisal),
        Relation("TBL_JEWELRY2TBL_PEARLS", "2Jewelry", "3Pearls", appraisal),
        Relation("TBL_JEWELRY2TBL_PRINTED_COMPONENTS", "2Jewelry", "3Printed_Components", appraisal),
        Relation("TBL_JEWELRY2TBL_WATCHES", "2Jewelry", "3Watches", appraisal),
        Relation("TBL_GEMS2TBL_GEM_PHOTOS", "3GemStones", "3GemPhotos",
                 "numClient_ID;numJewelry_ID;numDiamond_Rec;numGem_Id"),
        Relation("TBL_GEMS2TBL_ENHANCEMENTS", "3GemStones", "4Enhancements", kStoneKeys),
        Relation("TBL_GEMS2TBL_GIRDLES", "3GemStones", "4Girdles", kStoneKeys),
        Relation("TBL_GEMS2TBL_INCL_BLEMS", "3GemStones", "4Incl_Blems", kStoneKeys),
        Relation("TBL_METALS2TBL_PRECIOUS_METALS", "3Metals", "4Precious_Metals",
                 "numClient_Id;numJewelry_Id;numMetal_Id"),
        Relation("TBL_PEARLS2TBL_PEARL_ENHANCEMENTS", "3Pearls", "4Pearl_Enhancements",
                 "numClient_Id;numJewelry_Id;numPearl_Id"),
        Relation("TBL_WATCHES2TBL_WATCH_COMPONENTS", "3Watches", "4Watch_Components",
                 "numClient_Id;numJewelry_Id;numWatch_Id"),
    };
}

// One entry for each table with a text index, here the appraisals with nine fields. Memo fields
// are among them, so descriptions, hidden notes and the change log can be searched by their words.
QList<AppraisalTextIndex> AppraisalTextIndexes()
{
    return {{QStringLiteral("2Jewelry"),
             {QStringLiteral("txtU_Appraiser_Name"), QStringLiteral("txtAppraisal_Type"), QStringLiteral("txtWorkflow"),
              QStringLiteral("txtJewelry_Code"), QStringLiteral("txtCertNo"), QStringLiteral("txtDesc"),
              QStringLiteral("txthiddennotes"), QStringLiteral("txtChangeLog"), QStringLiteral("txtJewelry")}}};
}

// Expects a database without these tables. The order matters: a relation needs both its tables and
// a text index needs its fields. The parameter row comes last, so a build that throws earlier
// leaves no version behind.
void BuildAppraisalSchema(platform::jet::Database& database)
{
    for (const QString& table : AppraisalTableNames()) {
        database.AppendTableDef(AppraisalTableDef(table));
    }
    for (const RelationDef& relation : AppraisalRelations()) {
        database.AppendRelation(relation);
    }
    for (const AppraisalTextIndex& index : AppraisalTextIndexes()) {
        database.CreateTextIndex(index.table, index.fields);
    }
    platform::jet::Recordset parameters = database.OpenRecordset(QStringLiteral("0Parameter_Rec"));
    parameters.AddNew();
    parameters.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("Version"));
    // The value column is a Text, so the version number is stored as its digits.
    parameters.SetField(QStringLiteral("Last_Client"), platform::basic::Str(int64_t{kAppraisalDbVersion}));
    // AddNew only starts the row; it is stored by Update.
    parameters.Update();
    parameters.Close();
}

// Leaves either a complete file or none. Database::Create stands outside the try, so when it
// throws nothing is removed, and a file that was already at path is not deleted by the handler.
void CreateAppraisalDatabase(const QString& path)
{
    platform::jet::Database database = platform::jet::Database::Create(path);
    try {
        BuildAppraisalSchema(database);
        // Inside the try, so that a failure while closing also removes the file.
        database.Close();
    } catch (...) {
        // Closed before the removal, since Windows does not delete a file that is still open.
        database.Close();
        QFile::remove(path);
        throw;
    }
}

// A file of the current version made elsewhere (a restore, another installation) can lack the indexes
// that only a fresh file or an upgrade makes.
int AddMissingSearchIndexes(platform::jet::Database& database)
{
    // Needed because the schema itself spells one field in two ways, numClient_Id as a column and
    // numClient_ID in an index.
    const auto lower = [](const QStringList& fields) {
        QStringList folded;
        for (const QString& f : fields) {
            folded << f.toLower();
        }
        return folded;
    };
    const auto hasFields = [](const TableDef& def, const QStringList& fields) {
        return std::all_of(fields.begin(), fields.end(), [&](const QString& f) { return def.FindField(f); });
    };
    int added = 0;
    for (const QString& table : AppraisalTableNames()) {
        if (!database.TableExists(table)) {
            continue;
        }
        const TableDef have = database.GetTableDef(table);
        const TableDef want = AppraisalTableDef(table);
        for (const IndexDef& index : want.Indexes()) {
            // Compares the fields and not the name, so an index made elsewhere under another name
            // counts as present. Their order has to agree: "txtFirst;txtLast" does not stand in
            // for an index that begins with txtLast.
            const bool present = std::any_of(have.Indexes().begin(), have.Indexes().end(), [&](const IndexDef& i) {
                return lower(i.fields) == lower(index.fields);
            });
            // Four reasons to leave an index out. A unique one could fail on duplicate rows
            // already in the file; one with the same fields is there; the name is taken by an
            // index over other fields; or the table lacks a field it needs.
            if (index.unique || present || have.FindIndex(index.name) || !hasFields(have, index.fields)) {
                continue;
            }
            database.CreateIndex(table, index);
            ++added;
        }
    }
    for (const AppraisalTextIndex& index : AppraisalTextIndexes()) {
        if (!database.TableExists(index.table)) {
            continue;
        }
        QStringList have = lower(database.TextIndexFields(index.table));
        QStringList want = lower(index.fields);
        // Both lists are sorted, because for a text index it matters which fields are covered and
        // not in what order they were given.
        have.sort();
        want.sort();
        // When the table lacks even one of the fields, the text index stays as it is, rather than
        // being made over a part of them.
        if (have != want && hasFields(database.GetTableDef(index.table), index.fields)) {
            database.CreateTextIndex(index.table, index.fields);
            ++added;
        }
    }
    return added;
}

} // namespace appraisaldb
