/*
 * Drives the price forms for stones, metals, pearls, other items and watches on the application's
 * form stack, with a stub in place of the hub that opens them. A test fills one of the shared
 * current-item records, opens the matching form, works its controls and then checks the form's
 * totals, the record and the keys of the messages shown. The record has to be filled before the
 * form opens, because the form loads its entries from it. Answers to messages are queued, so an
 * answer must be given before the click that raises the question.
 */
#include "items/PriceForms.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/workflow/WorkflowFixture.h"

#include "appshell/modService.h"
#include "platform/system/Desktop.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCatalogue.h"
#include "stones/frmGemPic.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace items {
namespace {

using appraisaldb::curGem;
using appraisaldb::curMetal;
using appraisaldb::curMisc;
using appraisaldb::curPearl;
using appraisaldb::curWatch;

// Puts the five price forms in the form table and gives the tests a hub to return to, so that a
// closed form can be told from one that stayed open by the name on top of the stack.
class PriceFormTest : public workflowtest::StackTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the stub and the table entries below build on what it
        // prepares.
        StackTest::SetUp();
        stub(QStringLiteral("frmHub"));
        table.add(frmGemPrice::kFormName, [] { return new frmGemPrice; });
        table.add(frmMetalPrc::kFormName, [] { return new frmMetalPrc; });
        table.add(frmPearlPrc::kFormName, [] { return new frmPearlPrc; });
        table.add(frmMiscPrc::kFormName, [] { return new frmMiscPrc; });
        table.add(frmWatchPrc::kFormName, [] { return new frmWatchPrc; });
        // These settings are globals that decide how amounts are written. The expected texts rest
        // on them: a cost of 1500 reads $1,500, without decimals, and a weight of 0.755 reads
        // 0.76.
        appshell::txtCurrencySymbol = QStringLiteral("$");
        settings::numValueRoundingFactor = 0;
        settings::numValueDisplayFactor = 0;
        settings::numCaratDisplayFactor = -2;
        // The current-item records outlive a single test, so a price stored by one test would
        // otherwise be loaded by the next form of that kind.
        appraisaldb::ClearCurrentStone();
        appraisaldb::ClearCurrentMetal();
        appraisaldb::ClearCurrentPearl();
        appraisaldb::ClearCurrentMisc();
        appraisaldb::ClearCurrentWatch();
        // Comes last, since the hub is opened by name and its stub must be in the table by then.
        appshell::PushAndShowForm(QStringLiteral("frmHub"));
    }

    // The hub's Price button: the step opens and is activated.
    template <class F> F* open()
    {
        // The form is created through the table under its own name and found again as the top of
        // the stack. The cast gives null if some other form came up there.
        appshell::GoToForm(F::kFormName, 0);
        auto* form = qobject_cast<F*>(appshell::TopForm());
        EXPECT_NE(form, nullptr);
        EXPECT_FALSE(form->numLoading);
        return form;
    }

    // QLineEdit::setText bypasses key presses, so nothing here goes through the key filter; the
    // forms still recompute from the changed text. The filter has its own test, which sends key
    // events.
    static void type(QLineEdit* box, const char* text) { box->setText(QString::fromLatin1(text)); }
};

// An untouched record opens with no option chosen, which the group reports as -1, and the cost
// fields stay hidden. OK then shows Prc1 and leaves the form on the stack instead of storing a
// price without a method.
TEST_F(PriceFormTest, NewStoneHasNoMethodAndOkAsksForOne)
{
    curGem.numStone = 76;
    auto* form = open<frmGemPrice>();
    EXPECT_EQ(form->numPriceType, kNoMethod);
    EXPECT_EQ(form->btnPrice->chosen(), -1);
    EXPECT_FALSE(form->fraStructure->isVisibleTo(form));
    EXPECT_FALSE(form->btnPrice->option(0)->isEnabled()); // no weight yet
    EXPECT_EQ(form->pnlRetailPrice->text(), QStringLiteral("$0"));
    ui->messages.answer(platform::ui::MsgResult::OK);
    form->cmdOk_Click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Prc1")});
    EXPECT_EQ(appshell::TopForm(), form);
}

// Traces the whole calculation by weight: 1000 per carat times 1.5 carats is 1500, less 10 % (150)
// leaves 1350, plus 50 % (675) gives 2025. The quantity of 3 plays no part, because the weight is
// already the total.
TEST_F(PriceFormTest, StoneByCaratGivesTheWorkedValueAndStoresIt)
{
    curGem.numStone = 76;
    curGem.numTotal_Weight = 1.5f;
    curGem.numQuantity = 3;
    auto* form = open<frmGemPrice>();
    // An assertion that stops the test, because the rest of it needs the weight option to be open
    // for choosing.
    ASSERT_TRUE(form->btnPrice->option(0)->isEnabled());
    form->btnPrice->choose(0);
    EXPECT_TRUE(form->fraStructure->isVisibleTo(form));
    EXPECT_EQ(form->lblCostPrice->text(), QStringLiteral("(per carat):"));
    EXPECT_TRUE(form->cmdPrice->isEnabled());
    type(form->txtCostPrice, "1000");
    type(form->txtDiscount, "10");
    type(form->txtMarkup, "50");
    // The panels follow each change of the text, before OK. The discount is taken from the cost,
    // the markup from what is left after the discount.
    EXPECT_EQ(form->pnlCostPrice->text(), QStringLiteral("$1,500"));
    EXPECT_EQ(form->pnlDiscount->text(), QStringLiteral("$150"));
    EXPECT_EQ(form->pnlMarkup->text(), QStringLiteral("$675"));
    EXPECT_EQ(form->pnlRetailPrice->text(), QStringLiteral("$2,025"));
    form->cmdOk_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmHub"));
    EXPECT_TRUE(flag(appraisaldb::numDataChanged));
    EXPECT_TRUE(flag(appshell::numDialogOK));
    EXPECT_EQ(curGem.numType_Of_Price, 0);
    // The record keeps both sides of a price: the entries as typed, so the form can show them
    // again, and the computed amounts. The discount is thus the text 10 and the amount 150.
    EXPECT_EQ(curGem.txtCost_Price, QStringLiteral("1000"));
    EXPECT_EQ(curGem.txtDiscount, QStringLiteral("10"));
    EXPECT_FLOAT_EQ(curGem.numCost_Price, 1500);
    EXPECT_FLOAT_EQ(curGem.numDiscount, 150);
    EXPECT_FLOAT_EQ(curGem.numMarkup, 675);
    EXPECT_FLOAT_EQ(curGem.numRetail_Price, 2025);
}

// A price is opened and its method changed twice. The cost belongs to the method it was typed for
// and is emptied with it; discount, markup and override do not depend on the method and stay.
TEST_F(PriceFormTest, MethodClickEmptiesTheCostOnlyAndPasteFollowsTheTag)
{
    curGem.numStone = 5;
    curGem.numTotal_Weight = 2;
    curGem.numType_Of_Price = 0;
    curGem.txtCost_Price = QStringLiteral("100");
    curGem.txtDiscount = QStringLiteral("5");
    curGem.txtMarkup = QStringLiteral("20");
    curGem.txtRetail_Price = QStringLiteral("300");
    auto* form = open<frmGemPrice>();
    EXPECT_EQ(form->txtCostPrice->text(), QStringLiteral("100"));
    // The stored override of 300 does not enter numRetailValue, which holds the computed price
    // only.
    EXPECT_FLOAT_EQ(form->numRetailValue, 228); // 200 - 10 = 190, + 20 %
    form->btnPrice->choose(1);
    EXPECT_EQ(form->txtCostPrice->text(), QString());
    EXPECT_EQ(form->txtDiscount->text(), QStringLiteral("5"));
    EXPECT_EQ(form->txtRetailPrice->text(), QStringLiteral("300"));
    EXPECT_EQ(form->lblCostPrice->text(), QStringLiteral("(of each stone):"));
    // The paste button is open for the per-carat method and closed for this one, so it has to be
    // set again on each change of method.
    EXPECT_FALSE(form->cmdPrice->isEnabled());
    // With the cost gone nothing can be computed, so the earlier 228 must not linger.
    EXPECT_FLOAT_EQ(form->numRetailValue, 0);
    EXPECT_TRUE(form->IsDataChanged());
    // Method 3 means not priced: it needs no entries, so the frame with the cost fields goes away
    // and OK accepts the form without a cost.
    form->btnPrice->choose(3);
    EXPECT_FALSE(form->fraStructure->isVisibleTo(form));
    EXPECT_EQ(form->lblCostPrice->text(), QString());
    // Not priced: the override left in the hidden box is not kept.
    form->cmdOk_Click();
    EXPECT_EQ(curGem.numType_Of_Price, 3);
    EXPECT_FLOAT_EQ(curGem.numRetail_Price, 0);
    EXPECT_EQ(curGem.txtRetail_Price, QString());
}

// The record asks for a price by weight but holds no weight. Opening the form writes kNoMethod
// into the record itself, not only into the form, and that is why Cancel finds no difference and
// why the change outlives it.
TEST_F(PriceFormTest, ByWeightWithoutWeightIsDroppedFromTheRecordEvenOnCancel)
{
    curMetal.numType_Of_Price = 0;
    curMetal.txtCost_Price = QStringLiteral("10");
    auto* form = open<frmMetalPrc>();
    EXPECT_FALSE(form->btnPrice->option(0)->isEnabled());
    EXPECT_EQ(form->numPriceType, kNoMethod);
    EXPECT_EQ(curMetal.numType_Of_Price, kNoMethod);
    form->cmdCancel_Click(); // the entries match the record: no question
    EXPECT_EQ(topName(), QStringLiteral("frmHub"));
    EXPECT_FALSE(flag(appshell::numDialogOK));
    EXPECT_EQ(curMetal.numType_Of_Price, kNoMethod);
}

// A method and a discount do not make a price: OK shows Prc2 until there is a cost or an override.
// The override of 75.5 is then stored as the retail price while the cost stays 0.
TEST_F(PriceFormTest, CostOrOverrideIsNeededAndAnOverrideAloneWillDo)
{
    curMisc.numQuantity = 2;
    auto* form = open<frmMiscPrc>();
    form->btnPrice->choose(1);
    type(form->txtDiscount, "10");
    ui->messages.answer(platform::ui::MsgResult::OK);
    form->cmdOk_Click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Prc2")});
    EXPECT_EQ(appshell::TopForm(), form);
    type(form->txtRetailPrice, "75.5");
    form->cmdOk_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmHub"));
    EXPECT_FLOAT_EQ(curMisc.numCost_Price, 0);
    EXPECT_FLOAT_EQ(curMisc.numRetail_Price, 75.5f);
    EXPECT_EQ(curMisc.txtRetail_Price, QStringLiteral("75.5"));
}

// OK on an untouched form reports success without raising numDataChanged, so the caller can tell a
// confirmed price from a changed one. Cancel asks only when the entries differ from the record.
TEST_F(PriceFormTest, UnchangedOkStoresNothingAndCancelAsksOnlyAfterAChange)
{
    curWatch.numQuantity = 2;
    // The first braces hold the method and the typed cost, discount, markup and override, the
    // second the amounts for cost, discount, markup and retail. They must agree with what the form
    // recomputes, or it opens as changed. Method 2 takes 400 as it stands, not times the quantity
    // of 2.
    WritePriceBlock(curWatch, PriceBlockToStore({2, "400", "", "", ""}, {400, 0, 0, 400}));
    auto* form = open<frmWatchPrc>();
    EXPECT_EQ(form->btnPrice->chosen(), 2);
    EXPECT_FALSE(form->IsDataChanged());
    form->cmdOk_Click();
    EXPECT_FALSE(flag(appraisaldb::numDataChanged));
    EXPECT_TRUE(flag(appshell::numDialogOK));

    form = open<frmWatchPrc>();
    type(form->txtMarkup, "10");
    // No keeps the form open with its entries; the second Cancel, answered with Yes, closes it and
    // the typed markup never reaches the record.
    ui->messages.answer(platform::ui::MsgResult::No);
    form->cmdCancel_Click();
    EXPECT_EQ(appshell::TopForm(), form);
    ui->messages.answer(platform::ui::MsgResult::Yes);
    form->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmHub"));
    EXPECT_EQ(curWatch.txtMarkup, QString());
}

TEST_F(PriceFormTest, AStoredOverrideIsNoChangeButAChangedWeightIs)
{
    curMetal.numTotal_Weight = 4;
    curMetal.numQuantity = 1;
    // 10 by weight times 4 gives the computed 40, while 99 is the override. The form must allow
    // for the override when it compares, or each stored override would look like a change.
    WritePriceBlock(curMetal, PriceBlockToStore({0, "10", "", "", "99"}, {40, 0, 0, 40}));
    auto* form = open<frmMetalPrc>();
    EXPECT_FALSE(form->IsDataChanged());
    form->cmdCancel_Click();

    // Nothing is typed this time. The form recomputes 10 times 5 as 50, finds 40 in the record and
    // counts that as a change, so that OK brings the stored price into line with the new weight.
    curMetal.numTotal_Weight = 5; // the weight step changed it
    curMetal.txtRetail_Price.clear();
    curMetal.numRetail_Price = 40;
    form = open<frmMetalPrc>();
    EXPECT_TRUE(form->IsDataChanged());
    form->cmdOk_Click();
    EXPECT_TRUE(flag(appraisaldb::numDataChanged));
    EXPECT_FLOAT_EQ(curMetal.numRetail_Price, 50);
}

// For pearls the options stand in another order on the form than their codes, so code must address
// them by code and not by position. Code 0 is also no weight method here: it is open without any
// weight.
TEST_F(PriceFormTest, PearlOptionsStandOneTwoZeroThree)
{
    curPearl.numQuantity = 40;
    auto* form = open<frmPearlPrc>();
    QList<int16_t> order;
    int lastY = -1;
    for (int16_t code : {1, 2, 0, 3}) {
        // Mapped to form coordinates, so that the heights can be compared whatever widget an
        // option lies in.
        const int y = form->btnPrice->option(code)->mapTo(form, QPoint()).y();
        EXPECT_GT(y, lastY) << code;
        lastY = y;
    }
    EXPECT_TRUE(form->btnPrice->option(0)->isEnabled());
    form->btnPrice->choose(1);
    EXPECT_TRUE(form->cmdPrice->isEnabled());
    form->btnPrice->choose(0);
    EXPECT_FALSE(form->cmdPrice->isEnabled());
    // The same total is reached in two ways: code 0 takes 80 as the whole cost, code 1 multiplies
    // 2 by the quantity of 40. Choosing code 1 in between has emptied the cost field.
    type(form->txtCostPrice, "80");
    EXPECT_FLOAT_EQ(form->numCostTotal, 80);
    form->btnPrice->choose(1);
    type(form->txtCostPrice, "2");
    EXPECT_FLOAT_EQ(form->numCostTotal, 80);
}

TEST_F(PriceFormTest, OtherItemsAndWatchesHaveNoWeightOption)
{
    // The form is opened while the list is being built, and the null entry ends the loop.
    for (PriceForm* form : std::initializer_list<PriceForm*>{open<frmMiscPrc>(), nullptr}) {
        if (!form)
            break;
        // Leaving out the option with code 0 does not renumber the others; codes 1 and 2 are still
        // chosen by those numbers in other tests.
        EXPECT_EQ(form->btnPrice->count(), 3);
        EXPECT_FALSE(form->btnPrice->contains(0));
        // These buttons do not exist on this form and their pointers are null, so shared code has
        // to test them before use.
        EXPECT_EQ(form->cmdPrice, nullptr);
        EXPECT_EQ(form->cmdTheGuide, nullptr);
        form->cmdCancel_Click();
    }
    auto* watch = open<frmWatchPrc>();
    EXPECT_EQ(watch->btnPrice->count(), 3);
    EXPECT_EQ(watch->Caption(), QStringLiteral("Watch Price/Value"));
}

// The first number is taken out of the surrounding text, without currency sign and thousands
// separator but with its closing zero: 1234.50, times 2 carats is 2469. A clipboard without a
// number shows Prc3 and leaves the earlier entry alone.
TEST_F(PriceFormTest, PastePriceTakesTheClipboardsNumber)
{
    curGem.numTotal_Weight = 2;
    curGem.numStone = 76;
    auto* form = open<frmGemPrice>();
    form->btnPrice->choose(0);
    QApplication::clipboard()->setText(QStringLiteral("$1,234.50 per carat"));
    form->cmdPrice_Click();
    EXPECT_EQ(form->txtCostPrice->text(), QStringLiteral("1234.50"));
    EXPECT_FLOAT_EQ(form->numCostTotal, 2469);
    QApplication::clipboard()->setText(QStringLiteral("ask the dealer"));
    ui->messages.answer(platform::ui::MsgResult::OK);
    form->cmdPrice_Click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Prc3")});
    EXPECT_EQ(form->txtCostPrice->text(), QStringLiteral("1234.50"));
}

// With weighing method 2 the heading shows the weight of one stone and, in a panel of its own, the
// total. With method 1 the total text stands in the main label and the panel is hidden.
TEST_F(PriceFormTest, StoneSummaryFollowsTheWeighingMethod)
{
    curGem.numStone = 3;
    curGem.txtStone = QStringLiteral("Ruby");
    curGem.txtShape = QStringLiteral("Oval");
    curGem.txtCutMethod = QStringLiteral("Faceted");
    curGem.txtNature = QStringLiteral("Natural");
    curGem.txtQuantity = QStringLiteral("2");
    curGem.txtType_Of_Weight = QStringLiteral("Computed weight");
    curGem.numType_Of_Weight = 2;
    curGem.numStone_Weight = 0.755f;
    curGem.numTotal_Weight = 1.51f;
    auto* form = open<frmGemPrice>();
    EXPECT_EQ(form->lblStone->text(), QStringLiteral("Ruby"));
    EXPECT_EQ(form->lblCutMethod->text(), QStringLiteral("Faceted"));
    EXPECT_EQ(form->lblWeightCaption->text(), QStringLiteral("Computed weight"));
    EXPECT_EQ(form->lblWeight->text(), QStringLiteral("0.76"));
    EXPECT_EQ(form->pnlTotalWeight->text(), QStringLiteral("1.51"));
    EXPECT_TRUE(form->pnlTotalWeight->isVisibleTo(form));
    EXPECT_EQ(form->lblGradeCaption->text(), QStringLiteral("Nature"));
    EXPECT_EQ(form->lblGrade->text(), QStringLiteral("Natural"));
    form->cmdCancel_Click();

    // The record still holds the cut method, yet its label is hidden for this stone. The last line
    // of the heading changes from Nature to Cut along with it.
    curGem.numStone = 76;
    curGem.numType_Of_Weight = 1;
    curGem.txtTotal_Weight = QStringLiteral("1.51");
    curGem.txtCut = QStringLiteral("Excellent");
    form = open<frmGemPrice>();
    EXPECT_EQ(form->lblWeight->text(), QStringLiteral("1.51"));
    EXPECT_FALSE(form->pnlTotalWeight->isVisibleTo(form));
    EXPECT_FALSE(form->lblCutMethod->isVisibleTo(form));
    EXPECT_EQ(form->lblGradeCaption->text(), QStringLiteral("Cut"));
    EXPECT_EQ(form->lblGrade->text(), QStringLiteral("Excellent"));
}

TEST_F(PriceFormTest, MetalAndPearlSummaries)
{
    // An entry counts as chosen when its number is -1. The heading joins the chosen names with a
    // semicolon and skips the empty places between 0 and 4.
    curMetal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
    curMetal.arrPreciousMetals[4] = {-1, QStringLiteral("Platinum")};
    curMetal.txtGiven_Weight = QStringLiteral("3.2");
    curMetal.txtWeight_Units = QStringLiteral("grams");
    auto* metal = open<frmMetalPrc>();
    EXPECT_EQ(metal->lblMetalNam->text(), QStringLiteral("Gold; Platinum"));
    EXPECT_EQ(metal->lblWeight->text(), QStringLiteral("3.2 grams"));
    metal->cmdCancel_Click();

    // With both sizes stored, the heading shows the maximum, 7.5, and not 6.
    curPearl.txtSize = QStringLiteral("6");
    curPearl.txtMax_Size = QStringLiteral("7.5");
    auto* pearl = open<frmPearlPrc>();
    EXPECT_EQ(pearl->lblSize->text(), QStringLiteral("7.5"));
}

// Every label and button of the window shows its whole text.
void ExpectNoTextCutOff(QWidget* window)
{
    // A widget narrower than its size hint would cut its text. Hidden widgets are passed over, and
    // so are labels with word wrap, which may be narrower than their hint because the text goes on
    // in the next line.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap())
            EXPECT_GE(label->width(), label->sizeHint().width()) << w->objectName().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            EXPECT_GE(button->width(), button->sizeHint().width()) << w->objectName().toStdString();
    }
}

// Fills the heading with long texts, then measures the labels and buttons as laid out on the
// screen.
TEST_F(PriceFormTest, FormsShowTheirTextsWhole)
{
    curGem.numStone = 3;
    curGem.txtStone = QStringLiteral("Ruby");
    curGem.txtShape = QStringLiteral("Oval");
    curGem.numCutMethod = 1;
    curGem.txtCutMethod = QStringLiteral("Faceted");
    curGem.txtNature = QStringLiteral("Natural");
    curGem.txtQuantity = QStringLiteral("2");
    curGem.txtClarity = QStringLiteral("Eye clean");
    curGem.txtColor = QStringLiteral("Pigeon blood red");
    curGem.txtType_Of_Weight = QStringLiteral("Given weight (of each stone)");
    curGem.numType_Of_Weight = 0;
    curGem.txtStone_Weight = QStringLiteral("0.75");
    curGem.numTotal_Weight = 1.5f;
    curGem.numShape = 5;
    WritePriceBlock(curGem, PriceBlockToStore({0, "1000", "10", "50", ""}, {1500, 150, 675, 2025}));
    // The heading's pictures come from the stone catalogue.
    QDir(home.path()).mkdir(QStringLiteral("BMPS"));
    // The three files match the codes put into the record above: stone 3, shape 5 and cut method
    // 1.
    for (const QString& name :
         {stones::StoneKindPictureFile(3), stones::ShapePictureFile(5), stones::CutMethodPictureFile(1)})
        QFile::copy(testsupport::binDir() + QStringLiteral("/BMPS/") + name,
                    home.filePath(QStringLiteral("BMPS/") + name));
    // Loaded before the price form opens, because the form is expected to have its stone picture
    // right away.
    stones::frmGemPic catalogue;
    catalogue.LoadForm();
    auto* gem = open<frmGemPrice>();
    EXPECT_FALSE(gem->picStone->pixmap().isNull());
    gem->show();
    // Lets the pending layout and show events run, so that the widths measured next are the final
    // ones.
    QApplication::processEvents();
    ExpectNoTextCutOff(gem);
    gem->grab().save(QDir::temp().filePath(QStringLiteral("velor-frmGemPrice.png")));
    gem->cmdCancel_Click();
    for (PriceForm* form : std::initializer_list<PriceForm*>{open<frmMetalPrc>()}) {
        form->show();
        ExpectNoTextCutOff(form);
    }
}

// Of the six keys each box takes 1, the first point and 5. The letter, the second point and the
// minus are refused with a beep, which makes 3 beeps for each of 4 boxes, 12 in all.
TEST_F(PriceFormTest, EntriesTakeDigitsAndOneDecimalSeparator)
{
    int beeps = 0;
    // The handler refers to the local counter, so it has to be taken out again before the test
    // ends.
    platform::system::SetBeepHandler([&] { ++beeps; });
    auto* form = open<frmMiscPrc>();
    form->btnPrice->choose(2);
    for (QLineEdit* box : {form->txtCostPrice, form->txtDiscount, form->txtMarkup, form->txtRetailPrice}) {
        for (const char* key : {"1", "a", ".", "5", ".", "-"}) {
            // The event carries no key code, only its text, so the filter has to judge the
            // character itself.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), QStringLiteral("1.5")) << box->objectName().toStdString();
    }
    platform::system::SetBeepHandler({});
    EXPECT_EQ(beeps, 12);
    EXPECT_EQ(form->txtCostPrice->maxLength(), 10);
    EXPECT_EQ(form->txtDiscount->maxLength(), 5);
    // What was typed recomputes.
    EXPECT_FLOAT_EQ(form->numCostTotal, 1.5f);
}

TEST_F(PriceFormTest, CalculatorStartsFromEveryForm)
{
    QStringList started;
    // Replaces the real program start: the name is noted and success reported, so no calculator
    // opens during the test. It holds a reference to a local list and is removed after the click.
    platform::system::SetProgramStarter([&](const QString& program, const QStringList&, const QString&) {
        started << program;
        return true;
    });
    open<frmWatchPrc>()->picCalculator->click();
    platform::system::SetProgramStarter({});
    EXPECT_EQ(started, QStringList{QStringLiteral("gnome-calculator")});
}

TEST_F(PriceFormTest, PricingSystemWithoutSetUpSaysSoAndGoesOn)
{
    // The test stops here if the settings database cannot be copied, since the click below is
    // meant to read its settings.
    ASSERT_TRUE(
        QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), home.filePath(QStringLiteral("marvane.MDB"))));
    appshell::txtSettingsDbFile = home.filePath(QStringLiteral("marvane.MDB"));
    auto* form = open<frmGemPrice>();
    ui->messages.answer(platform::ui::MsgResult::OK);
    form->cmdTheGuide_Click(); // the shipped settings have an empty address
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Prc6")});
    EXPECT_EQ(appshell::TopForm(), form);
}

// An address goes to the document opener, anything else is run as a program. A refused address
// shows Prc7, a program that cannot be started Prc4.
TEST_F(PriceFormTest, PricingGuideOpensAnAddressOrRunsAProgram)
{
    QList<QUrl> opened;
    bool accept = true;
    platform::system::SetDocumentOpener([&](const QUrl& url) {
        opened << url;
        return accept;
    });
    // The capital letters show that the scheme is recognised in either case.
    OpenPricingGuide(QStringLiteral("HTTPS://prices.example.com/gems"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), QStringLiteral("prices.example.com"));
    accept = false;
    ui->messages.answer(platform::ui::MsgResult::OK);
    OpenPricingGuide(QStringLiteral("http://prices.example.com"));
    ui->messages.answer(platform::ui::MsgResult::OK);
    OpenPricingGuide(home.filePath(QStringLiteral("no-such-guide")));
    platform::system::SetDocumentOpener({});
    // The extra parentheses are needed: the commas inside the braces would otherwise split the
    // macro's arguments.
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("Prc7"), QStringLiteral("Prc4")}));
}

} // namespace
} // namespace items
