// The search form, and its results with real rows in them: no text is cut off.
#include "SearchFixture.h"

#include "appshell/frmMDIMain.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace searchtest {
namespace {

class SearchFitTest : public SearchTest {
protected:
    void expectFits(platform::ui::Form* form, const char* what)
    {
        QApplication::processEvents();
        const QString grabs = qEnvironmentVariable("VELOR_GRABS");
        if (!grabs.isEmpty()) {
            form->outerWindow()->grab().save(grabs + QStringLiteral("/") + QString::fromLatin1(what) +
                                             QStringLiteral(".png"));
        }
        const QStringList cut = testsupport::CutOffTexts(form);
        EXPECT_TRUE(cut.isEmpty()) << what << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(SearchFitTest, TheFormsShowTheirTextsWhole)
{
    settings::arrPurposeTitle[3] = QStringLiteral("Insurance Replacement Appraisal");
    // Names and streets of a common length: the name and address columns keep the width of their
    // headers (the appraiser drags them wider for longer ones).
    StoreSearchClient(QStringLiteral("Whitfield"), QStringLiteral("Maximiliana"), QStringLiteral("12 Elm Street"));
    StoreDatedItem(QStringLiteral("2026-000123"), QStringLiteral("12/14/2026"), [](JewelryRecord& j) {
        j.txtDesc = QStringLiteral("Ring");
        j.numGrand_Total_Value = 1234567.5f;
        j.txtJewelry_Code = QStringLiteral("MFR-0042");
        j.txtWorkflow = QStringLiteral("Urgent");
        j.numWorkflow = 7;
    });
    StoreDatedItem(QStringLiteral("2026-000124"), QStringLiteral("12/14/2026"));

    workflow::frmJewelrySearch* search = openSearch();
    ASSERT_NE(search, nullptr);
    search->btnAppraisalType->option(workflow::kOtherSearchAppraisalType)->click();
    search->btnJewelry->option(workflow::kOtherSearchJewelryType)->click();
    search->btnWorkflow->option(workflow::kOtherSearchWorkflowState)->click();
    expectFits(search, "frmJewelrySearch");
    // The "other" choices cleared again: they are no criteria of this search.
    search->btnAppraisalType->option(workflow::kOtherSearchAppraisalType)->click();
    search->btnJewelry->option(workflow::kOtherSearchJewelryType)->click();
    search->btnWorkflow->option(workflow::kOtherSearchWorkflowState)->click();

    search->txtCertNo->setText(QStringLiteral("2026"));
    search->cmdFind[0]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    expectFits(list, "frmListSearch");
    // The grid's data may be cut in the columns that keep their width, never its headers.
    for (int col = 1; col < workflow::frmListSearch::kGridColumns; ++col) {
        const QString header = list->grdJewelrys->TextMatrix(0, col);
        EXPECT_GE(list->grdJewelrys->ColWidth(col), list->TextWidth(header) + platform::ui::ListCellMargins)
            << header.toStdString();
    }
}

// Inside the main window, as the program shows them: the results take most of the main window.
TEST_F(SearchFitTest, InsideTheMainWindowTheResultsFillMostOfIt)
{
    // A laptop screen of 1366 by 768 pixels.
    std::unique_ptr<appshell::frmMDIMain> main(appshell::CreateMDIMain());
    main->Show();
    main->resize(1366, 740);
    StoreSearchClient(QStringLiteral("Whitfield"), QStringLiteral("Max"), QStringLiteral("12 Elm Street"));
    StoreDatedItem(QStringLiteral("2026-000123"), QStringLiteral("12/14/2026"));
    workflow::frmJewelrySearch* search = openSearch();
    ASSERT_NE(search, nullptr);
    QApplication::processEvents();
    expectFits(search, "frmJewelrySearch-mdi");
    EXPECT_LE(search->Width(), main->ScaleWidth());
    EXPECT_LE(search->Height(), main->ScaleHeight());
    search->txtCertNo->setText(QStringLiteral("2026"));
    search->cmdFind[0]->click();
    auto* list = top<workflow::frmListSearch>();
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    EXPECT_GE(list->Width(), main->ScaleWidth() * 85 / 100);
    const QString grabs = qEnvironmentVariable("VELOR_GRABS");
    if (!grabs.isEmpty()) {
        main->grab().save(grabs + QStringLiteral("/main-with-results.png"));
    }
    list->cmdCancel->click();
    search->cmdCancel->click();
}

} // namespace
} // namespace searchtest
