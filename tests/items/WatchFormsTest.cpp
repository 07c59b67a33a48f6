/*
 * Checks the three pages on which a watch is described, and the small rules behind them. OK on a
 * page checks its entries, stores them in the shared curWatch record and opens the next page over
 * the hidden one; OK on the third closes them together and gives the hub a single return. Cancel
 * on a later page uncovers the page beneath as it was left. Queued answers must match the
 * questions in number and order, and refusedKey gives the key of the message that stopped an OK.
 */
#include "items/WatchRules.h"
#include "items/frmWatchColors.h"
#include "items/frmWatchFeatures.h"
#include "items/frmWatched.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"
#include "tests/items/WatchMiscFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using appraisaldb::curWatch;
using items::frmWatchColors;
using items::frmWatched;
using items::frmWatchFeatures;
using platform::ui::MsgResult;
using stonestest::UserClick;
using stonestest::UserDoubleClick;

namespace {

// Registers the three pages and the brand list; the record and the hub's returns come from the
// base fixture.
class WatchFormsTest : public itemstest::WatchMiscTest {
protected:
    void SetUp() override
    {
        WatchMiscTest::SetUp();
        table.add(frmWatched::kFormName, [] { return new frmWatched; });
        table.add(frmWatchColors::kFormName, [] { return new frmWatchColors; });
        table.add(frmWatchFeatures::kFormName, [] { return new frmWatchFeatures; });
        // The blanks, the empty entry and the order are deliberate: the first page is expected to
        // trim the names, drop the empty one and sort the rest, so that three remain and Breitling
        // comes first.
        settings::arrWatchBrands = {QStringLiteral("Rolex "), QStringLiteral("Omega "), QStringLiteral("Breitling "),
                                    QString()};
    }

    // The code comes back to the hub when the pages close. The default 3 is the first step of a
    // walk through a hub with two steps.
    frmWatched* openFirstPage(int16_t code = 3)
    {
        return open<frmWatched>(QStringLiteral("frmWatch"), frmWatched::kFormName, code);
    }
    // Gives null when another page is on top, so a refused OK shows up in the assertion that
    // follows.
    template <class F> F* top() const { return dynamic_cast<F*>(appshell::TopForm()); }
    QAbstractButton* option(QWidget* form, const QString& name) { return child<QAbstractButton>(form, name); }
    QCheckBox* box(QWidget* form, const QString& name) { return child<QCheckBox>(form, name); }

    // A watch as the three pages store it.
    static void storeWatch()
    {
        // Uses mostly the choices that carry a typed text, such as Salmon for the dial, because
        // these need both code and text to load. The two must agree, or a page would open as
        // changed.
        curWatch.numType = 1;
        curWatch.txtType = QStringLiteral("Pocket Watch");
        curWatch.numWithCover = 0;
        curWatch.txtWithCover = QStringLiteral("With cover");
        curWatch.txtBrand = QStringLiteral("Omega");
        curWatch.txtModel = QStringLiteral("PW-1");
        curWatch.numSizeGender = 6;
        curWatch.txtSizeGender = QStringLiteral("Unisex");
        curWatch.numShape = 3;
        curWatch.txtShape = QStringLiteral("Round");
        curWatch.numCrystal = 4;
        curWatch.txtCrystal = QStringLiteral("Quartz glass");
        curWatch.arrWatchDisplays[2] = {-1, QStringLiteral("Hologram")};
        curWatch.numDialColor = 14;
        curWatch.txtDialColor = QStringLiteral("Salmon");
        curWatch.arrWatchNumbering[1] = {-1, QStringLiteral("Roman Numerals")};
        curWatch.arrWatchBands[0] = {-1, QStringLiteral("Strap")};
        curWatch.arrWatchBands[2] = {-1, QStringLiteral("Fob")};
        curWatch.numBuckle = -1;
        curWatch.numStrapColor = 12;
        curWatch.txtStrapColor = QStringLiteral("Ox blood");
        curWatch.numMechanism = 7;
        curWatch.txtMechanism = QStringLiteral("Spring drive");
        curWatch.arrWatchFeatures[12] = {-1, QStringLiteral("Tourbillon")};
        curWatch.arrWatchGemstones[4] = {-1, QStringLiteral("Crown")};
        curWatch.txtDesc = QStringLiteral("Engraved case back");
    }
};

TEST(WatchRules, DiameterBoundsAndStrapRows)
{
    // Both ends belong to the range: 0.1 and 99.99 are taken, 0.09 and 100 are not. Zero is
    // refused as well.
    for (const float ok : {0.1f, 12.5f, 99.99f})
        EXPECT_TRUE(items::DiameterInRange(ok)) << ok;
    for (const float refused : {0.09f, 100.0f, 0.0f})
        EXPECT_FALSE(items::DiameterInRange(refused)) << refused;
    EXPECT_EQ(items::StrapColorRow(2), 2);
    // Strap colours from 5 on stand two rows lower, level with the dial colour each belongs
    // beside: 5 in row 7, 6 in row 8.
    EXPECT_EQ(items::StrapColorRow(5), 7) << "Beige beside Champagne";
    EXPECT_EQ(items::StrapColorRow(6), 8) << "Tan beside Gold";
    // A watch without a stored count (-1) starts at 17 jewels, and a count above the limit, such
    // as 40, is shown as 31.
    EXPECT_EQ(items::JewelsShown(-1), 17);
    EXPECT_EQ(items::JewelsShown(40), 31);
}

// Each OK stops at the first entry that is missing, so correcting one brings up the next key. The
// sequence of keys below therefore fixes the order of the checks on all three pages.
TEST_F(WatchFormsTest, ANewWatchWalksTheThreePagesAndTheyCloseTogether)
{
    frmWatched* page1 = openFirstPage();
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->Caption(), QStringLiteral("VELOR - Watch Attributes"));
    EXPECT_EQ(page1->txtQuantity->text(), QStringLiteral("1"));
    EXPECT_FALSE(page1->fraWithCover->isHidden());
    ASSERT_EQ(page1->lstBrand->count(), 3);
    EXPECT_EQ(page1->lstBrand->itemText(0), QStringLiteral("Breitling"));
    EXPECT_EQ(page1->lstBrand->currentText(), QString());
    expectWhole(page1);
    grab(page1, QStringLiteral("frmWatched"));

    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Wtp1"));
    UserClick(option(page1, QStringLiteral("btnType_1")));
    EXPECT_FALSE(page1->fraWithCover->isHidden());
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Cvr1"));
    // A cover is picked first and the type changed afterwards, which hides the cover choice but
    // does not clear it on the page. The record must not keep it.
    UserClick(option(page1, QStringLiteral("btnCover_0")));
    UserClick(option(page1, QStringLiteral("btnType_0")));
    EXPECT_TRUE(page1->fraWithCover->isHidden());
    // A brand of blanks alone counts as none. The next one, which is not in the list, is accepted,
    // as the box takes typed names too.
    page1->lstBrand->setCurrentText(QStringLiteral("   "));
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Brn1"));
    EXPECT_EQ(page1->focusWidget(), page1->lstBrand);
    page1->lstBrand->setCurrentText(QStringLiteral("Tissot"));
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Wsg1"));
    UserClick(option(page1, QStringLiteral("btnSizeGender_4")));
    page1->txtDiameter->setText(QStringLiteral("100"));
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Dia1"));
    EXPECT_TRUE(ui->messages.last().request.text.endsWith(QStringLiteral("0.1 to 99.99")));
    page1->txtDiameter->setText(QStringLiteral("99.99"));
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Dsp1"));
    EXPECT_EQ(page1->focusWidget(), page1->chkDisplay[0]);
    page1->chkDisplay[2]->click();
    EXPECT_FALSE(page1->txtDisplay->isHidden());
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Dsp2"));
    // The second click takes the choice back, and with it the need for a text. The record later
    // shows 0 and an empty text for it.
    page1->chkDisplay[2]->click();
    page1->chkDisplay[0]->click();
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Shp1"));
    UserClick(option(page1, QStringLiteral("btnShape_3")));
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Cry1"));
    UserClick(option(page1, QStringLiteral("btnCrystal_2")));
    // A missing model is only asked about, not refused, so the answer must be waiting before OK.
    ui->messages.answer(MsgResult::Yes); // no model
    page1->cmdOk->click();

    auto* page2 = top<frmWatchColors>();
    ASSERT_NE(page2, nullptr);
    // The first page is hidden and not closed, so that Cancel on the second can show it again.
    EXPECT_TRUE(page1->isHidden());
    EXPECT_EQ(curWatch.numType, 0);
    EXPECT_EQ(curWatch.txtType, QStringLiteral("Wrist Watch"));
    EXPECT_EQ(curWatch.numWithCover, -1) << "a cover clicked for a pocket watch is dropped";
    EXPECT_EQ(curWatch.txtWithCover, QString());
    EXPECT_EQ(curWatch.txtBrand, QStringLiteral("Tissot"));
    EXPECT_EQ(curWatch.txtSizeGender, QStringLiteral("Men's"));
    EXPECT_FLOAT_EQ(curWatch.numDiameter, 99.99f);
    EXPECT_EQ(curWatch.arrWatchDisplays[0].txt, QStringLiteral("Analog"));
    EXPECT_EQ(curWatch.arrWatchDisplays[2].num, 0);
    EXPECT_EQ(curWatch.arrWatchDisplays[2].txt, QString());
    EXPECT_EQ(curWatch.txtCrystal, QStringLiteral("Sapphire"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);

    EXPECT_EQ(page2->Caption(), QStringLiteral("VELOR - Dial and Band"));
    EXPECT_TRUE(page2->fraStrapColor->isHidden());
    EXPECT_EQ(refusedKey(page2->cmdOk), QStringLiteral("Dcl1"));
    // A click on the colour's label works like one on its button, and a second click on the same
    // label clears the choice again, button included.
    UserClick(page2->lblDialColor[6]);
    EXPECT_EQ(page2->numCurDialColor, 6);
    EXPECT_TRUE(option(page2, QStringLiteral("btnDialColor_6"))->isChecked());
    UserClick(page2->lblDialColor[6]);
    EXPECT_EQ(page2->numCurDialColor, -1);
    EXPECT_FALSE(option(page2, QStringLiteral("btnDialColor_6"))->isChecked());
    UserClick(option(page2, QStringLiteral("btnDialColor_12")));
    EXPECT_TRUE(page2->txtDialColor->isHidden()) << "Green is a plain colour";
    EXPECT_EQ(refusedKey(page2->cmdOk), QStringLiteral("Nmb1"));
    EXPECT_EQ(page2->focusWidget(), page2->chkNumericSystem[0]);
    page2->chkNumericSystem[0]->click();
    // Ticking the strap opens the buckle and the strap colour, and the colour is then required.
    // The chain, ticked next, opens only its own metal note.
    page2->chkBand[0]->click();
    EXPECT_FALSE(page2->fraBuckle->isHidden());
    EXPECT_FALSE(page2->fraStrapColor->isHidden());
    page2->chkBand[3]->click();
    EXPECT_FALSE(page2->lblMetalNote[3]->isHidden());
    EXPECT_TRUE(page2->lblMetalNote[1]->isHidden());
    expectWhole(page2);
    grab(page2, QStringLiteral("frmWatchColors"));
    EXPECT_EQ(refusedKey(page2->cmdOk), QStringLiteral("Scl1"));
    UserClick(page2->lblStrapColor[10]);
    page2->chkBuckle->click();
    page2->cmdOk->click();

    auto* page3 = top<frmWatchFeatures>();
    ASSERT_NE(page3, nullptr);
    EXPECT_EQ(curWatch.numDialColor, 12);
    EXPECT_EQ(curWatch.txtDialColor, QStringLiteral("Green"));
    EXPECT_EQ(curWatch.arrWatchNumbering[0].txt, QStringLiteral("Arabic"));
    EXPECT_EQ(curWatch.arrWatchBands[3].txt, QStringLiteral("Chain"));
    // -1 means ticked here, while in numWithCover and numStrapColor it means that nothing is
    // chosen.
    EXPECT_EQ(curWatch.numBuckle, -1);
    // Green has code 10 among the strap colours and 12 among the dial colours, so the two codes
    // cannot be exchanged.
    EXPECT_EQ(curWatch.numStrapColor, 10);
    EXPECT_EQ(curWatch.txtStrapColor, QStringLiteral("Green"));

    EXPECT_EQ(page3->Caption(), QStringLiteral("VELOR - Features"));
    EXPECT_TRUE(page3->fraJewels->isHidden());
    EXPECT_EQ(refusedKey(page3->cmdOk), QStringLiteral("Mcz1"));
    // The jewel count belongs to this mechanism. It appears with 17, and the scroll bar's value is
    // what gets stored.
    UserClick(option(page3, QStringLiteral("btnMechanism_2")));
    EXPECT_FALSE(page3->fraJewels->isHidden());
    EXPECT_EQ(page3->lblJewels->text(), QStringLiteral("17"));
    page3->HScrollJewels->setValue(21);
    EXPECT_EQ(page3->lblJewels->text(), QStringLiteral("21"));
    page3->chkDiamond[4]->click();
    EXPECT_EQ(refusedKey(page3->cmdOk), QStringLiteral("Wda1"));
    EXPECT_EQ(page3->focusWidget(), page3->txtDiamond);
    page3->txtDiamond->setText(QStringLiteral("Lugs"));
    page3->chkFeature[15]->click();
    expectWhole(page3);
    grab(page3, QStringLiteral("frmWatchFeatures"));

    // Another form opened over the page and cancelled must leave the unsaved entries as they are.
    page3->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), frmWatchFeatures::kFormName);
    EXPECT_EQ(page3->txtDiamond->text(), QStringLiteral("Lugs"));

    // No answer is left over, so the last OK is expected to close the pages without a question.
    EXPECT_EQ(ui->messages.pendingAnswers(), 0u);
    page3->cmdOk->click();
    EXPECT_EQ(topName(), QStringLiteral("frmWatch"));
    // Three pages have closed, but the hub hears of it once, with the code the first page was
    // opened with.
    ASSERT_EQ(hubReturns.size(), 1u);
    EXPECT_EQ(hubReturns[0].code, 3);
    EXPECT_TRUE(hubReturns[0].ok);
    EXPECT_EQ(curWatch.numMechanism, 2);
    EXPECT_EQ(curWatch.txtMechanism, QStringLiteral("Mechanical"));
    EXPECT_EQ(curWatch.numJewels, 21);
    EXPECT_EQ(curWatch.arrWatchFeatures[15].txt, QStringLiteral("Split second Chronograph"));
    EXPECT_EQ(curWatch.arrWatchDiamonds[4].txt, QStringLiteral("Lugs"));
    EXPECT_EQ(curWatch.arrWatchGemstones[4].num, 0);
}

// Opens a complete record, first to cancel it and then to go through it again, and changes
// something only after returning to the second page.
TEST_F(WatchFormsTest, AStoredWatchOpensUnchangedAndCancelShowsThePageBeneath)
{
    storeWatch();
    frmWatched* page1 = openFirstPage(1);
    ASSERT_NE(page1, nullptr);
    EXPECT_FALSE(page1->fraWithCover->isHidden());
    EXPECT_EQ(page1->txtSizeGender->text(), QStringLiteral("Unisex"));
    EXPECT_EQ(page1->txtDisplay->text(), QStringLiteral("Hologram"));
    EXPECT_FALSE(page1->IsDataChanged());
    page1->cmdCancel->click();
    ASSERT_EQ(hubReturns.size(), 1u);
    EXPECT_FALSE(hubReturns[0].ok);
    EXPECT_TRUE(ui->messages.shown().empty()) << "nothing changed: no question";

    // The comma operator opens the page first and only then asks for the top form.
    page1 = dynamic_cast<frmWatched*>((appshell::GoToForm(frmWatched::kFormName, 1), appshell::TopForm()));
    ASSERT_NE(page1, nullptr);
    page1->cmdOk->click();
    // The unchanged page still leads on to the next one; it merely leaves the record and the flag
    // alone.
    EXPECT_EQ(appraisaldb::numDataChanged, 0) << "an unchanged page stores nothing";
    auto* page2 = top<frmWatchColors>();
    ASSERT_NE(page2, nullptr);
    EXPECT_FALSE(page2->IsDataChanged());
    EXPECT_FALSE(page2->txtDialColor->isHidden());
    EXPECT_EQ(page2->txtStrapColor->text(), QStringLiteral("Ox blood"));
    EXPECT_EQ(page2->txtBand->text(), QStringLiteral("Fob"));
    EXPECT_TRUE(page2->chkBuckle->isChecked());
    page2->cmdOk->click();
    auto* page3 = top<frmWatchFeatures>();
    ASSERT_NE(page3, nullptr);
    EXPECT_FALSE(page3->IsDataChanged());
    EXPECT_EQ(page3->txtFeature->text(), QStringLiteral("Tourbillon"));
    EXPECT_EQ(page3->txtGemstone->text(), QStringLiteral("Crown"));
    page3->cmdCancel->click();
    EXPECT_EQ(top<frmWatchColors>(), page2) << "Cancel on page 3 shows page 2 as it was left";

    // Without a strap the buckle is not kept, and the strap colour goes with it.
    page2->chkBand[0]->click();
    EXPECT_TRUE(page2->fraStrapColor->isHidden());
    // The tick remains on the page although its frame is gone. It is OK that leaves the buckle out
    // of the record, as 0, and sets the strap colour to -1 with an empty text.
    EXPECT_TRUE(page2->chkBuckle->isChecked());
    page2->cmdOk->click();
    EXPECT_EQ(curWatch.numBuckle, 0);
    EXPECT_EQ(curWatch.numStrapColor, -1);
    EXPECT_EQ(curWatch.txtStrapColor, QString());
    EXPECT_EQ(curWatch.arrWatchBands[0].num, 0);
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    // Fetched again, because the earlier third page was closed by its Cancel and OK on page 2 has
    // opened a new one.
    page3 = top<frmWatchFeatures>();
    ASSERT_NE(page3, nullptr);
    // Misspelt on purpose to bring up the spelling check. The description is then stored as typed.
    page3->txtDesc->setPlainText(QStringLiteral("Engravd case back"));
    page3->cmdOk->click();
    EXPECT_GT(spellQuestions, 0) << "a changed description is spell-checked";
    EXPECT_EQ(curWatch.txtDesc, QStringLiteral("Engravd case back"));
    EXPECT_EQ(topName(), QStringLiteral("frmWatch"));
    // The first return came from the Cancel at the start, the second from this OK.
    ASSERT_EQ(hubReturns.size(), 2u);
    EXPECT_TRUE(hubReturns[1].ok);
}

TEST_F(WatchFormsTest, OtherChoicesTakeTypedTextsAndADoubleClickClears)
{
    // The comma becomes the decimal separator, so 12,5 must be read as 12.5 while the record keeps
    // the text with its comma.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    frmWatched* page1 = openFirstPage();
    ASSERT_NE(page1, nullptr);
    // A double click leaves the type at -1, the same as never chosen, and the cover choice for a
    // pocket watch is hidden with it.
    UserDoubleClick(option(page1, QStringLiteral("btnType_1")));
    EXPECT_EQ(page1->numCurType, -1);
    EXPECT_TRUE(page1->fraWithCover->isHidden());
    UserClick(option(page1, QStringLiteral("btnType_4")));
    EXPECT_FALSE(page1->txtType->isHidden());
    EXPECT_EQ(refusedKey(page1->cmdOk), QStringLiteral("Wtp2"));
    EXPECT_EQ(page1->focusWidget(), page1->txtType);
    page1->txtType->setText(QStringLiteral("Ring watch"));
    page1->lstBrand->setCurrentText(QStringLiteral("Rolex"));
    UserClick(option(page1, QStringLiteral("btnSizeGender_1")));
    page1->txtDiameter->setText(QStringLiteral("12,5"));
    page1->chkDisplay[1]->click();
    UserClick(option(page1, QStringLiteral("btnShape_5")));
    page1->txtShape->setText(QStringLiteral("Tonneau"));
    UserClick(option(page1, QStringLiteral("btnCrystal_3")));
    page1->txtModel->setText(QStringLiteral("R-7"));
    // A quantity of 0 is kept as 0 and not raised to the 1 that a new watch starts with.
    page1->txtQuantity->setText(QStringLiteral("0"));
    ui->messages.answer(MsgResult::Yes);
    page1->cmdOk->click();
    EXPECT_EQ(curWatch.txtType, QStringLiteral("Ring watch"));
    EXPECT_FLOAT_EQ(curWatch.numDiameter, 12.5f);
    EXPECT_EQ(curWatch.txtDiameter, QStringLiteral("12,5"));
    EXPECT_EQ(curWatch.txtShape, QStringLiteral("Tonneau"));
    EXPECT_EQ(curWatch.numQuantity, 0);

    auto* page2 = top<frmWatchColors>();
    ASSERT_NE(page2, nullptr);
    UserClick(option(page2, QStringLiteral("btnDialColor_14")));
    EXPECT_FALSE(page2->txtDialColor->isHidden());
    EXPECT_TRUE(page2->lblDialColor[14]->isHidden()) << "the typed colour lies over its label";
    page2->chkNumericSystem[3]->click();
    EXPECT_EQ(refusedKey(page2->cmdOk), QStringLiteral("Dcl2"));
    page2->txtDialColor->setText(QStringLiteral("Salmon"));
    // A watch without any band brings up a question. No stays on the page and puts the focus on
    // the first band box, Yes goes on with no band stored.
    ui->messages.answer(MsgResult::No);
    page2->cmdOk->click();
    EXPECT_EQ(page2->focusWidget(), page2->chkBand[0]);
    ui->messages.answer(MsgResult::Yes);
    page2->cmdOk->click();
    EXPECT_EQ(curWatch.numDialColor, 14);
    EXPECT_EQ(curWatch.txtDialColor, QStringLiteral("Salmon"));
    EXPECT_EQ(curWatch.arrWatchBands[0].num, 0);

    auto* page3 = top<frmWatchFeatures>();
    ASSERT_NE(page3, nullptr);
    // Choosing mechanism 2 and then 8 shows that the jewel count goes with the mechanism: its
    // frame hides and the record gets -1, not the 17 shown before.
    UserClick(option(page3, QStringLiteral("btnMechanism_2")));
    UserClick(option(page3, QStringLiteral("btnMechanism_8")));
    EXPECT_TRUE(page3->fraJewels->isHidden());
    // A ticked choice that needs a text holds up OK until the text is there, first for the feature
    // and then for the gemstone.
    page3->chkFeature[12]->click();
    EXPECT_EQ(refusedKey(page3->cmdOk), QStringLiteral("Fea1"));
    page3->txtFeature->setText(QStringLiteral("GMT"));
    page3->chkGemstone[4]->click();
    EXPECT_EQ(refusedKey(page3->cmdOk), QStringLiteral("Wgm1"));
    page3->txtGemstone->setText(QStringLiteral("Crown"));
    page3->cmdOk->click();
    EXPECT_EQ(curWatch.txtMechanism, QStringLiteral("Eco-Drive"));
    EXPECT_EQ(curWatch.numJewels, -1);
    EXPECT_EQ(curWatch.arrWatchFeatures[12].txt, QStringLiteral("GMT"));
    EXPECT_EQ(topName(), QStringLiteral("frmWatch"));
}

} // namespace
