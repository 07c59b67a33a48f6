/*
 * Copies the settings held in memory into the rows of the settings database. The writers share one
 * recordset, rsSettings: a writer opens its table there, brings a row into edit mode, sets its
 * columns, stores it and closes the table, so two table writers cannot be interleaved.
 * SaveAllSettings runs the writers in one transaction on the settings file, after
 * SaveChangedCertificateCounter has dealt with the certificate number in the appraisal database.
 * The layout and margin writers select a certificate kind first, because the current values they
 * read belong to the kind selected last.
 */
#include "customization/SettingsWriters.h"

#include "appraisaldb/LongBinary.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Pointer.h"
#include "settings/LayoutSets.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsLoaders.h"

#include <QFileInfo>

#include <optional>

namespace customization {

namespace jet = platform::jet;
using settings::rsSettings;

namespace {

// Column that holds an entry's text in the list tables and, in row 9999, the number of entries.
const QString kValueColumn = QStringLiteral("Txt_Value");
// Separates the parts of a layout value that packs several texts: prefix, number and suffix for
// CertNo, left and right text for Footer.
const QChar kBackslash = QLatin1Char('\\');

// Every engine call of a writer goes through here: a refusal is reported as the settings code does.
template <typename Work> void Engine(Work&& work)
{
    // A JetError alone is turned into a report here; another kind of exception passes through to
    // the caller.
    try {
        work();
    } catch (const jet::JetError& error) {
        settings::ReportSettingsDbFailure(error);
    }
}

// The value goes into the row being edited, so Edit must come first, and it reaches the table when
// StoreRow runs.
void Set(const QString& column, const jet::Value& value)
{
    Engine([&] { rsSettings.SetField(column, value); });
}

// Finds the row and starts editing it; a missing row ends the program with "PM2" and the name.
void EditRow(const QString& key, const QString& name)
{
    // The search has to succeed before Edit, which works on the row the search made current. The
    // name serves the report alone, so it may differ from the key.
    if (!settings::FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM2"), 0, name);
    Engine([] { rsSettings.Edit(); });
}

void StoreRow()
{
    Engine([] { rsSettings.Update(); });
}

// For settings kept as the columns of one named row. It returns with the table open and the row in
// edit mode, so the caller still has to store the row and close the table.
void OpenSingleRow(const QString& table, const QString& row)
{
    settings::OpenSettingsTable(table);
    EditRow(row, row);
}

// Both kinds share one row, where the mini certificate's columns end in "_M": Top_Margin becomes
// Top_Margin_M.
QString Kind4(const char* column, bool mini)
{
    return QString::fromLatin1(column) + (mini ? QStringLiteral("_M") : QString());
}

// Fills columns without storing the row, so that both kinds' values and the other print options go
// out in a single Update.
void WritePageSetup(const settings::PageSetup& setup, bool mini)
{
    Set(Kind4("Num_Copies", mini), setup.Num_Copies);
    Set(Kind4("Print_Orientation", mini), setup.Print_Orientation);
    Set(Kind4("Frame_All_Around", mini), setup.Frame_All_Around);
    Set(Kind4("Print_Units", mini), setup.Print_Units);
    Set(Kind4("Top_Margin", mini), setup.Top_Margin);
    Set(Kind4("Bottom_Margin", mini), setup.Bottom_Margin);
    Set(Kind4("Left_Margin", mini), setup.Left_Margin);
    Set(Kind4("Right_Margin", mini), setup.Right_Margin);
    Set(Kind4("SubTitle_Indent", mini), setup.SubTitle_Indent);
    Set(Kind4("SubTitle_New_Line", mini), setup.SubTitle_New_Line);
    Set(Kind4("Summary_Indent", mini), setup.Summary_Indent);
    Set(Kind4("Line_Under_Header", mini), setup.Line_Under_Header);
    Set(Kind4("Signature_Line", mini), setup.Signature_Line);
    Set(Kind4("Business_Position", mini), setup.Business_Position);
}

void WritePlotLimits(const settings::PlotLimits& limits, bool mini)
{
    Set(Kind4("Min_Artwork_Plot", mini), limits.Min_Artwork_Plot);
    Set(Kind4("Min_Jewelry_Plot", mini), limits.Min_Jewelry_Plot);
    Set(Kind4("Max_Jewelry_Plot", mini), limits.Max_Jewelry_Plot);
    Set(Kind4("Min_Diagram_Plot", mini), limits.Min_Diagram_Plot);
    Set(Kind4("Min_Signature_Plot", mini), limits.Min_Signature_Plot);
    Set(Kind4("Min_Summary_Plot", mini), limits.Min_Summary_Plot);
}

QString Trimmed(const QString& entry)
{
    return platform::ui::TrimBlanks(entry);
}

} // namespace

void SaveFactors()
{
    using namespace settings;
    OpenSingleRow(QStringLiteral("2Factors"), QStringLiteral("Factors"));
    Set(QStringLiteral("Grading_Index"), numGradingIndex);
    Set(QStringLiteral("Grading_System"), txtGradingSystem);
    Set(QStringLiteral("No_SI3"), numNoSI3);
    Set(QStringLiteral("Carat_Rounding_Factor"), numCaratRoundingFactor);
    Set(QStringLiteral("Gram_Rounding_Factor"), numGramRoundingFactor);
    Set(QStringLiteral("Value_Rounding_Factor"), numValueRoundingFactor);
    Set(QStringLiteral("Carat_Display_Factor"), numCaratDisplayFactor);
    Set(QStringLiteral("Gram_Display_Factor"), numGramDisplayFactor);
    Set(QStringLiteral("Value_Display_Factor"), numValueDisplayFactor);
    Set(QStringLiteral("Depth_Index"), numDepthIndex);
    Set(QStringLiteral("Depth_Factor"), numDepthFactor);
    Set(QStringLiteral("Weight_Units"), numWeightUnits);
    Set(QStringLiteral("Length_Units"), numLengthUnits);
    Set(QStringLiteral("Width_Units"), numWidthUnits);
    Set(QStringLiteral("Tax_Percent"), numTaxPercent);
    Set(QStringLiteral("Tax_Percent2"), numTaxPercent2);
    StoreRow();
    CloseSettingsTable();
}

void SaveMarginSettings()
{
    using namespace settings;
    OpenSingleRow(QStringLiteral("1Margin"), QStringLiteral("Margin"));
    Set(QStringLiteral("Print_G_T_Only"), numPrintGrandTotalOnly);
    Set(QStringLiteral("Print_Page_Number"), numPrintPageNumber);
    Set(QStringLiteral("MI_Separator"), numMISeparator);
    Set(QStringLiteral("Prt_PrintingDate"), numPrtPrintingDate);
    Set(QStringLiteral("Prt_LastUpdatedDate"), numPrtLastUpdatedDate);
    Set(QStringLiteral("Prt_ExpirationDate"), numPrtExpirationDate);
    Set(QStringLiteral("Prt_ClientEveryPage"), numPrtClientEveryPage);
    Set(QStringLiteral("Prt_PhotosAtEnd"), numPrtPhotosAtEnd);
    Set(QStringLiteral("Prt_SignatureAtBottom"), numPrtSignatureAtBottom);
    Set(QStringLiteral("Spacious_Print"), numSpaciousPrint);
    Set(QStringLiteral("Frame_Around_Photos"), numFrameAroundPhotos);
    Set(QStringLiteral("Line_Before_Desc"), numLineBeforeDesc);
    Set(QStringLiteral("Line_Before_Total"), numLineBeforeTotal);
    Set(QStringLiteral("Two_Photos_Inline"), numTwoPhotosInline);
    Set(QStringLiteral("Photos_Appdx_New_Page"), numPhotosAppdxNewPage);
    Set(QStringLiteral("Photos_Per_Line"), numPhotosPerLine);
    Set(QStringLiteral("Photos_Per_Summary"), numPhotosPerSummary);
    Set(QStringLiteral("Stretch_Photos"), numStretchPhotos);
    Set(QStringLiteral("Date_Index"), numDateIndex);
    Set(QStringLiteral("Date_Format"), txtDateFormat);
    Set(QStringLiteral("Sort_Index"), numSortIndex);
    Set(QStringLiteral("Numbering_Index"), numNumberingIndex);
    Set(QStringLiteral("Numbering_Prefix"), txtNumberingPrefix);
    Set(QStringLiteral("Numbering_Suffix"), txtNumberingSuffix);
    // CurrentPageSetup and CurrentPlotLimits follow the kind selected last, so each Select call
    // has to come before its Write call; otherwise one kind's values would land in the other's
    // columns. The mini certificate is the kind left selected afterwards.
    SelectPageSetup(kCertificateKind);
    WritePageSetup(CurrentPageSetup, false);
    SelectPageSetup(kMiniCertificateKind);
    WritePageSetup(CurrentPageSetup, true);
    SelectPlotLimits(kCertificateKind);
    WritePlotLimits(CurrentPlotLimits, false);
    SelectPlotLimits(kMiniCertificateKind);
    WritePlotLimits(CurrentPlotLimits, true);
    StoreRow();
    CloseSettingsTable();
}

void SaveTextRow(const QString& rowId, const QString& text)
{
    EditRow(rowId, QStringLiteral("Text") + rowId);
    Set(QStringLiteral("Txt"), text);
    StoreRow();
}

void SaveTexts()
{
    using namespace settings;
    OpenSettingsTable(QStringLiteral("14Text"));
    // The first digit of the key text tells the groups apart: 0 is the cover letter, 2 the
    // appendix, and 1 and 3 are followed by an index. Appraisal type 11, for example, uses "111".
    SaveTextRow(TextKey(QStringLiteral("0")), txtCoverLetter);
    SaveTextRow(TextKey(QStringLiteral("2")), txtAppendix);
    for (int i = 0; i < kAppraisalTypeCount; ++i) {
        const QString key = TextKey(QStringLiteral("1") + QString::number(i));
        const auto slot = static_cast<std::size_t>(i);
        SaveTextRow(key, arrLimitConditions[slot]);
        // These three texts go under the same key as the type's conditions, whose edit SaveTextRow
        // has already stored by now.
        SaveTextLblExpTtl(key, arrPurposeLabel[slot], arrPurposeExp[slot], arrPurposeTitle[slot]);
    }
    for (int i = 0; i < kPhraseCount; ++i)
        SaveTextRow(TextKey(QStringLiteral("3") + QString::number(i)), arrPhrases[static_cast<std::size_t>(i)]);
    CloseSettingsTable();
}

// The table decides how many rows are written, not the list. With 8 in row 9999 and a list of 6
// entries, rows 6 and 7 are overwritten with empty text; with a list of 10, entries 8 and 9 are
// not written.
void SaveSettingsList(const QString& table, const QString& word, const QStringList& list)
{
    settings::OpenSettingsTable(table);
    // Row 9999 holds the count, so entry numbers have to stay below it.
    if (!settings::FindSettingsRow(int16_t{9999}))
        appshell::FatalError(QStringLiteral("PM2"), 0, word);
    QString countText;
    Engine([&] { countText = settings::TextOrEmpty(rsSettings.Field(kValueColumn)); });
    const int count = settings::NumberInText(countText);
    for (int i = 0; i < count; ++i) {
        const auto key = static_cast<int16_t>(i);
        if (!settings::FindSettingsRow(key))
            appshell::FatalError(QStringLiteral("PM2"), 0, word + QString::number(i));
        Engine([] { rsSettings.Edit(); });
        // value() gives an empty string past the end of the list, where at() would be out of
        // range.
        Set(kValueColumn, Trimmed(list.value(i)));
        StoreRow();
    }
    settings::CloseSettingsTable();
}

void SaveCertificateLabels()
{
    SaveSettingsList(QStringLiteral("4Prt"), QStringLiteral("Prt"), settings::arrPrtLabels);
}

void SaveScrList()
{
    SaveSettingsList(QStringLiteral("5Scr"), QStringLiteral("Scr"), settings::arrScrLabels);
}

void SaveJewelryList()
{
    SaveSettingsList(QStringLiteral("6Jewelrys"), QStringLiteral("Jewelrys"), settings::arrJewelryTypes);
}

void SaveShapeList()
{
    SaveSettingsList(QStringLiteral("7Shapes"), QStringLiteral("Shapes"), settings::arrShapeNames);
}

void SaveStoneList()
{
    SaveSettingsList(QStringLiteral("8Stones"), QStringLiteral("Stones"), settings::arrStoneNames);
}

void SaveInsertList()
{
    SaveSettingsList(QStringLiteral("9Insert"), QStringLiteral("Insert"), settings::arrInsertTexts);
}

// The number of brands can change, so the table is emptied and filled again instead of updated row
// by row. Three brands give rows 0, 1 and 2 and a row 9999 with the count 3. The table is
// incomplete until that last row is added; within SaveAllSettings the transaction covers this gap.
void SaveWatchBrands()
{
    settings::OpenSettingsTable(QStringLiteral("12Watches"));
    Engine([] {
        while (!rsSettings.IsEOF()) {
            rsSettings.Delete();
            // As in DAO, Delete leaves the recordset on the deleted row, so a move is needed to
            // reach the next one.
            rsSettings.MoveNext();
        }
    });
    const int count = settings::ListEntryCount(settings::arrWatchBrands);
    for (int i = 0; i < count; ++i)
        settings::AddSettingsRow(static_cast<int16_t>(i), Trimmed(settings::arrWatchBrands.at(i)));
    settings::AddSettingsRow(int16_t{9999}, platform::basic::Str(int64_t{count}));
    settings::CloseSettingsTable();
}

void SaveLayoutRow(const QString& rowId, const settings::PrintItem& item)
{
    EditRow(rowId, rowId);
    Set(QStringLiteral("Value"), item.Value);
    Set(QStringLiteral("Printme"), item.Printme);
    Set(QStringLiteral("FontName"), item.FontName);
    Set(QStringLiteral("FontSize"), item.FontSize);
    Set(QStringLiteral("FontBold"), item.FontBold);
    Set(QStringLiteral("FontItalic"), item.FontItalic);
    Set(QStringLiteral("Align"), item.Align);
    Set(QStringLiteral("FontColor"), item.FontColor);
    StoreRow();
}

// Writes the set that SelectLayoutSet makes current, so the selection has to come before any
// element is read. Row ids are the kind's digit followed by the element name, such as 3Company or
// 4Footer. Some elements get a new Value in memory just before they are written, and that change
// outlasts the save.
void SaveLayout(int32_t startNumber, int16_t kind)
{
    using namespace settings;
    OpenSettingsTable(QStringLiteral("3Layout"));
    SelectLayoutSet(kind);
    const QString kindText = QString::number(kind);
    auto write = [&kindText](const char* element, const PrintItem& item) {
        SaveLayoutRow(kindText + QString::fromLatin1(element), item);
    };
    write("Company", lyoCompany);
    write("Address", lyoAddress);
    write("Picture", lyoPicture);
    write("Title", lyoTitle);
    // Both backslashes are written even when the prefix or suffix is empty, which keeps the number
    // in the middle part.
    lyoCertNo.Value =
        txtCertNoPrefix + kBackslash + platform::basic::Str(int64_t{startNumber}) + kBackslash + txtCertNoSuffix;
    write("CertNo", lyoCertNo);
    write("Signature", lyoSignature);
    write("Disclaimer", lyoDisclaimer);
    // Text and Label are stored with fixed sample texts and alignments, whatever memory held
    // before; their font, colour and print flag are kept.
    lyoText.Value = kSampleClientName;
    lyoText.Align = 3;
    write("Text", lyoText);
    lyoLabel.Value = kSampleLabel;
    lyoLabel.Align = 0;
    write("Label", lyoLabel);
    lyoFooter.Value = txtFooterLeft + kBackslash + txtFooterRight;
    write("Footer", lyoFooter);
    for (std::size_t i = 0; i < kLayoutExtraNames.size(); ++i) {
        lyoExtras[i].Value = QStringLiteral("desc");
        SaveLayoutRow(kindText + kLayoutExtraNames[i].toString(), lyoExtras[i]);
    }
    // SaveArtwork opens another table in the same rsSettings, so the layout table has to be closed
    // first.
    CloseSettingsTable();
    if (lyoPicture.Printme != 0)
        SaveArtwork(kindText);
}

// One row holds the logos of both kinds, in the columns picPicture3 and picPicture4, so storing
// one does not touch the other. The file's path is built from lyoPicture, so the layout set of the
// kind in kindText must still be selected.
void SaveArtwork(const QString& kindText)
{
    settings::OpenSettingsTable(QStringLiteral("10Art"));
    EditRow(QStringLiteral("Artwork"), QStringLiteral("Artwork"));
    const QString logo = settings::LayoutLogoPath(kindText, settings::lyoPicture.Value);
    // The loader writes the logo file only when the row holds one: without a file there is nothing
    // newer to store, and the stored picture stays.
    if (QFileInfo(logo).isFile()) {
        Engine([&] { appraisaldb::ImportFileToField(rsSettings, QStringLiteral("picPicture") + kindText, logo); });
        StoreRow();
    } else {
        // The edit was begun before the file was looked for; it is given up here so that it is not
        // pending when the table closes.
        Engine([] { rsSettings.CancelUpdate(); });
    }
    settings::CloseSettingsTable();
}

void SaveCatalogCommand(const QString& command)
{
    settings::OpenSettingsDb(appshell::txtSettingsDbFile);
    OpenSingleRow(QStringLiteral("0Parameters"), QStringLiteral("GuidePath"));
    // The command is kept in the column named Version of the GuidePath row.
    Set(QStringLiteral("Version"), command);
    StoreRow();
    settings::CloseSettingsTable();
    settings::CloseSettingsDb();
}

void SaveAllSettings()
{
    using platform::ui::MousePointer;
    // The counter first: a Finish cut off between the two files then keeps the new starting number
    // (numbers already given are never given again), and the settings are simply saved once more.
    SaveChangedCertificateCounter();
    platform::ui::SetMousePointer(MousePointer::Hourglass);
    settings::OpenSettingsDb(appshell::txtSettingsDbFile);
    jet::Workspace& workspace = settings::dbSettings.GetWorkspace();
    // The level is noted before BeginTrans so that rollBack undoes what was started here and
    // leaves an enclosing transaction alone. From level 0, BeginTrans leads to 1 and one Rollback
    // returns to 0.
    const int outerLevel = workspace.TransactionLevel();
    auto rollBack = [&workspace, outerLevel] {
        try {
            while (workspace.TransactionLevel() > outerLevel)
                workspace.Rollback();
        } catch (const jet::JetError&) {
            // The file is closed next; an unfinished transaction does not survive that.
        }
    };
    try {
        workspace.BeginTrans();
        SaveFactors();
        SaveTexts();
        SaveScrList();
        // Both kinds get the same starting number, so their CertNo rows agree.
        SaveLayout(numNextCertNo, settings::kCertificateKind);
        SaveLayout(numNextCertNo, settings::kMiniCertificateKind);
        SaveMarginSettings();
        SaveCertificateLabels();
        SaveInsertList();
        SaveJewelryList();
        SaveShapeList();
        SaveStoneList();
        SaveWatchBrands();
        // Until this call the changes of all the writers above can still be undone together.
        workspace.CommitTrans();
    } catch (const jet::JetError& error) {
        rollBack();
        settings::ReportSettingsDbFailure(error);
    } catch (...) {
        // A fatal report on its way out (a missing row): nothing of this save stays.
        rollBack();
        settings::CloseSettingsDb();
        throw;
    }
    settings::CloseSettingsDb();
    platform::ui::SetMousePointer(MousePointer::Default);
    appshell::ShowInfoKey(QStringLiteral("Sav1"));
}

// Suppose the database holds 1200 and the user wants 1000. The first pass writes nothing and asks;
// Yes sets agreedBelow to 1200, and the second pass writes 1000 if the database still holds 1200.
// If it holds 1201 by then, the consent no longer fits and the question comes again with the DB108
// text. A No ends the loop with the number still marked as changed, so the next save asks again.
void SaveChangedCertificateCounter()
{
    // An unchanged number needs no write, so the appraisal database is not even opened.
    if (numNextCertNo == numStartingCertNo)
        return;
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
    jet::Workspace& workspace = appraisaldb::ActiveDatabase().GetWorkspace();
    try {
        // The next number the user agreed to go below; a desk that gives out a number while the question
        // waits makes it ask again.
        std::optional<int32_t> agreedBelow;
        for (;;) {
            // Read and written in one transaction: no desk takes a number in between.
            workspace.BeginTrans();
            int32_t issuedUpTo = 0;
            bool written = false;
            try {
                issuedUpTo = appraisaldb::GetNextCertificateNumber(0);
                // A number equal to or above the held one needs no consent. An empty agreedBelow
                // equals no number, so the first pass cannot write a lower one.
                if (numNextCertNo >= issuedUpTo || agreedBelow == issuedUpTo) {
                    appraisaldb::SaveCertificateCounter(numNextCertNo);
                    written = true;
                }
                // Also ends a pass that wrote nothing, so no transaction stays open while the
                // question waits for its answer.
                workspace.CommitTrans();
            } catch (...) {
                workspace.Rollback();
                throw;
            }
            if (written) {
                // The stored number becomes the new point of comparison, so a further save without
                // a change returns at the top.
                numStartingCertNo = numNextCertNo;
                break;
            }
            const QString figures = QStringLiteral("\r\n\r\n") + platform::basic::Str(int64_t{numNextCertNo}) +
                                    QStringLiteral(" /") + platform::basic::Str(int64_t{issuedUpTo});
            const QString question = agreedBelow ? QStringLiteral("DB108\r") +
                                                       appshell::GetMessageText(QStringLiteral("DB108")) + figures
                                                 : appshell::GetLabelText(QStringLiteral("Mrv1")) + figures;
            if (!appshell::ConfirmYesNo(question))
                break;
            agreedBelow = issuedUpTo;
        }
    } catch (const jet::JetError&) {
        // Another program holds the file: the counter stays to be saved by the next Finish.
        appraisaldb::CloseAppraisalDatabase();
        throw;
    }
    appraisaldb::CloseAppraisalDatabase();
}

} // namespace customization
