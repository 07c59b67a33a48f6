/*
 * Works the print options window through its controls and checks what it shows, refuses and
 * stores, and what the menu looks like after it closes. The fixture builds a form stack with the
 * workflow menu on top, and Open clicks the menu's button to reach the window. Clicking OK checks
 * the options, stores them in the global appraisal and settings data and opens the preview, which
 * is either a function supplied by the test or the real window. The real preview is modal, so
 * whatever is to happen in it, including answers to messages and dialogs, must be arranged before
 * the click that opens it.
 */
#include "JobFixture.h"

#include "../support/MachinePrinters.h"
#include "../support/PdfWords.h"
#include "../support/TextFit.h"
#include "../support/WindowReady.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"
#include "printing/frmPrint.h"
#include "printing/frmPrtStatus.h"
#include "programs/Velor/VelorFormTable.h"
#include "workflow/MainSteps.h"
#include "workflow/frmMain.h"
#include "workflow/navigation/StepControls.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QToolButton>
#include <functional>

using namespace printing;
using platform::ui::MsgResult;

namespace printjobtest {
namespace {

// A form with a name and no controls, there to be the bottom of the stack beneath the menu.
class StackRoot : public platform::ui::Form {
public:
    StackRoot() : Form(QStringLiteral("frmIntro")) {}
};

// frmPrint opened through the form stack from the workflow menu, as the Print step opens it.
class PrintOptionsTest : public JobTest {
protected:
    // The factory has to be in place before the first form is pushed, because forms are opened by
    // name. Old continuations are cleared before the workflow's are installed, so a test starts
    // with just one set.
    void SetUp() override
    {
        JobTest::SetUp();
        table.add(QStringLiteral("frmIntro"), [] { return new StackRoot; });
        velor::AddWorkflowForms(table);
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        velor::InstallWorkflowContinuations();
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmIntro"));
        appshell::GoToForm(QStringLiteral("frmMain"), 1);
        menu = qobject_cast<workflow::frmMain*>(appshell::TopForm());
        ASSERT_NE(menu, nullptr);
        menu->cmdCertificate->setEnabled(true); // as after the details step

        Choose({1, 3});
        settings::CurrentPageSetup = settings::PageSetups[settings::kMiniCertificateKind]; // loaded last
        settings::numPrintPageNumber = -1;
        settings::numPrintGrandTotalOnly = 0;
        settings::numMultiItemSummary = 0;
        settings::numMISingleLine = 0;
        // The stored values mix signs deliberately enough to matter: the first test expects -1
        // here to show as option 2, while the -1 for page numbers shows as option 1 and the -2 for
        // photos per line as option 0.
        settings::numTwoPhotosInline = -1;
        settings::numPhotosAppdxNewPage = 0;
        settings::numStretchPhotos = 3;
        settings::numPhotosPerLine = -2;
        settings::numStockPaper = 0;
        appraisaldb::numDataChanged = 0;
        appraisaldb::numJewelryCount = 1;
    }
    // The preview opener is dropped first, since tests install functions that refer to their own
    // local variables. The factory is taken away before the table it came from is emptied.
    void TearDown() override
    {
        SetPreviewOpener({});
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        JobTest::TearDown();
    }
    // Goes through the menu's button, so the path from the Print step is tested too. A failure is
    // reported here but does not stop the test, and the result may then be null, which is why
    // callers assert it.
    frmPrint* Open()
    {
        menu->cmdCertificate->click();
        auto* form = qobject_cast<frmPrint*>(appshell::TopForm());
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Finds one button of an option group by the group's name and its index, which is also the
    // value the option stands for in these tests.
    static QAbstractButton* Option(const frmPrint* form, const char* group, int index)
    {
        return platform::ui::FindControl<QAbstractButton>(form, QString::fromLatin1(group), index);
    }

    appshell::FormTable table;
    workflow::frmMain* menu = nullptr;
};

TEST_F(PrintOptionsTest, TheWindowShowsTheItemAndTheSettingsAndTurnsStoredFlagsPositive)
{
    frmPrint* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "VELOR - Print Options");
    EXPECT_EQ(form->pnlCertNo->text(), "2026-0417");
    // Components 1 and 3 are the ones chosen in SetUp.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form->chkPrintedComponent[i]->isChecked(), i == 1 || i == 3) << i;
    }
    // The certificate's copies, not the mini certificate's whose setup was loaded last.
    EXPECT_EQ(form->txtCopies->text(), "2");
    EXPECT_TRUE(Option(form, "btnPrtPageNumber", 1)->isChecked());
    // Opening the window already rewrites the global setting from -1 to 1. The job value stored on
    // OK goes back to -1, as the preview test below shows.
    EXPECT_EQ(settings::numPrintPageNumber, 1);
    EXPECT_TRUE(Option(form, "btnTwoPhotosInline", 2)->isChecked());
    EXPECT_TRUE(Option(form, "btnStretchPhotos", 3)->isChecked());
    EXPECT_TRUE(Option(form, "btnPhotosPerLine", 0)->isChecked());
    EXPECT_TRUE(Option(form, "btnSuppressLogo", 0)->isChecked());
    EXPECT_FALSE(form->PrintOptionsChanged());

    // Changing only the stock paper is no change of the item; any other option is.
    Option(form, "btnSuppressLogo", 1)->click();
    EXPECT_FALSE(form->PrintOptionsChanged());
    Option(form, "btnMISum", 2)->click();
    EXPECT_TRUE(form->PrintOptionsChanged());
    // Back to the original choice, so that the changed number of copies alone has to account for
    // the next result.
    Option(form, "btnMISum", 0)->click();
    form->txtCopies->setText(QStringLiteral("3"));
    EXPECT_TRUE(form->PrintOptionsChanged());

    EXPECT_EQ(testsupport::CutOffTexts(form), QStringList{});
    // The picture is for looking at; no check depends on it.
    form->outerWindow()->grab().save(QStringLiteral("/tmp/frmPrint.png"));
    form->cmdCancel->click();
    EXPECT_EQ(appshell::TopForm(), menu);
    EXPECT_EQ(menu->cmdCertificate->text(), "&Print"); // Cancel leaves the menu as it was
}

TEST_F(PrintOptionsTest, ValidationKeepsTheWindowOpenUntilTheOptionsAreUsable)
{
    frmPrint* form = Open();
    ASSERT_NE(form, nullptr);
    int opened = 0;
    SetPreviewOpener([&opened] { ++opened; });
    form->chkPrintedComponent[1]->setChecked(false);
    form->chkPrintedComponent[3]->setChecked(false);
    // The answer is queued before the click, because the message comes up and must be answered
    // while the click is still being handled.
    ui->messages.pressEnter();
    form->cmdOk->click();
    EXPECT_EQ(shownKeys().last(), "Prt1");
    form->chkPrintedComponent[4]->setChecked(true);

    // Zero and an empty field lie below the allowed range, 32768 is one more than an int16_t can
    // hold, and 99999 lies well beyond it.
    for (const char* copies : {"0", "", "32768", "99999"}) {
        form->txtCopies->setText(QString::fromLatin1(copies));
        ui->messages.pressEnter();
        form->cmdOk->click();
        EXPECT_EQ(shownKeys().last(), "Cpy1") << copies;
        EXPECT_EQ(form->focusWidget(), form->txtCopies) << copies;
    }
    // The largest number of copies that is accepted, and the one found in the record at the end.
    form->txtCopies->setText(QStringLiteral("32767"));
    // Leaves the group with no option chosen at all, which is refused separately from a wrong
    // number of copies.
    form->btnSuppressLogo->clear();
    ui->messages.pressEnter();
    form->cmdOk->click();
    EXPECT_EQ(shownKeys().last(), "Sup1");
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(appshell::TopForm(), form);
    EXPECT_EQ(appraisaldb::curJewelry.arrPrintedComponents[4], 0); // nothing stored yet

    Option(form, "btnSuppressLogo", 1)->click();
    form->cmdOk->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(appraisaldb::curJewelry.numCopies, 32767);
}

TEST_F(PrintOptionsTest, PreviewStoresTheJobValuesAndTheWindowClosesWithCancel)
{
    frmPrint* form = Open();
    ASSERT_NE(form, nullptr);
    form->chkPrintedComponent[0]->setChecked(true);
    Option(form, "btnPrtGrandTotalOnly", 1)->click();
    Option(form, "btnMISingleline", 1)->click();
    Option(form, "btnPhotosAppdxNewPage", 1)->click();
    Option(form, "btnPhotosPerLine", 5)->click();
    Option(form, "btnSuppressLogo", 1)->click();
    bool previewed = false;
    // Checked inside the opener, because the values must already be stored when the preview starts
    // to render from them.
    SetPreviewOpener([&] {
        previewed = true;
        // Components are stored as -1 for chosen and 0 for not: 1 and 3 from SetUp and 0 ticked
        // above.
        EXPECT_EQ(appraisaldb::curJewelry.arrPrintedComponents, (std::array<int16_t, 5>{-1, -1, 0, -1, 0}));
        EXPECT_EQ(appraisaldb::curJewelry.numCopies, 2);
        EXPECT_EQ(appraisaldb::curJewelry.numJobPageNumber, -1);
        EXPECT_EQ(appraisaldb::curJewelry.numJobGrandTotalOnly, -1);
        EXPECT_EQ(appraisaldb::curJewelry.txtPrintDate,
                  appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today())));
        // Yes or no options are stored as -1, while photos per line and stock paper keep the
        // number of the chosen option.
        EXPECT_EQ(settings::numMISingleLine, -1);
        EXPECT_EQ(settings::numPhotosAppdxNewPage, -1);
        EXPECT_EQ(settings::numPhotosPerLine, 5);
        EXPECT_EQ(settings::numStockPaper, 1);
        appshell::numDialogOK = -1; // a completed print
    });
    form->cmdOk->click();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(appraisaldb::numDataChanged, -1); // one item whose printed components changed
    EXPECT_EQ(appshell::TopForm(), menu);
    // The flag set by the opener does not by itself complete the Print step: it is back at 0 and
    // the menu's button still reads Print.
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_EQ(menu->cmdCertificate->text(), "&Print");
    EXPECT_EQ(shownKeys(), QStringList{});
}

TEST_F(PrintOptionsTest, AfterThePrinterSetUpClosingAsksToKeepItAndNoOpensItAgain)
{
    frmPrint* form = Open();
    ASSERT_NE(form, nullptr);
    ui->dialogs.acceptPrinter();
    form->cmdPrinterSetup->click();
    EXPECT_TRUE(form->numPrinterSetupUsed);
    // No leads to a second printer set-up, which the queued cancel then closes. That makes two
    // dialogs and one message before the menu is back on top.
    ui->messages.answer(MsgResult::No);
    ui->dialogs.cancel();
    form->cmdCancel->click();
    EXPECT_EQ(ui->dialogs.count(), 2u);
    EXPECT_EQ(ui->messages.count(), 1u);
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("6"))));
    EXPECT_EQ(appshell::TopForm(), menu);

    // Yes keeps the printer as it is.
    form = Open();
    ui->dialogs.acceptPrinter();
    form->cmdPrinterSetup->click();
    ui->messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    // The two from before plus the one opened by the button just now; Yes did not bring up
    // another.
    EXPECT_EQ(ui->dialogs.count(), 3u);
}

// The preview window once it has rendered the job, looked at by look and left by it.
void WithPreview(std::function<void(frmPrtStatus*)> look)
{
    // This merely arranges the wait, so it has to come before the click on OK. Waiting until the
    // preview is no longer busy keeps look from acting on a half-rendered job.
    testsupport::WhenWindowReady<frmPrtStatus>([](frmPrtStatus* preview) { return !preview->Busy(); },
                                               std::move(look));
}

// A job printed from the preview completes the Print step: the menu shows the certificate number on its
// Print button, points at Finish, and asks before leaving. A preview alone leaves the step as it was.
TEST_F(PrintOptionsTest, APrintedJobCompletesThePrintStepAndAPreviewAloneDoesNot)
{
    // The ampersand is there for the button text: Qt takes a single one as the mark of a shortcut
    // key, so it must be doubled to be seen, as the expected text below shows.
    appraisaldb::curJewelry.txtCertNo = QStringLiteral("2026-0417 & 2");
    // The preview alone goes first, because a printed job changes the menu's button, pointer and
    // pending save, and the unchanged state could not be seen after that.
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "printed" : "previewed");
        frmPrint* form = Open();
        ASSERT_NE(form, nullptr);
        bool looked = false;
        WithPreview([&](frmPrtStatus* preview) {
            looked = true;
            if (print) {
                ui->messages.pressEnter(); // "Prn2"
                preview->cmdPrintHQ->click();
            }
            preview->cmdCancel->click();
        });
        form->cmdOk->click();
        EXPECT_TRUE(looked);
        EXPECT_EQ(appshell::TopForm(), menu);
        EXPECT_EQ(appshell::numDialogOK, print ? -1 : 0);
        EXPECT_EQ(menu->cmdCertificate->text(), print ? QStringLiteral("2026-0417 && 2") : QStringLiteral("&Print"));
        EXPECT_EQ(workflow::PointerAt(menu, workflow::frmMain::kPointer, workflow::frmMain::kFinishButton), print);
        EXPECT_EQ(workflow::numPendingSave, print ? -1 : 0);
    }
    // Two previews and one print leave just the printed pages on the recording printer, so
    // previewing sends nothing to it.
    EXPECT_EQ(recording.PageCount(), 2); // the limiting conditions and the certificate, printed once
    EXPECT_EQ(shownKeys(), QStringList{"Prn2"});
}

// The whole road: the options, the preview window rendering the job, Finish, and back to the menu.
TEST_F(PrintOptionsTest, ThePreviewOpensModallyShowsTheJobAndFinishReturnsToTheMenu)
{
    appraisaldb::curJewelry.numJobPageNumber = -1;
    AddDiamond(Stone(QStringLiteral("Diamond"), 1));
    frmPrint* form = Open();
    ASSERT_NE(form, nullptr);
    form->chkPrintedComponent[4]->setChecked(true);
    frmPrtStatus* preview = nullptr;
    QString status;
    // Looks at the window once it has rendered the job.
    std::function<void()> look = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<frmPrtStatus*>(window); candidate && candidate->isVisible()) {
                preview = candidate;
            }
        }
        ASSERT_NE(preview, nullptr);
        if (preview->Busy()) {
            QTimer::singleShot(0, look);
            return;
        }
        // Copied while the window is open, as the label may no longer exist when the click on OK
        // returns.
        status = preview->lblPages->text();
        EXPECT_EQ(preview->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(testsupport::CutOffTexts(preview), QStringList{});
        preview->grab().save(QStringLiteral("/tmp/frmPrtStatus-job.png"));
        preview->cmdZoomOut->click();
        preview->cmdZoomOut->click();
        preview->grab().save(QStringLiteral("/tmp/frmPrtStatus-job-50.png"));
        preview->cmdCancel->click();
    };
    QTimer::singleShot(0, look);
    form->cmdOk->click();
    // The pointer is compared with null and not followed, since the window has been closed by now.
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(status, "3"); // limiting conditions, certificate, one mini certificate
    EXPECT_EQ(appshell::TopForm(), menu);
    EXPECT_EQ(numPreviewPageCount, 3);
}

// The program's own printer, as a program just started on the machine finds it: a job goes out on the
// default printer's paper, or with no printer on the paper of the user's locale, in the preview, the
// quality print and the draft print alike, and the printer set-up would show that paper; no set-up opened.
TEST_F(PrintOptionsTest, AJobGoesOutOnThePaperOfThePrinterOrOfTheLocale)
{
    // The paper of the printed files is read with this tool, so without it there is nothing to
    // compare.
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // Takes the recording printer out of use, so that the program's own printer does the work, as
    // the assertion on its address confirms.
    UsePrinterObject(nullptr);
    SetPrinterCheck({}); // the real check
    QTemporaryDir folder;
    // Runs the same job for one machine after another, each with the paper it should produce. The
    // run number keeps the files of different machines apart.
    testsupport::OnEveryMachine([&](const testsupport::PaperCase& machine, int run) {
        const platform::printer::Printer& printer = PrinterObject();
        ASSERT_EQ(&printer, &platform::printer::Printer::Program());
        // The Qt printer the printer set-up opens on.
        EXPECT_TRUE(testsupport::SamePaper(printer.QtPrinter()->pageLayout().fullRectPoints().size(), machine.paper));

        const QString quality = folder.filePath(QStringLiteral("quality-%1.pdf").arg(run));
        const QString draft = folder.filePath(QStringLiteral("draft-%1.pdf").arg(run));
        frmPrint* form = Open();
        ASSERT_NE(form, nullptr);
        QSizeF previewed;
        WithPreview([&](frmPrtStatus* preview) {
            // Measured while the preview is open and compared after it has closed.
            previewed = testsupport::PaperPoints(PreviewPicture().Paper());
            // Each print asks for a file name and shows a message, so both answers are queued
            // before its button is clicked: first for the quality print, then for the draft.
            ui->dialogs.answerPath(quality);
            ui->messages.pressEnter(); // "Prn2"
            preview->cmdPrintHQ->click();
            ui->dialogs.answerPath(draft);
            ui->messages.pressEnter();
            preview->cmdPrintAll->click();
            preview->cmdCancel->click();
        });
        form->cmdOk->click();
        EXPECT_TRUE(testsupport::SamePaper(previewed, machine.paper));
        EXPECT_EQ(testsupport::PagesNotOn(quality, machine.paper), QStringList{});
        EXPECT_EQ(testsupport::PagesNotOn(draft, machine.paper), QStringList{});
    });
    // Looks back over all machines: the dialogs asked for must be those that name the output
    // files, so a printer set-up opened along the way would fail here.
    for (const auto& asked : ui->dialogs.asked()) {
        EXPECT_EQ(asked.kind, platform::ui::DialogKind::SaveFile);
    }
}

} // namespace
} // namespace printjobtest
