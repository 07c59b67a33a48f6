/*
 * Checks what the save functions put into the settings and appraisal databases. A test changes the
 * settings held in global variables, calls a writer, and compares the rows then found on disk, or
 * what the loader makes of them. SaveAllSettings writes the certificate counter to the appraisal
 * database first and the settings in one transaction after it. The writers for single tables run
 * between OpenSettingsDb and CloseSettingsDb instead. Answers to message boxes are queued before
 * the call that shows them.
 */
#include "customization/SettingsWriters.h"
#include "tests/support/TempProgramFolder.h"

#include "appraisaldb/Parameters.h"
#include "settings/LayoutSets.h"
#include "settings/PrintSetup.h"
#include "tests/customization/CustomizationFixture.h"
#include "tests/support/HeldLock.h"

#include <QDir>

using namespace customization;
using namespace customizationtest;

namespace {

class SettingsWritersTest : public CustomizationTest {
protected:
    void SetUp() override
    {
        CustomizationTest::SetUp();
        // Fills the global settings, so that a test changes just the values it is about. A save
        // writes memory as it stands, and the rest then comes from this load.
        settings::LoadPrintSetup();
    }
    // SaveAllSettings ends with "Sav1".
    void SaveAll()
    {
        // The box appears inside the save, so its answer has to be waiting. Answers are used in
        // order: a test that expects a question before "Sav1" queues that answer before calling
        // SaveAll.
        ui.messages.answer(MsgResult::OK);
        SaveAllSettings();
    }
    // Reads the certificate counter from the appraisal database itself, not from the globals. The
    // stored text has a leading blank, so 40 is read as " 40", and a counter that was not stored
    // gives an empty text.
    QString NoNo()
    {
        return settings::TextOrEmpty(Read(AppraiseFile(), "0Parameter_Rec", "Parmameter_Id = 'NoNo'", "Last_Client"));
    }
};

TEST_F(SettingsWritersTest, SaveAllWritesEveryTableFromMemoryAndTheLoadersReadItBack)
{
    using namespace settings;
    numGradingIndex = 2;
    txtGradingSystem = QStringLiteral("CIBJO");
    numDepthFactor = 0.25f;
    numTaxPercent2 = 7.5f;
    numSpaciousPrint = 1;
    txtDateFormat = QStringLiteral("d mmmm yyyy");
    // Sets 3 and 4 belong to the two setup kinds. Their different margins, 1.25 and 0.5, show
    // after the reload that neither kind's row has overwritten the other's.
    PageSetups[3].Top_Margin = 1.25f;
    PageSetups[4].Top_Margin = 0.5f;
    PageSetups[4].Signature_Line = 2;
    PlotLimitSets[3].Min_Artwork_Plot = 6;
    PlotLimitSets[4].Min_Summary_Plot = 3;
    txtCoverLetter = QStringLiteral("Dear <<First>>,");
    arrLimitConditions[11] = QStringLiteral("Fair market conditions.");
    arrPurposeLabel[11] = QStringLiteral("Market Value:");
    arrPurposeExp[11] = QStringLiteral("24");
    arrPurposeTitle[11] = QStringLiteral("Fair Market Appraisal");
    arrPhrases[0] = QStringLiteral("Set in platinum.");
    // The blanks around "mm" do not survive: the file gets "mm" and the loader returns "mm " with
    // a single blank behind it. A label like "Stone: ", which already ends that way, comes back
    // the same.
    arrScrLabels[6] = QStringLiteral("  mm  ");
    arrPrtLabels[7] = QStringLiteral("Stone: ");
    arrJewelryTypes[5] = QStringLiteral("Rings");
    arrShapeNames[1] = QStringLiteral("Round cut");
    arrStoneNames[56] = QStringLiteral("Blue Sapphire");
    arrInsertTexts[0] = QStringLiteral(" First ");
    LayoutSets[3][3].Value = QStringLiteral("Appraisal of Jewelry");
    LayoutSets[3][3].FontSize = 16;
    LayoutSets[4][6].FontBold = -1;
    LayoutSets[4][6].FontColor = 255;
    txtCertNoPrefix = QStringLiteral("A-<<yy>>");
    txtCertNoSuffix = QStringLiteral("-X");
    txtFooterLeft = QStringLiteral("Left");
    txtFooterRight = QStringLiteral("Right");
    lyoExtras[1].FontItalic = -1;
    // Equal starting and next numbers mean that the counter was not changed. The save then leaves
    // the appraisal database alone, while 125 still goes into the layout rows.
    numNextCertNo = numStartingCertNo = 125;

    SaveAll();
    EXPECT_EQ(ShownKeys(), QStringList{QStringLiteral("Sav1")});
    EXPECT_FALSE(dbSettings.IsOpen());

    EXPECT_EQ(Setting("3Layout", "3CertNo", "Value"), QStringLiteral("A-<<yy>>\\ 125\\-X"));
    EXPECT_EQ(Setting("3Layout", "4CertNo", "Value"), QStringLiteral("A-<<yy>>\\ 125\\-X"));
    EXPECT_EQ(Setting("3Layout", "4Footer", "Value"), QStringLiteral("Left\\Right"));
    // The test assigns none of the next few values. They show what the save, or the load before
    // it, puts into these rows without help, such as the sample client's name.
    EXPECT_EQ(Setting("3Layout", "3Text", "Value"), kSampleClientName);
    EXPECT_EQ(Setting("3Layout", "3Text", "Align"), QStringLiteral("3"));
    EXPECT_EQ(Setting("3Layout", "4Label", "Value"), QStringLiteral("Client Name:"));
    EXPECT_EQ(Setting("3Layout", "4Label", "Align"), QStringLiteral("0"));
    EXPECT_EQ(Setting("3Layout", "3Appendix", "Value"), QStringLiteral("desc"));
    EXPECT_EQ(Setting("3Layout", "4Limit_Conditions", "FontItalic"), QStringLiteral("-1"));
    // The loader's replacements are what is stored.
    EXPECT_EQ(Setting("3Layout", "3Company", "Value"), QStringLiteral("Gems Ltd"));
    EXPECT_EQ(settings::TextOrEmpty(Read(SettingsFile(), "5Scr", ListCondition(6), "Txt_Value")), QStringLiteral("mm"));
    EXPECT_EQ(settings::TextOrEmpty(Read(SettingsFile(), "9Insert", ListCondition(0), "Txt_Value")),
              QStringLiteral("First"));
    // The title set at index 11 of arrPurposeTitle is found in row Txt111.
    EXPECT_EQ(Setting("14Text", "Txt111", "Ttl"), QStringLiteral("Fair Market Appraisal"));
    EXPECT_EQ(Setting("2Factors", "Factors", "Grading_System"), QStringLiteral("CIBJO"));
    // The counter was not changed: the layout rows carry the number, the appraisal database keeps its own.
    EXPECT_EQ(NoNo(), QString());

    // Without this the comparisons below would pass on the values assigned at the top, even if the
    // loader read nothing.
    ClearSettingsValues();
    LoadPrintSetup();
    EXPECT_EQ(numGradingIndex, 2);
    EXPECT_FLOAT_EQ(numDepthFactor, 0.25f);
    EXPECT_FLOAT_EQ(numTaxPercent2, 7.5f);
    EXPECT_EQ(numSpaciousPrint, 1);
    EXPECT_EQ(txtDateFormat, QStringLiteral("d mmmm yyyy"));
    EXPECT_FLOAT_EQ(PageSetups[3].Top_Margin, 1.25f);
    EXPECT_FLOAT_EQ(PageSetups[4].Top_Margin, 0.5f);
    EXPECT_EQ(PageSetups[4].Signature_Line, 2);
    EXPECT_EQ(PlotLimitSets[3].Min_Artwork_Plot, 6);
    EXPECT_EQ(PlotLimitSets[4].Min_Summary_Plot, 3);
    EXPECT_EQ(txtCoverLetter, QStringLiteral("Dear <<First>>,"));
    EXPECT_EQ(arrLimitConditions[11], QStringLiteral("Fair market conditions."));
    EXPECT_EQ(arrPurposeLabel[11], QStringLiteral("Market Value:"));
    EXPECT_EQ(arrPurposeExp[11], QStringLiteral("24"));
    EXPECT_EQ(arrPhrases[0], QStringLiteral("Set in platinum."));
    EXPECT_EQ(arrScrLabels[6], QStringLiteral("mm "));
    EXPECT_EQ(arrPrtLabels[7], QStringLiteral("Stone: "));
    EXPECT_EQ(arrJewelryTypes[5], QStringLiteral("Rings"));
    EXPECT_EQ(arrShapeNames[1], QStringLiteral("Round cut"));
    EXPECT_EQ(arrStoneNames[56], QStringLiteral("Blue Sapphire"));
    EXPECT_EQ(LayoutSets[3][3].Value, QStringLiteral("Appraisal of Jewelry"));
    EXPECT_FLOAT_EQ(LayoutSets[3][3].FontSize, 16);
    EXPECT_EQ(LayoutSets[4][6].FontBold, -1);
    EXPECT_EQ(LayoutSets[4][6].FontColor, 255);
    EXPECT_EQ(txtCertNoPrefix, QStringLiteral("A-<<yy>>"));
    EXPECT_EQ(txtCertNoSuffix, QStringLiteral("-X"));
}

TEST_F(SettingsWritersTest, EmptyCertificateAffixesAndFooterTextsKeepTheirBackslashes)
{
    settings::txtCertNoPrefix.clear();
    settings::txtCertNoSuffix.clear();
    settings::txtFooterLeft.clear();
    settings::txtFooterRight.clear();
    // A writer for a single table works on the open settings database, so the test opens it and
    // closes it again before reading the file. SaveAllSettings does both itself.
    settings::OpenSettingsDb(SettingsFile());
    // Takes the certificate number 7 and the kind 3. With empty affixes the separators are still
    // written, as the loader has to find prefix and suffix in this one text again; an empty footer
    // is a lone backslash for the same two-part form.
    SaveLayout(7, 3);
    settings::CloseSettingsDb();
    EXPECT_EQ(Setting("3Layout", "3CertNo", "Value"), QStringLiteral("\\ 7\\"));
    EXPECT_EQ(Setting("3Layout", "3Footer", "Value"), QStringLiteral("\\"));
    // The forced values stay in the current elements, the kind's set is unchanged.
    EXPECT_EQ(settings::lyoCertNo.Value, QStringLiteral("\\ 7\\"));
    EXPECT_EQ(settings::lyoExtras[0].Value, QStringLiteral("desc"));
    EXPECT_NE(settings::LayoutSets[3][4].Value, QStringLiteral("\\ 7\\"));
}

TEST_F(SettingsWritersTest, ListsWriteTheStoredNumberOfEntriesTrimmed)
{
    const QString file = SettingsFile();
    // Row 9999 holds the number of entries as text. With " 2" only entries 0 and 1 are written,
    // although the array below has seven; entry 5 differs between memory and file to show where
    // the writer stops.
    Write(file, "6Jewelrys", ListCondition(9999), "Txt_Value", QStringLiteral(" 2"));
    Write(file, "6Jewelrys", ListCondition(5), "Txt_Value", QStringLiteral("Ring"));
    settings::arrJewelryTypes = {QStringLiteral("  Anklet "),
                                 QStringLiteral("Bangle"),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QStringLiteral("Changed"),
                                 QString()};
    settings::OpenSettingsDb(file);
    SaveJewelryList();
    settings::CloseSettingsDb();
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "6Jewelrys", ListCondition(0), "Txt_Value")), QStringLiteral("Anklet"));
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "6Jewelrys", ListCondition(1), "Txt_Value")), QStringLiteral("Bangle"));
    // Rows beyond the count and the count itself stay as they were.
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "6Jewelrys", ListCondition(5), "Txt_Value")), QStringLiteral("Ring"));
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "6Jewelrys", ListCondition(9999), "Txt_Value")), QStringLiteral(" 2"));

    // A count of 0 writes nothing.
    Write(file, "6Jewelrys", ListCondition(9999), "Txt_Value", QStringLiteral("0"));
    // Row 0 holds "Anklet" from the save before. If the writer went by the length of the array
    // instead of the stored 0, "Never" would replace it.
    settings::arrJewelryTypes = {QStringLiteral("Never")};
    settings::OpenSettingsDb(file);
    SaveJewelryList();
    settings::CloseSettingsDb();
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "6Jewelrys", ListCondition(0), "Txt_Value")), QStringLiteral("Anklet"));
}

TEST_F(SettingsWritersTest, WatchBrandsAreWrittenAnewWithTheirCount)
{
    const QString file = SettingsFile();
    ASSERT_EQ(RowCount(file, "12Watches"), 53);
    settings::arrWatchBrands = {QStringLiteral("Belair "), QStringLiteral(" Corona "), QStringLiteral("Dorado "),
                                QString()};
    settings::OpenSettingsDb(file);
    SaveWatchBrands();
    settings::CloseSettingsDb();
    // Three brands and the count row 9999 make 4 rows. The rest of the 53 are gone, so this list,
    // unlike the jewelry list, sets its own length, and the empty last entry is not stored.
    EXPECT_EQ(RowCount(file, "12Watches"), 4);
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "12Watches", ListCondition(1), "Txt_Value")), QStringLiteral("Corona"));
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "12Watches", ListCondition(9999), "Txt_Value")), QStringLiteral(" 3"));
    settings::LoadPrintSetup();
    // The loader puts one blank behind a brand and an empty entry at the end of the list. " Corona
    // " is therefore stored as "Corona" and comes back as "Corona ".
    EXPECT_EQ(settings::arrWatchBrands, QStringList({QStringLiteral("Belair "), QStringLiteral("Corona "),
                                                     QStringLiteral("Dorado "), QString()}));

    // With just the closing empty entry left, no brand row remains, but the count row is still
    // written, as " 0".
    settings::arrWatchBrands = {QString()};
    settings::OpenSettingsDb(file);
    SaveWatchBrands();
    settings::CloseSettingsDb();
    EXPECT_EQ(RowCount(file, "12Watches"), 1);
    EXPECT_EQ(settings::TextOrEmpty(Read(file, "12Watches", ListCondition(9999), "Txt_Value")), QStringLiteral(" 0"));
}

TEST_F(SettingsWritersTest, LogoIsStoredOnlyForAPrintedPictureWithItsFile)
{
    const QString file = SettingsFile();
    // Both kinds start with a stored picture, so that a column written by mistake would show. The
    // digit at the end of the column name is the kind.
    Write(file, "10Art", KeyCondition("Artwork"), "picPicture3", QByteArray("old three"));
    Write(file, "10Art", KeyCondition("Artwork"), "picPicture4", QByteArray("old four"));
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    // The bytes come from BMPS/3logo.png in the program folder, a name made with the kind. The
    // element's own value, "shop.png" below, is not the name of the file that is read.
    QFile logo(home.filePath(QStringLiteral("BMPS/3logo.png")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("new logo bytes");
    // Closing brings the buffered bytes to disk before SaveLayout reads the file.
    logo.close();
    settings::LayoutSets[3][2].Printme = -1;
    settings::LayoutSets[3][2].Value = QStringLiteral("shop.png");
    settings::LayoutSets[4][2].Printme = 0;

    settings::OpenSettingsDb(file);
    SaveLayout(1, 3);
    SaveLayout(1, 4);
    settings::CloseSettingsDb();
    EXPECT_EQ(Read(file, "10Art", KeyCondition("Artwork"), "picPicture3").ToBytes(), QByteArray("new logo bytes"));
    EXPECT_EQ(Read(file, "10Art", KeyCondition("Artwork"), "picPicture4").ToBytes(), QByteArray("old four"));

    // A printed picture whose file is gone keeps the stored one.
    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("BMPS/3logo.png"))));
    // The stored bytes are changed first. Had they stayed "new logo bytes", keeping them and
    // writing them once more would look the same.
    Write(file, "10Art", KeyCondition("Artwork"), "picPicture3", QByteArray("kept"));
    settings::OpenSettingsDb(file);
    SaveLayout(1, 3);
    settings::CloseSettingsDb();
    EXPECT_EQ(Read(file, "10Art", KeyCondition("Artwork"), "picPicture3").ToBytes(), QByteArray("kept"));
}

TEST_F(SettingsWritersTest, MissingRowEndsWithPM2AndLeavesEveryTableAsItWas)
{
    // Each case removes one row that the save needs. The error names it by table and row, as in
    // Stones12 for row 12 of 8Stones, though for row 9999 of 9Insert it is just "Insert".
    const struct {
        const char* table;
        QString condition;
        const char* reported;
    } cases[] = {
        {"3Layout", KeyCondition("4Footer"), "4Footer"},  {"14Text", KeyCondition("Txt10"), "TextTxt10"},
        {"8Stones", ListCondition(12), "Stones12"},       {"9Insert", ListCondition(9999), "Insert"},
        {"2Factors", KeyCondition("Factors"), "Factors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // A fresh copy per case brings back the row that the last case deleted. The old file has
        // to go first, because QFile::copy does not overwrite.
        ASSERT_TRUE(QFile::remove(SettingsFile()));
        ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), SettingsFile()));
        // QFile::copy takes over the permissions of its source, which may be read-only, and both
        // Delete and the save have to write.
        QFile::setPermissions(SettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        Delete(SettingsFile(), QString::fromLatin1(c.table), c.condition);
        const QString grading = Setting("2Factors", "Factors", "Grading_Index");
        const QString cover = Setting("14Text", "Txt0", "Txt");
        settings::numGradingIndex = 3;
        settings::txtCoverLetter = QStringLiteral("changed");
        settings::arrWatchBrands = {QStringLiteral("Only"), QString()};
        // The appraisal database is not renewed between the cases, so from the second one on it
        // already holds 500.
        numNextCertNo = 500;
        ui.messages.answer(MsgResult::OK); // the PM2 box
        const FatalErrorInfo fatal = CatchFatal([] { SaveAllSettings(); });
        EXPECT_EQ(fatal.key, QStringLiteral("PM2"));
        EXPECT_EQ(fatal.extra, QString::fromLatin1(c.reported));
        // One transaction: what was written before the missing row is gone again.
        EXPECT_EQ(Setting("2Factors", "Factors", "Grading_Index"), grading);
        EXPECT_EQ(Setting("14Text", "Txt0", "Txt"), cover);
        // One brand is in memory, so a list written anew would have 2 rows. 53 shows that the
        // removal of the old brands was rolled back too.
        EXPECT_EQ(RowCount(SettingsFile(), "12Watches"), 53);
        // The counter is written before the settings, so a save cut off after it never loses it.
        EXPECT_EQ(NoNo(), QStringLiteral(" 500"));
    }
}

TEST_F(SettingsWritersTest, CertificateCounterIsWrittenOnlyWhenChangedAndAsksBeforeGoingBack)
{
    // Unchanged: numbers issued meanwhile by the main program stay.
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(AppraiseFile());
    appraisaldb::SaveCertificateCounter(40);
    appraisaldb::CloseAppraisalDatabase();
    // The save compares these two numbers with each other, not with the file. Both are 30, so the
    // 40 in the database is left standing instead of being set back.
    numStartingCertNo = numNextCertNo = 30;
    SaveAll();
    EXPECT_EQ(NoNo(), QStringLiteral(" 40"));

    // Raised: written without a question.
    numNextCertNo = 100;
    SaveAll();
    EXPECT_EQ(NoNo(), QStringLiteral(" 100"));
    // Two saves, two "Sav1" boxes; a question about the counter would have made a third.
    EXPECT_EQ(ui.messages.count(), 2u);

    // Below what the database holds now: asked; No keeps the database's number, Yes sets it.
    numStartingCertNo = 30;
    numNextCertNo = 50;
    ui.messages.answer(MsgResult::No);
    SaveAll();
    EXPECT_EQ(NoNo(), QStringLiteral(" 100"));
    // The question is the third box, after two "Sav1". Its text ends with the wanted number and
    // then the stored one.
    const QString question = ui.messages.shown().at(2).request.text;
    EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("Mrv1")))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral(" 50 / 100"))) << question.toStdString();
    // After No the 50 is still waiting to be saved, so the same call asks again without any new
    // assignment.
    ui.messages.answer(MsgResult::Yes);
    SaveAll();
    EXPECT_EQ(NoNo(), QStringLiteral(" 50"));
}

// A Finish cut off between its two files (here the settings file held by another program) keeps the new
// starting certificate number; the next Finish saves the settings and neither asks nor writes it again.
TEST_F(SettingsWritersTest, AFinishCutOffBetweenItsFilesKeepsTheNewStartingNumber)
{
    numStartingCertNo = 30;
    numNextCertNo = 700;
    settings::txtCoverLetter = QStringLiteral("after the cut");
    // A short wait makes the save give up quickly on the held file. It is raised to 2000 before
    // the save that has to succeed.
    platform::jet::SetLockWaitMilliseconds(50);
    {
        // BEGIN IMMEDIATE takes SQLite's write lock, so no other connection can start writing. The
        // inner block ends the lock before the second save.
        testsupport::HeldLock other(SettingsFile(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.held());
        EXPECT_THROW(SaveAllSettings(), platform::jet::JetError);
    }
    platform::jet::SetLockWaitMilliseconds(2000);
    // An exception left SaveAllSettings, so the settings database is closed here before the file
    // is read and saved again.
    settings::CloseSettingsDb();
    EXPECT_EQ(NoNo(), QStringLiteral(" 700"));
    EXPECT_NE(Setting("14Text", "Txt0", "Txt"), QStringLiteral("after the cut"));
    SaveAll();
    EXPECT_EQ(ui.messages.count(), 1u); // "Sav1" alone
    EXPECT_EQ(NoNo(), QStringLiteral(" 700"));
    EXPECT_EQ(Setting("14Text", "Txt0", "Txt"), QStringLiteral("after the cut"));
}

TEST_F(SettingsWritersTest, CatalogCommandIsStoredAtOnce)
{
    // The test opens no database for this call and finds none open after it. The question mark and
    // equals sign of the address come back unchanged.
    SaveCatalogCommand(QStringLiteral("https://prices.example.com/?q=1"));
    EXPECT_FALSE(settings::dbSettings.IsOpen());
    EXPECT_EQ(settings::ReadGuidePath(), QStringLiteral("https://prices.example.com/?q=1"));
}

} // namespace
