/*
 * Checks the loaders that read settings tables into global lists and values, and the functions
 * that read and write single texts. Rows are changed in the test's own copy of the shipped
 * database, then Open and a loader run, and the globals are compared with what the rows held. The
 * row helpers open the file themselves, so they belong before Open or after the settings code has
 * closed it. When a row is absent, the loader has to end in a fatal report, which CatchFatal turns
 * into a value whose key and extra text can be compared.
 */
#include "settings/SettingsLoaders.h"

#include "settings/LayoutSets.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace settings;
using namespace settingstest;

namespace {

class SettingsLoadersTest : public SettingsDbTest {
protected:
    void Open() { OpenSettingsDb(dbPath); }
    // List tables are keyed by number, so the value stands without quotes: row 90 gives
    // "Parameter_Id = 90". The tables with named rows need quotes, as in "Parameter_Id =
    // 'Factors'".
    static QString ListRow(int row) { return QStringLiteral("Parameter_Id = %1").arg(row); }
    void SetListRow(const QString& table, int row, const jet::Value& text)
    {
        SetColumn(table, ListRow(row), QStringLiteral("Txt_Value"), text);
    }
};

// A loaded list has one more element than it has entries, and the last one is empty. With 125
// print labels the array size is 126 and index 125 holds the empty slot, which ListEntryCount
// leaves out.
TEST_F(SettingsLoadersTest, ListsHoldTheirRowsThenOneEmptySlot)
{
    SetListRow(QStringLiteral("4Prt"), 90, QStringLiteral("Brand:"));
    // An empty text and a Null must both load as an empty string, without the space that a filled
    // print label gets at its end.
    SetListRow(QStringLiteral("4Prt"), 91, QString());
    SetListRow(QStringLiteral("4Prt"), 92, jet::Value::Null());
    SetListRow(QStringLiteral("7Shapes"), 3, QStringLiteral("Oval"));
    SetListRow(QStringLiteral("12Watches"), 4, QStringLiteral("Belair"));
    Open();
    LoadPrintLabels();
    LoadShapeNames();
    LoadWatchBrands();
    EXPECT_FALSE(rsSettings.IsOpen());

    ASSERT_EQ(arrPrtLabels.size(), 126);
    // Print labels and watch brands gain a trailing space on loading, so "Brand:" becomes "Brand:
    // ". Shape names are kept as stored, which is why "Oval" below has none.
    EXPECT_EQ(arrPrtLabels[90], QStringLiteral("Brand: "));
    EXPECT_EQ(arrPrtLabels[91], QString());
    EXPECT_EQ(arrPrtLabels[92], QString());
    EXPECT_EQ(arrPrtLabels[125], QString());
    ASSERT_EQ(ListEntryCount(arrShapeNames), 22);
    EXPECT_EQ(arrShapeNames[3], QStringLiteral("Oval"));
    EXPECT_EQ(arrWatchBrands[4], QStringLiteral("Belair "));
}

// Row 9999 of a list table holds the number of entries as text, and the loader reads that many
// rows counting from 0.
TEST_F(SettingsLoadersTest, CountRowDecidesTheEntries)
{
    const struct {
        const char* count;
        // Halves round to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. Text that is no
        // number, an empty text and a negative count all give 0 entries, which leaves just the
        // empty slot.
        int entries;
    } cases[] = {{"0", 0}, {"3", 3}, {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"", 0}, {"-4", 0}};
    for (const auto& c : cases) {
        SetListRow(QStringLiteral("6Jewelrys"), 9999, QString::fromLatin1(c.count));
        Open();
        LoadJewelryTypes();
        // The file has to be closed here because SetListRow opens it again for the next count.
        CloseSettingsDb();
        ASSERT_EQ(arrJewelryTypes.size(), c.entries + 1) << c.count;
        EXPECT_EQ(arrJewelryTypes.last(), QString()) << c.count;
        // With no entries, index 0 is the empty slot itself, so the first element is expected to
        // hold text only for a count above 0.
        if (c.entries > 0) {
            EXPECT_FALSE(arrJewelryTypes[0].isEmpty()) << c.count;
        }
    }
}

// Only the count decides how far the loader reads. With a count of 3 it takes rows 0, 1 and 2 and
// adds the empty slot; the shipped rows 3 to 18 and the added row 40 stay out of the list.
TEST_F(SettingsLoadersTest, RowsOutOfOrderOrAboveTheCountAreIgnored)
{
    AddRow(QStringLiteral("9Insert"), {{"Parameter_Id", int16_t{40}}, {"Txt_Value", "stray"}});
    SetListRow(QStringLiteral("9Insert"), 9999, QStringLiteral("3"));
    Open();
    LoadInsertTexts();
    EXPECT_EQ(arrInsertTexts, (QStringList{QStringLiteral("Customer Name"), QStringLiteral("MI"),
                                           QStringLiteral("Last Name"), QString()}));
}

// The extra text of the report is the list's name followed by the row number, as in "Stones3".
// When the count row 9999 itself is absent, the name stands alone, as in "Prt".
TEST_F(SettingsLoadersTest, MissingListRowsNameTheListAndTheRow)
{
    const struct {
        const char* table;
        int missingRow;
        std::function<void()> loader;
        const char* extra;
    } cases[] = {
        {"8Stones", 3, LoadStoneNames, "Stones3"},       {"4Prt", 9999, LoadPrintLabels, "Prt"},
        {"5Scr", 13, LoadScreenLabels, "Scr13"},         {"6Jewelrys", 0, LoadJewelryTypes, "Jewelrys0"},
        {"7Shapes", 9999, LoadShapeNames, "Shapes"},     {"9Insert", 18, LoadInsertTexts, "Insert18"},
        {"12Watches", 51, LoadWatchBrands, "Watches51"},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // The text is read before the row is deleted, so that the same row can be put back at the
        // end of the round.
        const jet::Value kept = ReadColumn(table, ListRow(c.missingRow), QStringLiteral("Txt_Value"));
        DeleteRow(table, ListRow(c.missingRow));
        Open();
        const FatalErrorInfo fatal = CatchFatal(c.loader);
        EXPECT_EQ(fatal.key, QStringLiteral("PM1")) << c.table;
        EXPECT_EQ(fatal.errorNumber, 0) << c.table;
        EXPECT_EQ(fatal.extra, QString::fromLatin1(c.extra)) << c.table;
        // CatchFatal has closed the settings database by now, so the row can be added. Stones row
        // 3 must be back before the check after the loop, which would otherwise stop at "Stones3"
        // and not reach row 78.
        AddRow(table, {{"Parameter_Id", static_cast<int16_t>(c.missingRow)}, {"Txt_Value", kept}});
    }
    // A count above the rows present is the same missing row.
    SetListRow(QStringLiteral("8Stones"), 9999, QStringLiteral("80"));
    // The shipped list has 78 stones in rows 0 to 77, so a count of 80 first fails at row 78.
    Open();
    EXPECT_EQ(CatchFatal(LoadStoneNames).extra, QStringLiteral("Stones78"));
}

// The columns not set here keep their shipped values, such as the grading system and the date
// format, so the expectations cover both changed and shipped data.
TEST_F(SettingsLoadersTest, FactorsAndMarginsReadEveryColumnWithItsConversion)
{
    const QString factors = QStringLiteral("Parameter_Id = 'Factors'");
    SetColumn(QStringLiteral("2Factors"), factors, QStringLiteral("Grading_Index"), int16_t{4});
    SetColumn(QStringLiteral("2Factors"), factors, QStringLiteral("Tax_Percent2"), 7.25f);
    // A Null in a number column must load as 0, and a Null in a text column, such as
    // Numbering_Suffix below, as an empty string.
    SetColumn(QStringLiteral("2Factors"), factors, QStringLiteral("Depth_Factor"), jet::Value::Null());
    const QString margin = QStringLiteral("Parameter_Id = 'Margin'");
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Photos_per_Line"), int16_t{3});
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Photos_per_Summary"), int16_t{2});
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Numbering_Suffix"), jet::Value::Null());
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Left_Margin"), 1.25f);
    // One margin row feeds two setups: the plain column goes to index 3 and its twin ending in _M
    // to index 4. Left_Margin 1.25 and Left_Margin_M 0.25 therefore end up in PageSetups[3] and
    // PageSetups[4], and the plot limits follow the same split.
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Left_Margin_M"), 0.25f);
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Min_Summary_Plot"), int16_t{7});
    SetColumn(QStringLiteral("1Margin"), margin, QStringLiteral("Min_Summary_Plot_M"), int16_t{2});
    Open();
    LoadFactors();
    LoadMarginSettings();

    EXPECT_EQ(numGradingIndex, 4);
    EXPECT_EQ(txtGradingSystem, QStringLiteral("VELOR-GIA"));
    EXPECT_EQ(numCaratRoundingFactor, -2);
    EXPECT_FLOAT_EQ(numTaxPercent2, 7.25f);
    EXPECT_EQ(numDepthFactor, 0.0f);
    EXPECT_EQ(numWidthUnits, 1);

    EXPECT_EQ(numPhotosPerLine, 3);
    EXPECT_EQ(numPhotosPerSummary, 2);
    EXPECT_EQ(numMISeparator, 5);
    EXPECT_EQ(txtDateFormat, QStringLiteral("mmmm d, yyyy"));
    EXPECT_EQ(txtNumberingPrefix, QStringLiteral("("));
    EXPECT_EQ(txtNumberingSuffix, QString());
    EXPECT_FLOAT_EQ(PageSetups[3].Left_Margin, 1.25f);
    EXPECT_FLOAT_EQ(PageSetups[4].Left_Margin, 0.25f);
    EXPECT_FLOAT_EQ(PageSetups[4].Right_Margin, 3.5f);
    EXPECT_EQ(PlotLimitSets[3].Min_Summary_Plot, 7);
    EXPECT_EQ(PlotLimitSets[4].Min_Summary_Plot, 2);
    // The current setup and limits are left on the mini certificate's.
    EXPECT_FLOAT_EQ(CurrentPageSetup.Left_Margin, 0.25f);
    EXPECT_EQ(CurrentPlotLimits.Min_Summary_Plot, 2);
    // Selecting setup 3 replaces the current one, so the left margin goes from 0.25 to 1.25.
    SelectPageSetup(3);
    EXPECT_FLOAT_EQ(CurrentPageSetup.Left_Margin, 1.25f);
}

TEST_F(SettingsLoadersTest, MissingSingleRowsEndWithTheirNames)
{
    DeleteRow(QStringLiteral("2Factors"), QStringLiteral("Parameter_Id = 'Factors'"));
    DeleteRow(QStringLiteral("1Margin"), QStringLiteral("Parameter_Id = 'Margin'"));
    Open();
    EXPECT_EQ(CatchFatal(LoadFactors).extra, QStringLiteral("Factors"));
    // CatchFatal closed the database after the first report, so it has to be opened again for the
    // second loader.
    Open();
    const FatalErrorInfo fatal = CatchFatal(LoadMarginSettings);
    EXPECT_EQ(fatal.key, QStringLiteral("PM1"));
    EXPECT_EQ(fatal.extra, QStringLiteral("Margin"));
}

// The digit after "Txt" picks the group and the rest is the index: Txt14 is purpose 4, Txt111 is
// purpose 11 and Txt311 is phrase 11.
TEST_F(SettingsLoadersTest, TextsFillEveryAppraisalTypeAndPhrase)
{
    SetColumn(QStringLiteral("14Text"), QStringLiteral("Parameter_Id = 'Txt14'"), QStringLiteral("Ttl"), QString());
    SetColumn(QStringLiteral("14Text"), QStringLiteral("Parameter_Id = 'Txt111'"), QStringLiteral("Ttl"),
              QStringLiteral("Fair Market Appraisal"));
    SetColumn(QStringLiteral("14Text"), QStringLiteral("Parameter_Id = 'Txt311'"), QStringLiteral("Txt"),
              QStringLiteral("Set in 14k gold."));
    Open();
    LoadTexts();
    EXPECT_TRUE(txtCoverLetter.contains(QStringLiteral("<<Customer Name>>")));
    EXPECT_TRUE(txtAppendix.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(arrPurposeLabel[0], QStringLiteral("Appraisal Value:"));
    EXPECT_EQ(arrPurposeLabel[11], QStringLiteral("Fair Market Value:"));
    EXPECT_EQ(arrPurposeExp[3], QStringLiteral("12"));
    EXPECT_EQ(arrPurposeExp[4], QString());
    EXPECT_EQ(arrPurposeTitle[4], QString());
    EXPECT_EQ(arrPurposeTitle[11], QStringLiteral("Fair Market Appraisal"));
    EXPECT_FALSE(arrLimitConditions[10].isEmpty());
    EXPECT_EQ(arrPhrases[0], QString());
    EXPECT_EQ(arrPhrases[11], QStringLiteral("Set in 14k gold."));
}

// Each reader puts its own prefix before the row key, so the report tells which column was wanted
// as well as which row.
TEST_F(SettingsLoadersTest, TextReadersAndWritersNameTheMissingRow)
{
    DeleteRow(QStringLiteral("14Text"), QStringLiteral("Parameter_Id = 'Txt15'"));
    const struct {
        std::function<QString(const QString&)> reader;
        const char* extra;
    } readers[] = {{ReadTextTxt, "TextTxt15"},
                   {ReadTextLbl, "Text LabelTxt15"},
                   {ReadTextExp, "Text ExpirationTxt15"},
                   {ReadTextTtl, "Text TitleTxt15"}};
    for (const auto& r : readers) {
        Open();
        // The readers work on the table that is already open. Both opens are repeated in each
        // round because CatchFatal closes the database.
        OpenSettingsTable(QStringLiteral("14Text"));
        const FatalErrorInfo fatal = CatchFatal([&] { r.reader(TextKey(QStringLiteral("15"))); });
        EXPECT_EQ(fatal.key, QStringLiteral("PM1"));
        EXPECT_EQ(fatal.extra, QString::fromLatin1(r.extra));
    }
    Open();
    // LoadTexts needs only the database open. The row's text is the first thing it misses, so the
    // report carries the prefix of ReadTextTxt.
    EXPECT_EQ(CatchFatal(LoadTexts).extra, QStringLiteral("TextTxt15"));

    Open();
    OpenSettingsTable(QStringLiteral("14Text"));
    const FatalErrorInfo fatal =
        CatchFatal([] { SaveTextLblExp(QStringLiteral("Txt15"), QStringLiteral("a"), QString()); });
    // A writer that finds no row reports PM2 where the readers report PM1. The extra text is the
    // same as that of ReadTextTxt, so only the key tells the two apart.
    EXPECT_EQ(fatal.key, QStringLiteral("PM2"));
    EXPECT_EQ(fatal.extra, QStringLiteral("TextTxt15"));
}

TEST_F(SettingsLoadersTest, TextWritersStoreLabelExpirationAndTitle)
{
    Open();
    OpenSettingsTable(QStringLiteral("14Text"));
    SaveTextLblExpTtl(QStringLiteral("Txt12"), QStringLiteral("Estate Value:"), QStringLiteral("6"),
                      QStringLiteral("Estate Appraisal"));
    // Empty strings are valid values to store: they replace the shipped label and expiration, and
    // the label reads back as empty.
    SaveTextLblExp(QStringLiteral("Txt13"), QString(), QString());
    EXPECT_EQ(ReadTextTtl(QStringLiteral("Txt12")), QStringLiteral("Estate Appraisal"));
    EXPECT_EQ(ReadTextExp(QStringLiteral("Txt12")), QStringLiteral("6"));
    EXPECT_EQ(ReadTextLbl(QStringLiteral("Txt13")), QString());
    CloseSettingsTable();
    CloseSettingsDb();
}

} // namespace
