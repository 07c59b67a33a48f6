#pragma once

// The details form on the form stack over a stand-in workflow menu, with stand-ins for the component hubs
// and the instruments form, scripted message boxes, the locale pinned, and an appraisal with components of
// every kind.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "settings/values/SettingsValues.h"
#include "tests/stones/StonesFixture.h"
#include "tests/support/ScriptedUi.h"
#include "workflow/frmDetails.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace detailstest {

using namespace appraisaldb;
using workflow::frmDetails;

// Carries only a name and a count, and its Activate does not call the one in Form, so nothing
// beyond the count happens when it is activated.
class StandIn : public platform::ui::Form {
public:
    explicit StandIn(const QString& name) : Form(name) {}
    void Activate() override { ++activations; }
    int activations = 0;
};

// Overwrites the global curGem, because the record is a copy of the cleared stone; a test that
// needs curGem must set it after this call. Stone weight and total weight get the same value, and
// every result has gem id 40.
inline GemRecord Diamond(const char* shape, float weight, float price)
{
    ClearCurrentStone();
    GemRecord g = curGem;
    g.numStone = 76;
    g.txtStone = QStringLiteral("Diamond");
    g.numShape = 0;
    g.txtShape = QString::fromLatin1(shape);
    g.numType_Of_Weight = 0;
    g.txtActual_Estimated = QStringLiteral("Actual");
    g.txtMounted_Unmounted = QStringLiteral("mounted");
    g.numStone_Weight = weight;
    g.numTotal_Weight = weight;
    g.txtLength = QStringLiteral("6.5");
    g.txtWidth = QStringLiteral("6.4");
    g.txtDepth = QStringLiteral("3.9");
    g.txtTable_Percent = QStringLiteral("57");
    g.numGirdleVisible = 0;
    g.txtGirdleVisible = QStringLiteral("Medium");
    g.txtGirdle2 = QStringLiteral("Thin to Medium");
    g.txtClarity = QStringLiteral("VS1");
    g.txtColor = QStringLiteral("G");
    g.numRetail_Price = price;
    g.numGem_Id = 40;
    return g;
}

class DetailsTest : public stonestest::StonesTest {
protected:
    void SetUp() override
    {
        StonesTest::SetUp();
        // The loop makes indexes 0 to 13 valid, so the assignments to 9 and 13 stay in range; the
        // append after them brings the list to 15 entries.
        settings::arrScrLabels.clear();
        for (int i = 0; i < 14; ++i)
            settings::arrScrLabels << QString();
        settings::arrScrLabels[9] = QStringLiteral("Details of ");
        settings::arrScrLabels[13] = QStringLiteral("carats ");
        settings::arrScrLabels << QString();
        settings::numCaratDisplayFactor = -2;
        settings::numGramDisplayFactor = -1;
        settings::numValueDisplayFactor = 0;
        settings::numTaxPercent = 8.25f;
        settings::numTaxPercent2 = 0;
        ClearCurrentJewelry();
        // Has to follow ClearCurrentJewelry, which resets the current item.
        curJewelry.txtJewelry = QStringLiteral("Ring");

        ui = std::make_unique<testsupport::ScriptedUi>();
        table.add(QStringLiteral("frmDetails"), [] { return new frmDetails; });
        for (const char* name :
             {"frmMain", "frmGemStone", "frmPers", "frmMets", "frmWatch", "frmMiscs", "frmInstruments"}) {
            const QString formName = QString::fromLatin1(name);
            // formName is captured by value because the maker runs after this pass of the loop has
            // ended and its string is gone.
            table.add(formName, [formName] { return new StandIn(formName); });
        }
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        // The marks are copied at once, since they are globals that a later close can change. The
        // lambda holds the fixture's address, so TearDown must clear the continuations before the
        // fixture goes.
        appshell::SetParentContinuation(QStringLiteral("frmMain"), [this](platform::ui::Form*, int16_t code) {
            menuReturns.push_back({code, appshell::numDialogOK != 0, numDataChanged != 0});
            appshell::ShowTopForm();
        });
        appshell::InitFormStack();
        // These marks outlive a test; left over from an earlier one, they would make the first
        // recorded return look changed.
        numDataChanged = 0;
        numResetUpdateDate = 0;
        workflow::numJewelryChanged = 0;
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
    }

    void TearDown() override
    {
        // The stack is reset first, while the factory, the table and the scripted boxes still
        // exist. The factory comes from the table, so it is replaced before the table is cleared.
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        ui.reset();
        StonesTest::TearDown();
    }

    // Components of every kind: two diamonds, a coloured stone, a pearl strand, two metals, a watch and an
    // other item, 3,450 in all.
    static void FillAppraisal()
    {
        // Slot 0 is a blank and entries start at 1, here and in the other arrays: the count is 2
        // while the array holds 3. Keep each count one below its array's size.
        arrDiamonds = {GemRecord{}, Diamond("Round Brilliant", 0.5f, 1000), Diamond("Oval", 0.25f, 500)};
        // Diamond() gives every stone shape 0, girdle mark 0 and a table of 57; the second stone
        // departs from all three.
        arrDiamonds[2].numShape = 7;
        arrDiamonds[2].txtWidth2 = QStringLiteral("4.1");
        arrDiamonds[2].numGirdleVisible = 1;
        arrDiamonds[2].txtTable_Percent.clear();
        numDiamondCount = 2;

        GemRecord ruby = Diamond("Cushion", 1.1f, 800);
        // Diamond() leaves this mark as ClearCurrentStone set it, so a coloured stone must reset
        // it. Clarity, colour, girdle and measurements stay those of the diamond.
        ruby.numDiamond_Rec = 0;
        ruby.numStone = 54;
        ruby.txtStone = QStringLiteral("Ruby");
        ruby.txtNature = QStringLiteral("Natural");
        ruby.txtCutMethod = QStringLiteral("Faceted");
        ruby.txtBulgePresent = QStringLiteral("Slight");
        arrGemstones = {GemRecord{}, ruby};
        numGemstoneCount = 1;

        // Clearing before copying keeps an earlier test's values out of the strand; the metals,
        // watch and other item are made the same way.
        ClearCurrentPearl();
        PearlRecord strand = curPearl;
        strand.numQuantity = 60;
        strand.txtSize = QStringLiteral("6.5");
        strand.txtLength = QStringLiteral("16");
        strand.numLength1 = 18;
        strand.txtLength1 = QStringLiteral("18");
        strand.numLength2 = 20;
        strand.txtLength2 = QStringLiteral("20");
        strand.txtLength_Units = QStringLiteral("inches");
        strand.numRetail_Price = 350;
        strand.numPearl_Id = 9;
        arrPearls = {PearlRecord{}, strand};
        numPearlCount = 1;

        ClearCurrentMetal();
        MetalRecord band = curMetal;
        band.numMetal_Id = 71;
        // Two marked metals in one record, against a single one at index 4 in the clasp; -1 is the
        // set mark.
        band.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
        band.arrPreciousMetals[1] = {-1, QStringLiteral("Platinum")};
        band.numGiven_Weight = 4.2f;
        band.numTotal_Weight = 4.2f;
        band.txtWeight_Units = QStringLiteral("grams");
        band.numRetail_Price = 400;
        MetalRecord clasp = curMetal;
        clasp.numMetal_Id = 72;
        clasp.arrPreciousMetals[4] = {-1, QStringLiteral("Sterling Silver")};
        // The given weight is zero while the total is 3, unlike the band, where both are 4.2.
        clasp.numGiven_Weight = 0;
        clasp.numTotal_Weight = 3;
        clasp.numRetail_Price = 50;
        arrMetals = {MetalRecord{}, band, clasp};
        numMetalCount = 2;

        ClearCurrentWatch();
        WatchRecord watch = curWatch;
        watch.numWatch_Id = 5;
        watch.txtType = QStringLiteral("Wristwatch, automatic");
        watch.txtBrand = QStringLiteral("Maison Horlogere Geneve");
        watch.txtModel = QString(60, QLatin1Char('M'));
        watch.txtSerial = QStringLiteral("SN-1");
        watch.numRetail_Price = 300;
        arrWatches = {WatchRecord{}, watch};
        numWatchCount = 1;

        ClearCurrentMisc();
        MiscRecord box = curMisc;
        box.numMisc_Id = 3;
        box.txtDesc = QStringLiteral("Presentation box");
        box.numRetail_Price = 50;
        arrMiscs = {MiscRecord{}, box};
        numMiscCount = 1;
    }

    // The workflow menu opens the Details step.
    frmDetails* open()
    {
        // A different form on top makes the cast null; the expectation then records a failure but
        // does not stop the test, and the caller receives null.
        appshell::GoToForm(QStringLiteral("frmDetails"), 3);
        auto* form = dynamic_cast<frmDetails*>(appshell::TopForm());
        EXPECT_NE(form, nullptr);
        return form;
    }
    // The hub on top closes: with OK and the change mark, or with Cancel.
    static void hubCloses(bool ok, bool changed)
    {
        // Set before the close, because the continuation that the close leads to reads it.
        numDataChanged = changed ? -1 : 0;
        if (ok)
            appshell::CloseFormOK();
        else
            appshell::CloseFormCancel();
    }
    QString topName() const
    {
        // A negative top means an empty stack and must be ruled out before the cast to an unsigned
        // index.
        return appshell::frmStack.top < 0
                   ? QString()
                   : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    static void typeKeys(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        for (QChar key : keys) {
            // The key code is 0 and only the text carries the character, so a handler that looks
            // at the code sees no known key. sendEvent delivers at once, so the box has handled
            // each key before the next.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(box, &press);
        }
    }
    static QString cell(frmDetails* form, int tab, int row, int col) { return form->grdTab[tab]->TextMatrix(row, col); }

    struct MenuReturn {
        int16_t code;
        bool ok;
        bool changed;
    };
    std::vector<MenuReturn> menuReturns;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
};

} // namespace detailstest
