/*
 * Describes the tables of the settings file in code and turns the descriptions into Jet
 * definitions. BuildTables lists the tables and their columns once, and the lookups, the
 * single-column definitions and the creation of tables all draw on that list. A request goes from
 * a name through FindTable to ToFieldDef, so a column gets the same definition whether it is asked
 * for alone or with its table. Only structure is made here: the rows the loaders look for must be
 * added elsewhere.
 */
#include "settings/SettingsSchema.h"

#include "platform/jet/Database.h"
#include "platform/jet/Value.h"

#include <stdexcept>
#include <vector>

namespace settings {

namespace jet = platform::jet;

namespace {

// One column as plain data. The default for autoIncrement lets the helpers below give just name,
// type and size.
struct Column {
    const char* name;
    int16_t type;
    // For text columns the greatest number of characters; for the integer, long and single columns
    // the bytes of the number.
    int32_t size;
    bool autoIncrement = false;
};

struct Table {
    const char* name;
    // Must name one of the table's own columns, because the primary index is built on it.
    const char* key;
    std::vector<Column> columns;
};

// Row names and composed keys such as "Txt111" must fit into this many characters.
constexpr int32_t kKeyWidth = 50;

Column TextKey()
{
    return {"Parameter_Id", jet::dbText, kKeyWidth};
}
Column IntegerKey()
{
    return {"Parameter_Id", jet::dbInteger, 2};
}
Column Integer(const char* name)
{
    return {name, jet::dbInteger, 2};
}
Column Single(const char* name)
{
    return {name, jet::dbSingle, 4};
}
Column Text(const char* name, int32_t width)
{
    return {name, jet::dbText, width};
}

// The order of the tables here is the order in which they are listed and created, and the order of
// the columns is the order in which they are appended to the table.
std::vector<Table> BuildTables()
{
    std::vector<Table> tables;
    tables.push_back({"0Parameters", "Parameter_Id", {TextKey(), Text("Version", 255), Text("Title", 50)}});

    // The columns are added in runs of one type, and a type returns whenever the column order
    // calls for it. Merging the runs by type would change the field order of a newly created
    // table.
    std::vector<Column> margin = {TextKey()};
    for (const char* name : {"Print_G_T_Only", "Print_Page_Number", "Date_Index"})
        margin.push_back(Integer(name));
    margin.push_back(Text("Date_Format", 30));
    for (const char* name : {"Num_Copies", "Print_Orientation", "Frame_All_Around", "Print_Units"})
        margin.push_back(Integer(name));
    for (const char* name : {"Top_Margin", "Bottom_Margin", "Left_Margin", "Right_Margin", "SubTitle_Indent"})
        margin.push_back(Single(name));
    // Two names, "Photos_per_Line" here and "Photos_per_Summary" below, have a small "per", while
    // the loader writes "Per". SettingsFieldDef ignores case, so either spelling finds the column.
    for (const char* name :
         {"SubTitle_New_Line",    "Line_Under_Header",     "Signature_Line",      "Min_Artwork_Plot",
          "Min_Jewelry_Plot",     "Min_Diagram_Plot",      "Sort_Index",          "MI_Separator",
          "Two_Photos_Inline",    "Photos_Appdx_New_Page", "Photos_per_Line",     "Stretch_Photos",
          "Business_Position",    "Min_Signature_Plot",    "Spacious_Print",      "Max_Jewelry_Plot",
          "Max_Jewelry_Plot_M",   "Min_Artwork_Plot_M",    "Min_Jewelry_Plot_M",  "Min_Diagram_Plot_M",
          "Min_Signature_Plot_M", "Num_Copies_M",          "Print_Orientation_M", "Frame_All_Around_M",
          "Print_Units_M"})
        margin.push_back(Integer(name));
    for (const char* name : {"Top_Margin_M", "Bottom_Margin_M", "Left_Margin_M", "Right_Margin_M", "SubTitle_Indent_M"})
        margin.push_back(Single(name));
    for (const char* name : {"SubTitle_New_Line_M", "Line_Under_Header_M", "Signature_Line_M", "Business_Position_M",
                             "Line_Before_Desc", "Line_Before_Total", "Numbering_Index"})
        margin.push_back(Integer(name));
    margin.push_back(Text("Numbering_Prefix", 10));
    margin.push_back(Text("Numbering_Suffix", 10));
    for (const char* name : {"Prt_PrintingDate", "Prt_LastUpdatedDate", "Prt_ExpirationDate", "Prt_ClientEveryPage",
                             "Prt_PhotosAtEnd", "Prt_SignatureAtBottom", "Frame_Around_Photos"})
        margin.push_back(Integer(name));
    margin.push_back(Text("Today_Gold", 8));
    margin.push_back(Text("Today_Platinum", 8));
    margin.push_back(Text("Today_Silver", 8));
    margin.push_back(Text("Today_Date", 30));
    margin.push_back(Integer("Min_Summary_Plot"));
    margin.push_back(Integer("Min_Summary_Plot_M"));
    margin.push_back(Single("Summary_Indent"));
    margin.push_back(Single("Summary_Indent_M"));
    margin.push_back(Integer("Photos_per_Summary"));
    tables.push_back({"1Margin", "Parameter_Id", margin});

    std::vector<Column> factors = {TextKey(), Integer("Grading_Index"), Text("Grading_System", 50)};
    for (const char* name : {"No_SI3", "Carat_Rounding_Factor", "Gram_Rounding_Factor", "Value_Rounding_Factor",
                             "Carat_Display_Factor", "Gram_Display_Factor", "Value_Display_Factor", "Depth_Index"})
        factors.push_back(Integer(name));
    factors.push_back(Single("Depth_Factor"));
    for (const char* name : {"Weight_Units", "Length_Units", "Width_Units"})
        factors.push_back(Integer(name));
    factors.push_back(Single("Tax_Percent"));
    factors.push_back(Single("Tax_Percent2"));
    tables.push_back({"2Factors", "Parameter_Id", factors});

    // Text keys again, one row per layout element; FontColor is the only 32-bit number in this
    // table.
    tables.push_back({"3Layout",
                      "Parameter_Id",
                      {TextKey(),
                       Text("Value", 255),
                       Integer("Printme"),
                       Text("FontName", 50),
                       Single("FontSize"),
                       Integer("FontBold"),
                       Integer("FontItalic"),
                       Integer("Align"),
                       {"FontColor", jet::dbLong, 4}}});

    // The list tables share one shape: a 16-bit row number and a text. The entry count in row 9999
    // uses the same Txt_Value column, which is why it is stored as text and not as a number.
    for (const char* list : {"4Prt", "5Scr", "6Jewelrys", "7Shapes", "8Stones", "9Insert"})
        tables.push_back({list, "Parameter_Id", {IntegerKey(), Text("Txt_Value", 255)}});

    tables.push_back({"10Art",
                      "Parameter_Id",
                      {TextKey(), {"picPicture3", jet::dbLongBinary, 255}, {"picPicture4", jet::dbLongBinary, 255}}});

    // The only table whose key is not Parameter_Id: the engine numbers its rows itself through the
    // auto-increment column.
    tables.push_back({"11Logins",
                      "numLogin_Id",
                      {{"numLogin_Id", jet::dbLong, 4, true},
                       Text("txtName", 80),
                       {"numPassword", jet::dbLong, 4},
                       Integer("numPicture"),
                       Text("txtPicture", 255),
                       {"txtComments", jet::dbMemo, 4},
                       {"txtHiddenNotes", jet::dbMemo, 4}}});

    // Shaped like the lists above but added here to keep its place in the table order.
    tables.push_back({"12Watches", "Parameter_Id", {IntegerKey(), Text("Txt_Value", 255)}});

    tables.push_back({"14Text",
                      "Parameter_Id",
                      {TextKey(), {"Txt", jet::dbMemo, 4}, Text("Lbl", 50), Text("Exp", 2), Text("Ttl", 30)}});
    return tables;
}

const std::vector<Table>& Tables()
{
    // Built on first use and then kept unchanged until the program ends, so the references that
    // FindTable hands out stay valid.
    static const std::vector<Table> tables = BuildTables();
    return tables;
}

// Ignores case, so "1margin" finds "1Margin". An unknown name is treated as a programming error
// and throws; it does not end the program with a "PM" report as a missing row does.
const Table& FindTable(const QString& name)
{
    for (const Table& table : Tables()) {
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0)
            return table;
    }
    throw std::invalid_argument("not a settings table: " + name.toStdString());
}

jet::FieldDef ToFieldDef(const Column& column)
{
    jet::FieldDef field(QString::fromLatin1(column.name), column.type, column.size);
    if (column.autoIncrement)
        field.attributes = jet::dbAutoIncrField;
    // Every text column takes the empty text, except the text keys.
    const bool isText = column.type == jet::dbText || column.type == jet::dbMemo;
    // An empty Parameter_Id is refused, so no named row can exist without a name. For number
    // columns the flag is false as well.
    field.allowZeroLength = isText && QLatin1String(column.name) != QLatin1String("Parameter_Id");
    return field;
}

} // namespace

// Made once from the table descriptions, so a table added to BuildTables appears here without
// further change.
const QStringList& SettingsTableNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Table& table : Tables())
            list.append(QString::fromLatin1(table.name));
        return list;
    }();
    return names;
}

// This list is kept by hand beside BuildTables. A new list table has to be added in both places,
// or it is created but not recognised here.
bool IsSettingsListTable(const QString& table)
{
    for (const char* list : {"4Prt", "5Scr", "6Jewelrys", "7Shapes", "8Stones", "9Insert", "12Watches"}) {
        if (table.compare(QLatin1String(list), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The definition takes its name from the description, not from the argument, so a request for
// "14TEXT" still gives "14Text". An unknown name throws from FindTable.
jet::TableDef SettingsTableDef(const QString& name)
{
    const Table& table = FindTable(name);
    jet::TableDef def(QString::fromLatin1(table.name));
    for (const Column& column : table.columns)
        def.AppendField(ToFieldDef(column));
    // Comes after the fields because the index refers to one of them by name.
    def.AppendIndex(jet::IndexDef(QStringLiteral("PrimaryKey"), QString::fromLatin1(table.key), true));
    return def;
}

// Gives a single column exactly as the whole table would have it. It throws for an unknown table
// as well as for an unknown column, and the second message names both.
jet::FieldDef SettingsFieldDef(const QString& tableName, const QString& columnName)
{
    const Table& table = FindTable(tableName);
    for (const Column& column : table.columns) {
        if (columnName.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
            return ToFieldDef(column);
    }
    throw std::invalid_argument("not a column of " + tableName.toStdString() + ": " + columnName.toStdString());
}

void CreateSettingsTable(jet::Database& database, const QString& table)
{
    database.AppendTableDef(SettingsTableDef(table));
}

// Creates the tables one at a time and undoes nothing itself: if one fails with an exception,
// those before it have already been appended. The new tables have no rows, so the loaders would
// end the program until the named rows and the 9999 counts are added.
void CreateSettingsTables(jet::Database& database)
{
    for (const QString& table : SettingsTableNames())
        CreateSettingsTable(database, table);
}

} // namespace settings
