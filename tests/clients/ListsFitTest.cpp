// The finder, the item list and the workflow menu with real rows in them: no text is cut off.
#include "ClientsFixture.h"

#include "tests/support/TextFit.h"
#include "workflow/navigation/StepControls.h"

#include <QApplication>

namespace clientstest {
namespace {

using platform::ui::MsgResult;

// Adds one check to the client fixture: a form filled with long texts must show all of them uncut.
class ListsFitTest : public ClientsTest {
protected:
    // Pending events run first, so that layout and painting have settled before the texts are
    // measured. If VELOR_GRABS names a folder, a picture such as frmMain-finish.png is saved there
    // before the check, so a failing form is pictured too.
    void expectFits(QWidget* form, const char* what)
    {
        QApplication::processEvents();
        const QString grabs = qEnvironmentVariable("VELOR_GRABS");
        if (!grabs.isEmpty()) {
            form->grab().save(grabs + QStringLiteral("/") + QString::fromLatin1(what) + QStringLiteral(".png"));
        }
        const QStringList cut = testsupport::CutOffTexts(form);
        EXPECT_TRUE(cut.isEmpty()) << what << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(ListsFitTest, TheListsShowTheirRowsWhole)
{
    StoreClient({"St", "C1", "555-0100", "C1", "st@example.com", ""});
    // This client is stored last and so stays in curClient, which makes both items below its own.
    const int32_t client = StoreClient({"Worthington-Fairweather", "Maximiliana Theodora", "555-0199", "CUST-000123",
                                        "maximiliana@example.com", "555-0142"});
    StoreItem(QStringLiteral("Ring"), QStringLiteral("100"), 1);
    StoreItem(QStringLiteral("Pendant"), QStringLiteral("101"), 2);
    curClient.numClient_ID = client;
    ASSERT_TRUE(ReadClientPictureAndNotes(photos));

    workflow::frmClients* finder = openFinder();
    ASSERT_NE(finder, nullptr);
    finder->cmdFind->click();
    // Two clients were stored, and the grid's heading row makes three.
    ASSERT_GE(finder->grdClients->Rows(), 3);
    expectFits(finder, "frmClients-found");
    // Closing the finder brings the menu back to the top before the next step is opened from it.
    finder->cmdCancel->click();

    menu->cmdJewelry_Click();
    auto* items = top<workflow::frmJewelrys>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->grdJewelrys->TextMatrix(items->numPointerRow, 0).trimmed(),
              QString::number(items->numPointerRow)); // the pointer's row keeps its number
    expectFits(items, "frmJewelrys-items");
}

TEST_F(ListsFitTest, TheMenuShowsATwoLineItemDescriptionWhole)
{
    // The slots are filled directly and nothing is stored, since only the drawing of the menu is
    // tested. Activate comes after the texts and the pointer are set, so that it works from them.
    curClient.txtFirst = QStringLiteral("Maximiliana Theodora");
    curClient.txtLast = QStringLiteral("Worthington-Fairweather");
    curJewelry.txtDesc = QStringLiteral("Lady's 18K yellow gold diamond solitaire ring\r\nwith six prongs");
    workflow::MovePointerTo(menu, workflow::frmMain::kPointer, workflow::frmMain::kFinishButton);
    menu->Activate();
    expectFits(menu, "frmMain-finish");
}

} // namespace
} // namespace clientstest
