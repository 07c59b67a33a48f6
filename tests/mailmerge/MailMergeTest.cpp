#include "../printing/EngineFixture.h"

#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/MailMerge.h"

#include <tuple>

using namespace printing;

namespace printingtest {
namespace {

// The engine on the recording printer with the shipped insert list (and two entries past it), a
// client, an appraisal, an appraiser with a signature picture 720 twips high (3 lines of 240) and a
// cover letter printed in a left-aligned 12-point element.
class MailMergeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        settings::arrInsertTexts = {QStringLiteral("Customer Name"),
                                    QStringLiteral("MI"),
                                    QStringLiteral("Last Name"),
                                    QStringLiteral("Street"),
                                    QStringLiteral("City"),
                                    QStringLiteral("State"),
                                    QStringLiteral("Zip"),
                                    QStringLiteral("----------"),
                                    QStringLiteral("Appraiser Name"),
                                    QStringLiteral("Store Name"),
                                    QStringLiteral("Store Address"),
                                    QStringLiteral("Today Date"),
                                    QStringLiteral("Spare"),
                                    QStringLiteral("Certificate Number"),
                                    QStringLiteral("Appraisal Type"),
                                    QStringLiteral("Jewelry Type"),
                                    QStringLiteral("Jewelry Description"),
                                    QStringLiteral("Total Value"),
                                    QStringLiteral("Salutation"),
                                    QStringLiteral("Later One"),
                                    QStringLiteral("Later Two")};
        appraisaldb::ClientRecord& client = appraisaldb::curClient;
        client.txtFirst = QStringLiteral("Jane");
        client.txtMI = QStringLiteral("Q");
        client.txtLast = QStringLiteral("Doe");
        client.txtStreet = QStringLiteral("12 Harbour St");
        client.txtCity = QStringLiteral("Portland");
        client.txtState = QStringLiteral("ME");
        client.txtZip = QStringLiteral("04101");
        client.txtSalut = QStringLiteral("Ms. Doe");
        appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
        jewelry.txtCertNo = QStringLiteral("A-1001");
        jewelry.txtAppraisal_Type = QStringLiteral("Insurance");
        jewelry.txtJewelry = QStringLiteral("Ring");
        jewelry.txtDesc = QStringLiteral("Gold ring");
        jewelry.numGrand_Total_Value = 950;
        appraisaldb::curLogin.txtName = QStringLiteral("Al Smith");
        appraisaldb::curLogin.numPicture = 1;
        settings::lyoCompany.Value = QStringLiteral("Gems Inc");
        settings::lyoAddress.Value = QStringLiteral("1 Main St");
        settings::lyoSignature = Element(12, 2);
        settings::CurrentPlotLimits.Min_Signature_Plot = 3;
        settings::txtDateFormat = QStringLiteral("mm/dd/yyyy");
        settings::numValueDisplayFactor = 0;
        settings::arrPrtLabels[3] = QStringLiteral("Description: ");
        picSignature.Picture = QImage(80, 40, QImage::Format_RGB32);
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        numPrintComponent = 0;
    }
    void TearDown() override
    {
        platform::system::ClearFixedNow();
        appraisaldb::curClient = {};
        appraisaldb::curLogin = {};
        txtPrintText.clear();
        EngineTest::TearDown();
    }

    QString Expanded(const QString& text)
    {
        txtPrintText = text;
        ExpandMailMerge(true);
        return txtPrintText;
    }

    // The letter as the print job prints it: expanded, then the rest as one block.
    void PrintLetter(const QString& text)
    {
        txtPrintText = text;
        ExpandMailMerge(false);
        PrintTextBlock(txtPrintText);
    }

    // Texts other than blank lines, with their places.
    std::vector<Placed> Printed() const
    {
        std::vector<Placed> result;
        for (const Placed& p : Placements()) {
            if (!p.text.trimmed().isEmpty()) {
                result.push_back(p);
            }
        }
        return result;
    }
    std::vector<double> PictureTops() const
    {
        std::vector<double> tops;
        for (const auto& d : recording.Of(Kind::Picture)) {
            tops.push_back(d.from.y());
        }
        return tops;
    }
};

TEST_F(MailMergeTest, EveryListPositionYieldsItsValue)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Customer Name"), QStringLiteral("Jane")},
        {QStringLiteral("MI"), QStringLiteral("Q")},
        {QStringLiteral("Last Name"), QStringLiteral("Doe")},
        {QStringLiteral("Street"), QStringLiteral("12 Harbour St")},
        {QStringLiteral("City"), QStringLiteral("Portland")},
        {QStringLiteral("State"), QStringLiteral("ME")},
        {QStringLiteral("Zip"), QStringLiteral("04101")},
        {QStringLiteral("----------"), {}}, // position 7
        {QStringLiteral("Appraiser Name"), QStringLiteral("Al Smith")},
        {QStringLiteral("Store Name"), QStringLiteral("Gems Inc")},
        {QStringLiteral("Store Address"), QStringLiteral("1 Main St")},
        {QStringLiteral("Today Date"), QStringLiteral("12/15/2026")},
        {QStringLiteral("Spare"), {}}, // position 12
        {QStringLiteral("Certificate Number"), QStringLiteral("A-1001")},
        {QStringLiteral("Appraisal Type"), QStringLiteral("Insurance")},
        {QStringLiteral("Jewelry Type"), QStringLiteral("Ring")},
        {QStringLiteral("Jewelry Description"), QStringLiteral("Gold ring")},
        {QStringLiteral("Total Value"), QStringLiteral("$950")},
        {QStringLiteral("Salutation"), QStringLiteral("Ms. Doe")},
        {QStringLiteral("Later One"), {}},
        {QStringLiteral("Later Two"), {}},
    };
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(settings::arrInsertTexts.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString token = QStringLiteral("<<") + cases[i].first + QStringLiteral(">>");
        EXPECT_EQ(FindMailMergeToken(token), static_cast<int16_t>(i)) << token.toStdString();
        EXPECT_EQ(Expanded(QStringLiteral("[") + token + QStringLiteral("]")),
                  QStringLiteral("[") + cases[i].second + QStringLiteral("]"))
            << token.toStdString();
        // The token's characters at a place, replaced by the value of a list position.
        txtPrintText = QStringLiteral("[%1]").arg(cases[i].first);
        ReplaceMailMergeToken(2, static_cast<int16_t>(cases[i].first.size()), static_cast<int16_t>(i));
        EXPECT_EQ(txtPrintText, QStringLiteral("[") + cases[i].second + QStringLiteral("]")) << i;
    }
}

TEST_F(MailMergeTest, TextThatIsNoTokenStaysAsWritten)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("<<Customer Name>> <<MI>> <<Last Name>>"), QStringLiteral("Jane Q Doe")},
        {QStringLiteral("<<Nobody>> and <<Last Name>>"), QStringLiteral("<<Nobody>> and Doe")},
        {QStringLiteral("<<last name>> <<LAST NAME>> << Last Name>>"),
         QStringLiteral("<<last name>> <<LAST NAME>> << Last Name>>")},
        {QStringLiteral("<<City>>, <<State <<Zip>>"),
         QStringLiteral("Portland, <<State 04101")}, // "<<State <<Zip>>" is no name
        {QStringLiteral("<<City>> then <<Zip"), QStringLiteral("Portland then <<Zip")},
        {QStringLiteral("<<<<Last Name>>>>"), QStringLiteral("<<Doe>>")},
        {QStringLiteral("<<>><<Zip>>"), QStringLiteral("<<>>04101")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Expanded(text), expected) << text.toStdString();
    }
    // No middle initial: its token vanishes and leaves both blanks.
    appraisaldb::curClient.txtMI.clear();
    EXPECT_EQ(Expanded(QStringLiteral("<<Customer Name>> <<MI>> <<Last Name>>")), QStringLiteral("Jane  Doe"));
}

TEST_F(MailMergeTest, ValuesExpandTheirOwnTokensButNeverThemselves)
{
    appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
    jewelry.txtDesc = QStringLiteral("Ring for <<Last Name>> (<<Jewelry Description>>), <<Last Name>> again");
    EXPECT_EQ(Expanded(QStringLiteral("<<Jewelry Description>>!")),
              QStringLiteral("Ring for Doe (<<Jewelry Description>>), Doe again!"));

    // A through B back to A: the inner repeat stays as written, however deep.
    appraisaldb::curClient.txtFirst = QStringLiteral("<<Last Name>>");
    appraisaldb::curClient.txtLast = QStringLiteral("<<Customer Name>>");
    EXPECT_EQ(Expanded(QStringLiteral("<<Customer Name>>/<<Last Name>>")),
              QStringLiteral("<<Customer Name>>/<<Last Name>>"));
    appraisaldb::curClient.txtLast = QStringLiteral("<<City>> <<Jewelry Type>>");
    jewelry.txtJewelry = QStringLiteral("<<Customer Name>> ring");
    EXPECT_EQ(Expanded(QStringLiteral("<<Customer Name>>")), QStringLiteral("Portland <<Customer Name>> ring"));

    // The same token side by side in one value expands every time.
    jewelry.txtDesc = QStringLiteral("<<City>><<City>>");
    EXPECT_EQ(Expanded(QStringLiteral("<<Jewelry Description>> <<Jewelry Description>>")),
              QStringLiteral("PortlandPortland PortlandPortland"));

    // A name holding the signature token ends too, and its letter prints the picture once.
    appraisaldb::curLogin.txtName = QStringLiteral("Al <<Appraiser Name>>");
    PrintLetter(QStringLiteral("<<Appraiser Name>>"));
    EXPECT_EQ(recording.Of(Kind::Picture).size(), 1u);
    EXPECT_EQ(txtPrintText, QStringLiteral("Al <<Appraiser Name>>"));
}

TEST_F(MailMergeTest, ValuesInsideValuesExpandAtAnyDepthUntilTheyComeToEnough)
{
    // A chain six values deep: description, name, last name, street, city, zip.
    appraisaldb::ClientRecord& client = appraisaldb::curClient;
    appraisaldb::JewelryRecord& jewelry = appraisaldb::curJewelry;
    jewelry.txtDesc = QStringLiteral("Ring for <<Customer Name>>");
    client.txtFirst = QStringLiteral("<<Last Name>>");
    client.txtLast = QStringLiteral("Doe of <<Street>>");
    client.txtStreet = QStringLiteral("12 <<City>> Road");
    client.txtCity = QStringLiteral("Portland <<Zip>>");
    client.txtZip = QStringLiteral("04101");
    EXPECT_EQ(Expanded(QStringLiteral("<<Jewelry Description>>")),
              QStringLiteral("Ring for Doe of 12 Portland 04101 Road"));
    EXPECT_EQ(Expanded(QStringLiteral("<<Street>>")), QStringLiteral("12 Portland 04101 Road"));
    // The deepest value leading back to the first: that token stays as written.
    client.txtZip = QStringLiteral("<<Jewelry Description>>");
    EXPECT_EQ(Expanded(QStringLiteral("<<Jewelry Description>>")),
              QStringLiteral("Ring for Doe of 12 Portland <<Jewelry Description>> Road"));

    // A text as long as a description, all descriptions of 1,000 characters: the values stop once they
    // come to 32,000 characters, and the rest of the tokens stay as written.
    jewelry.txtDesc = QStringLiteral("a").repeated(1000);
    const QString token = QStringLiteral("<<Jewelry Description>>");
    EXPECT_EQ(Expanded(token.repeated(1000)), jewelry.txtDesc.repeated(32) + token.repeated(1000 - 32));

    // Every client field full of the next field's tokens, within the client form's lengths, down to an
    // empty middle initial: values that come to nothing still count, so the expansion ends soon.
    client.txtFirst = QStringLiteral("<<Last Name>>").repeated(6); // 78 of 80
    client.txtLast = QStringLiteral("<<Street>>").repeated(8);     // 80
    client.txtStreet = QStringLiteral("<<City>>").repeated(10);    // 80
    client.txtCity = QStringLiteral("<<State>>").repeated(8);      // 72 of 80
    client.txtState = QStringLiteral("<<Zip>>").repeated(5);       // 35 of 40
    client.txtZip = QStringLiteral("<<MI>>");                      // 6 of 10
    client.txtMI.clear();
    const QString names = QStringLiteral("<<Customer Name>>").repeated(100);
    const QString expanded = Expanded(names);
    EXPECT_LE(expanded.size(), 32000 + 80 + names.size());
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("<<Customer Name>>").repeated(99)));
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("<<")));
}

TEST_F(MailMergeTest, LetterPrintsTheSignatureAtItsToken)
{
    PrintLetter(QStringLiteral("Dear <<Salutation>>,\r\nThank you.\r\n<<Appraiser Name>>\r\n<<Store Name>>"));
    // Two lines, the picture at the left margin under them, then the name below the picture.
    EXPECT_EQ(Printed(), (std::vector<Placed>{{QStringLiteral("Dear Ms. Doe,"), 1440, 1440, 1},
                                              {QStringLiteral("Thank you."), 1440, 1680, 1},
                                              {QStringLiteral("Al Smith"), 1440, 1920 + 720 + 60, 1},
                                              {QStringLiteral("Gems Inc"), 1440, 2700 + 240, 1}}));
    const auto pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(QRectF(pictures[0].from, pictures[0].to), QRectF(1440, 1920, 1440, 720));
    EXPECT_EQ(settings::lyoSignature.Align, 2); // put back

    // First thing of the letter: a blank line, the picture, then the name and the rest; two tokens print
    // the picture twice, each just before the name.
    recording.Clear();
    NewSheet();
    printer.CurrentY = numTopY;
    numPictureHeight = 0;
    PrintLetter(QStringLiteral("<<Appraiser Name>>, appraiser, and <<Appraiser Name>>"));
    EXPECT_EQ(PictureTops(), (std::vector<double>{1680, 1680 + 720 + 60 + 240}));
    EXPECT_EQ(Printed(), (std::vector<Placed>{{QStringLiteral("Al Smith, appraiser, and "), 1440, 2460, 1},
                                              {QStringLiteral("Al Smith"), 1440, 2460 + 240 + 720 + 60, 1}}));

    // No picture (or the signature not printed): the letter still breaks at the token.
    for (const bool noPicture : {true, false}) {
        recording.Clear();
        NewSheet();
        printer.CurrentY = numTopY;
        numPictureHeight = 0;
        appraisaldb::curLogin.numPicture = noPicture ? 0 : 1;
        settings::lyoSignature.Printme = noPicture ? -1 : 0;
        PrintLetter(QStringLiteral("Yours, <<Appraiser Name>>"));
        EXPECT_TRUE(recording.Of(Kind::Picture).empty());
        EXPECT_EQ(Printed(), (std::vector<Placed>{{QStringLiteral("Yours, "), 1440, 1440, 1},
                                                  {QStringLiteral("Al Smith"), 1440, 1680, 1}}));
    }

    // Text only (the description, the summary line): the name and no picture.
    recording.Clear();
    EXPECT_EQ(Expanded(QStringLiteral("By <<Appraiser Name>>")), QStringLiteral("By Al Smith"));
    EXPECT_TRUE(recording.drawn.empty());
}

TEST_F(MailMergeTest, TextBlockWrapsAndBreaksPages)
{
    numPrintComponent = 1;
    // 60 short lines: 54 fit the body (1440 to 14400 in lines of 240), the rest go under the next head.
    QStringList lines;
    for (int i = 1; i <= 60; ++i) {
        lines << QStringLiteral("Line %1").arg(i);
    }
    PrintTextBlock(lines.join(QStringLiteral("\r\n")));
    auto placed = Printed();
    ASSERT_EQ(placed.size(), 60u);
    EXPECT_EQ(placed[53], (Placed{QStringLiteral("Line 54"), 1440, 14160, 1}));
    EXPECT_EQ(placed[54], (Placed{QStringLiteral("Line 55"), 1440, 1440, 2}));
    EXPECT_EQ(called, (QStringList{QStringLiteral("logo"), QStringLiteral("header"), QStringLiteral("date and page")}));

    // A paragraph wraps at blanks within the 8640-twip line (72 characters), every word whole, in the
    // component's own font.
    recording.Clear();
    printer.CurrentY = numTopY;
    settings::lyoExtras[1].FontSize = 6; // 60 twips a character: 144 to the line
    QStringList words;
    for (int i = 0; i < 100; ++i) {
        words << QStringLiteral("word%1").arg(i % 10);
    }
    PrintTextBlock(words.join(u' '));
    placed = Printed();
    ASSERT_GT(placed.size(), 3u);
    QStringList joined;
    for (const Placed& p : placed) {
        EXPECT_LE(p.text.size() * 60, 8640 + 60) << p.text.toStdString(); // a trailing blank may pass
        joined << p.text.trimmed();
    }
    EXPECT_EQ(joined.join(u' '), words.join(u' '));
    EXPECT_EQ(placed[1].y - placed[0].y, 120);

    // An empty block is one blank line.
    const double y = printer.CurrentY;
    PrintTextBlock({});
    EXPECT_EQ(printer.CurrentY, y + 120);
}

TEST_F(MailMergeTest, DescriptionLineStandsOnTheValueColumn)
{
    numPrintComponent = 3;
    appraisaldb::curJewelry.txtDesc =
        QStringLiteral("Gold ring for <<Customer Name>> <<Last Name>> by <<Appraiser Name>>");
    PrintJewelryDescription();
    EXPECT_EQ(Printed(), (std::vector<Placed>{{QStringLiteral("Description: "), 1440, 1440, 1},
                                              {QStringLiteral("Gold ring for Jane Doe by Al Smith"), 3600, 1440, 1}}));
    EXPECT_EQ(printer.CurrentY, 1440 + 480); // one empty line after it
    EXPECT_TRUE(recording.Of(Kind::Picture).empty());

    recording.Clear();
    appraisaldb::curJewelry.txtDesc = QStringLiteral("   ");
    PrintJewelryDescription();
    EXPECT_TRUE(recording.drawn.empty());
    EXPECT_EQ(printer.CurrentY, 1440 + 480);
}

} // namespace
} // namespace printingtest
