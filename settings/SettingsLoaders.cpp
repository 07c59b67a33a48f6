/*
 * Copies the settings tables into the program's global values and writes 14Text rows back. A
 * loader opens its table in the shared rsSettings, moves to a row with FindSettingsRow, and the
 * field helpers then read from whichever row is current, so the find must come before the reads.
 * Single-row tables are read column by column, list tables by row number, and 14Text by composed
 * keys. Since one record set serves them all, no loader may run while another table is still being
 * read. Engine errors met while reading or saving a field go to ReportSettingsDbFailure, which
 * does not return.
 */
#include "settings/SettingsLoaders.h"

#include "appshell/modIniErr.h"
#include "platform/jet/JetError.h"
#include "settings/LayoutSets.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"

namespace settings {

namespace jet = platform::jet;

namespace {

// Reads from the current row of rsSettings, so a successful find must come first. The typed
// helpers below go through here, which keeps the handling of engine errors in one place. No return
// is needed after the catch because the report function is [[noreturn]].
jet::Value FieldValue(const QString& column)
{
    try {
        return rsSettings.Field(column);
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// A Null column loads as 0 and an oversized number is held at the 16-bit limit, so a stored 40000
// arrives as 32767.
int16_t IntegerField(const QString& column)
{
    return ToInteger(FieldValue(column));
}

float SingleField(const QString& column)
{
    return ToSingle(FieldValue(column));
}

// Null and empty text both come back as "", so callers cannot tell them apart.
QString TextField(const QString& column)
{
    return TextOrEmpty(FieldValue(column));
}

// Opens a single-row table and stands on its row; a missing row ends the program with "PM1" and its name.
void OpenSingleRow(const QString& table, const QString& row)
{
    // The table stays open with the row current when this returns. The caller reads its columns
    // and must then call CloseSettingsTable.
    OpenSettingsTable(table);
    if (!FindSettingsRow(row))
        appshell::FatalError(QStringLiteral("PM1"), 0, row);
}

// Forms the column name of the mini certificate variant: "Top_Margin" becomes "Top_Margin_M".
QString Kind4(const char* column)
{
    return QString::fromLatin1(column) + QStringLiteral("_M");
}

// Both variants live in the same "Margin" row, so mini changes the column names and not the row.
// The caller must already stand on that row. A field added to PageSetup needs both a plain and an
// _M column in the 1Margin schema.
PageSetup ReadPageSetup(bool mini)
{
    auto name = [mini](const char* column) { return mini ? Kind4(column) : QString::fromLatin1(column); };
    PageSetup setup;
    setup.Num_Copies = IntegerField(name("Num_Copies"));
    setup.Print_Orientation = IntegerField(name("Print_Orientation"));
    setup.Frame_All_Around = IntegerField(name("Frame_All_Around"));
    setup.Print_Units = IntegerField(name("Print_Units"));
    setup.Top_Margin = SingleField(name("Top_Margin"));
    setup.Bottom_Margin = SingleField(name("Bottom_Margin"));
    setup.Left_Margin = SingleField(name("Left_Margin"));
    setup.Right_Margin = SingleField(name("Right_Margin"));
    setup.SubTitle_Indent = SingleField(name("SubTitle_Indent"));
    setup.SubTitle_New_Line = IntegerField(name("SubTitle_New_Line"));
    setup.Summary_Indent = SingleField(name("Summary_Indent"));
    setup.Line_Under_Header = IntegerField(name("Line_Under_Header"));
    setup.Signature_Line = IntegerField(name("Signature_Line"));
    setup.Business_Position = IntegerField(name("Business_Position"));
    return setup;
}

// Works like ReadPageSetup: the same row, with the _M columns when mini is true.
PlotLimits ReadPlotLimits(bool mini)
{
    auto name = [mini](const char* column) { return mini ? Kind4(column) : QString::fromLatin1(column); };
    PlotLimits limits;
    limits.Min_Artwork_Plot = IntegerField(name("Min_Artwork_Plot"));
    limits.Min_Jewelry_Plot = IntegerField(name("Min_Jewelry_Plot"));
    limits.Max_Jewelry_Plot = IntegerField(name("Max_Jewelry_Plot"));
    limits.Min_Diagram_Plot = IntegerField(name("Min_Diagram_Plot"));
    limits.Min_Signature_Plot = IntegerField(name("Min_Signature_Plot"));
    limits.Min_Summary_Plot = IntegerField(name("Min_Summary_Plot"));
    return limits;
}

// A 14Text row's column; missing row: "PM1" with word and key.
QString ReadTextColumn(const QString& key, const char* column, const char* word)
{
    // The find moves the shared record set, so after this call the current row is the one for key,
    // whatever row was current before.
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM1"), 0, QString::fromLatin1(word) + key);
    return TextField(QString::fromLatin1(column));
}

// Shared body of the two writers. A null title leaves the stored Ttl as it is, while a pointer to
// an empty string overwrites it with empty text.
void SaveTextColumns(const QString& key, const QString& label, const QString& expiration, const QString* title)
{
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM2"), 0, QStringLiteral("Text") + key);
    try {
        // Edit must come before the SetField calls and Update after them; the engine drops the
        // pending changes if the record set moves or closes before Update.
        rsSettings.Edit();
        rsSettings.SetField(QStringLiteral("Lbl"), label);
        rsSettings.SetField(QStringLiteral("Exp"), expiration);
        if (title)
            rsSettings.SetField(QStringLiteral("Ttl"), *title);
        rsSettings.Update();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

} // namespace

// The globals are assigned one by one straight from the row. A missing row ends the program before
// the first is touched, but an engine error halfway leaves the earlier ones already replaced.
void LoadFactors()
{
    OpenSingleRow(QStringLiteral("2Factors"), QStringLiteral("Factors"));
    numGradingIndex = IntegerField(QStringLiteral("Grading_Index"));
    txtGradingSystem = TextField(QStringLiteral("Grading_System"));
    numNoSI3 = IntegerField(QStringLiteral("No_SI3"));
    numCaratRoundingFactor = IntegerField(QStringLiteral("Carat_Rounding_Factor"));
    numGramRoundingFactor = IntegerField(QStringLiteral("Gram_Rounding_Factor"));
    numValueRoundingFactor = IntegerField(QStringLiteral("Value_Rounding_Factor"));
    numCaratDisplayFactor = IntegerField(QStringLiteral("Carat_Display_Factor"));
    numGramDisplayFactor = IntegerField(QStringLiteral("Gram_Display_Factor"));
    numValueDisplayFactor = IntegerField(QStringLiteral("Value_Display_Factor"));
    numDepthIndex = IntegerField(QStringLiteral("Depth_Index"));
    numDepthFactor = SingleField(QStringLiteral("Depth_Factor"));
    numWeightUnits = IntegerField(QStringLiteral("Weight_Units"));
    numLengthUnits = IntegerField(QStringLiteral("Length_Units"));
    numWidthUnits = IntegerField(QStringLiteral("Width_Units"));
    numTaxPercent = SingleField(QStringLiteral("Tax_Percent"));
    numTaxPercent2 = SingleField(QStringLiteral("Tax_Percent2"));
    CloseSettingsTable();
}

void LoadMarginSettings()
{
    // The row found here stays current through the page setups and plot limits below, which come
    // from the same row, so the table may be closed only at the end.
    OpenSingleRow(QStringLiteral("1Margin"), QStringLiteral("Margin"));
    numPrintGrandTotalOnly = IntegerField(QStringLiteral("Print_G_T_Only"));
    numPrintPageNumber = IntegerField(QStringLiteral("Print_Page_Number"));
    numMISeparator = IntegerField(QStringLiteral("MI_Separator"));
    numPrtPrintingDate = IntegerField(QStringLiteral("Prt_PrintingDate"));
    numPrtLastUpdatedDate = IntegerField(QStringLiteral("Prt_LastUpdatedDate"));
    numPrtExpirationDate = IntegerField(QStringLiteral("Prt_ExpirationDate"));
    numPrtClientEveryPage = IntegerField(QStringLiteral("Prt_ClientEveryPage"));
    numPrtPhotosAtEnd = IntegerField(QStringLiteral("Prt_PhotosAtEnd"));
    numPrtSignatureAtBottom = IntegerField(QStringLiteral("Prt_SignatureAtBottom"));
    numSpaciousPrint = IntegerField(QStringLiteral("Spacious_Print"));
    numFrameAroundPhotos = IntegerField(QStringLiteral("Frame_Around_Photos"));
    numLineBeforeDesc = IntegerField(QStringLiteral("Line_Before_Desc"));
    numLineBeforeTotal = IntegerField(QStringLiteral("Line_Before_Total"));
    numTwoPhotosInline = IntegerField(QStringLiteral("Two_Photos_Inline"));
    numPhotosAppdxNewPage = IntegerField(QStringLiteral("Photos_Appdx_New_Page"));
    numPhotosPerLine = IntegerField(QStringLiteral("Photos_Per_Line"));
    numPhotosPerSummary = IntegerField(QStringLiteral("Photos_Per_Summary"));
    numStretchPhotos = IntegerField(QStringLiteral("Stretch_Photos"));
    numDateIndex = IntegerField(QStringLiteral("Date_Index"));
    txtDateFormat = TextField(QStringLiteral("Date_Format"));
    numSortIndex = IntegerField(QStringLiteral("Sort_Index"));
    numNumberingIndex = IntegerField(QStringLiteral("Numbering_Index"));
    txtNumberingPrefix = TextField(QStringLiteral("Numbering_Prefix"));
    txtNumberingSuffix = TextField(QStringLiteral("Numbering_Suffix"));

    // The store call is given just the kind, so each set has to be placed in CurrentPageSetup
    // before it. Keep every read next to its store: two reads in a row would lose the first set.
    // The mini values are the last ones assigned here.
    CurrentPageSetup = ReadPageSetup(false);
    StorePageSetup(kCertificateKind);
    CurrentPageSetup = ReadPageSetup(true);
    StorePageSetup(kMiniCertificateKind);
    // The same pairing of read and store as for the page setups, this time through
    // CurrentPlotLimits.
    CurrentPlotLimits = ReadPlotLimits(false);
    StorePlotLimits(kCertificateKind);
    CurrentPlotLimits = ReadPlotLimits(true);
    StorePlotLimits(kMiniCertificateKind);
    CloseSettingsTable();
}

// Row 9999 holds the number of entries as text in the same Txt_Value column that holds the
// entries. With "3" there, rows 0, 1 and 2 are read and the result has four elements, the last one
// empty. A gap in the numbering ends the program; it is not skipped.
QStringList LoadSettingsList(const QString& table, const QString& word, bool appendBlank)
{
    OpenSettingsTable(table);
    if (!FindSettingsRow(int16_t{9999}))
        appshell::FatalError(QStringLiteral("PM1"), 0, word);
    // A negative count is outside the list convention: no entries.
    const int count = std::max<int>(0, NumberInText(TextField(QStringLiteral("Txt_Value"))));
    QStringList list;
    // The extra place is for the empty element appended after the loop.
    list.reserve(count + 1);
    // The count comes from a 16-bit number, so i stays below 32767 and the cast to the key type
    // loses nothing.
    for (int i = 0; i < count; ++i) {
        if (!FindSettingsRow(static_cast<int16_t>(i)))
            appshell::FatalError(QStringLiteral("PM1"), 0, word + QString::number(i));
        QString entry = TextField(QStringLiteral("Txt_Value"));
        // Empty entries get no blank, so isEmpty() still recognises them in the finished list.
        if (appendBlank && !entry.isEmpty())
            entry += QLatin1Char(' ');
        list.append(entry);
    }
    // This element is not included in the stored count: the list's size is the count plus one, and
    // even a count of 0 gives one element.
    list.append(QString());
    CloseSettingsTable();
    return list;
}

void LoadPrintLabels()
{
    // The list is assigned only after it has been read completely, so an engine error thrown on
    // from the read leaves the old labels in place. The other list loaders work the same way.
    arrPrtLabels = LoadSettingsList(QStringLiteral("4Prt"), QStringLiteral("Prt"), true);
}

void LoadScreenLabels()
{
    arrScrLabels = LoadSettingsList(QStringLiteral("5Scr"), QStringLiteral("Scr"), true);
}

void LoadJewelryTypes()
{
    arrJewelryTypes = LoadSettingsList(QStringLiteral("6Jewelrys"), QStringLiteral("Jewelrys"), false);
}

void LoadShapeNames()
{
    arrShapeNames = LoadSettingsList(QStringLiteral("7Shapes"), QStringLiteral("Shapes"), false);
}

void LoadStoneNames()
{
    arrStoneNames = LoadSettingsList(QStringLiteral("8Stones"), QStringLiteral("Stones"), false);
}

void LoadInsertTexts()
{
    arrInsertTexts = LoadSettingsList(QStringLiteral("9Insert"), QStringLiteral("Insert"), false);
}

void LoadWatchBrands()
{
    arrWatchBrands = LoadSettingsList(QStringLiteral("12Watches"), QStringLiteral("Watches"), true);
}

QString TextKey(const QString& keyNumber)
{
    return QStringLiteral("Txt") + keyNumber;
}

// The first digit after "Txt" picks the group and the rest is the index: type 4 has the key
// "Txt14", phrase 4 has "Txt34". The table is opened once for all the reads, since the ReadText
// functions neither open nor close it.
void LoadTexts()
{
    OpenSettingsTable(QStringLiteral("14Text"));
    txtCoverLetter = ReadTextTxt(TextKey(QStringLiteral("0")));
    txtAppendix = ReadTextTxt(TextKey(QStringLiteral("2")));
    for (int i = 0; i < kAppraisalTypeCount; ++i) {
        const QString key = TextKey(QStringLiteral("1") + QString::number(i));
        const auto slot = static_cast<std::size_t>(i);
        // Each of these four calls finds the row again by its key, so they do not depend on each
        // other's order.
        arrLimitConditions[slot] = ReadTextTxt(key);
        arrPurposeLabel[slot] = ReadTextLbl(key);
        arrPurposeExp[slot] = ReadTextExp(key);
        arrPurposeTitle[slot] = ReadTextTtl(key);
    }
    for (int i = 0; i < kPhraseCount; ++i)
        arrPhrases[static_cast<std::size_t>(i)] = ReadTextTxt(TextKey(QStringLiteral("3") + QString::number(i)));
    CloseSettingsTable();
}

// This reader and the three after it differ only in the column and in the word shown when the row
// is missing. They can be called in any order while 14Text is open.
QString ReadTextTxt(const QString& key)
{
    return ReadTextColumn(key, "Txt", "Text");
}

QString ReadTextLbl(const QString& key)
{
    return ReadTextColumn(key, "Lbl", "Text Label");
}

QString ReadTextExp(const QString& key)
{
    return ReadTextColumn(key, "Exp", "Text Expiration");
}

QString ReadTextTtl(const QString& key)
{
    return ReadTextColumn(key, "Ttl", "Text Title");
}

void SaveTextLblExpTtl(const QString& key, const QString& label, const QString& expiration, const QString& title)
{
    SaveTextColumns(key, label, expiration, &title);
}

// Passing nullptr keeps the row's present title; use SaveTextLblExpTtl to change or empty it.
void SaveTextLblExp(const QString& key, const QString& label, const QString& expiration)
{
    SaveTextColumns(key, label, expiration, nullptr);
}

} // namespace settings
