/*
 * Tests the layout editor from opening to Finish or Cancel. The form works on copies of the print
 * areas, indexed by tab, with a shared tick box, font button, position group and sample that
 * follow the current tab; hence the helpers show a tab before touching them. Finish validates, may
 * ask, and then stores the areas in settings::LayoutSets, the page options in settings::PageSetups
 * and the numbering in its globals, while Cancel leaves them alone. Index 3 is the certificate's
 * set and 4 the mini certificate's. Answers to message boxes and font dialogs are queued before
 * the click that needs them.
 */
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/CustomizationValues.h"
#include "customization/frmFonts.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Twips.h"
#include "settings/PrintSetup.h"
#include "settings/values/SettingsValues.h"
#include "tests/editors2/EditorsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace editorstest {
namespace {

using customization::frmFonts;
using platform::ui::MsgResult;
namespace Tab = customization::LayoutTab;

// The helpers are public because the validation table calls them through a LayoutEditorTest
// reference, and a test class derived from this one could not reach protected members that way.
class LayoutEditorTest : public EditorsTest {
public:
    frmFonts* openLayout() { return open<frmFonts>(QStringLiteral("frmFonts")); }
    void showTab(frmFonts* form, int tab) { form->cmdTab->setCurrentIndex(tab); }
    // One tick box serves all tabs and acts on the area of the current one, so the tab has to be
    // shown first.
    void setPrinted(frmFonts* form, int tab, bool printed)
    {
        showTab(form, tab);
        form->chkPrintThisArea->setChecked(printed);
    }
    // Queues the font answer before the click, since cmdFont takes it at once. Only the size
    // varies between callers; the face is Arial with the flags off and colour 0.
    void chooseSize(frmFonts* form, int tab, double size)
    {
        showTab(form, tab);
        fonts.answer({QStringLiteral("Arial"), size, false, false, false, 0});
        click(QStringLiteral("cmdFont"));
    }
    // A logo chosen through the image selection dialog.
    void chooseLogo(const QString& source)
    {
        iconDialogAction = [source] {
            appraisaldb::curPhoto.numPicture = 1;
            appraisaldb::curPhoto.txtPicture = source;
            appshell::CloseFormOK();
        };
        click(QStringLiteral("cmdPicture"));
        iconDialogAction = nullptr;
    }
    QString writePicture(const QString& name)
    {
        const QString path = home.filePath(name);
        QImage picture(80, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
};

TEST_F(LayoutEditorTest, LoadsTheCertificateLayoutAndCancelsWithoutAskingWhenNothingChanged)
{
    frmFonts* form = openLayout();
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Certificate Layout"));
    // isVisibleTo() tells whether the label would show along with the form, so the check holds
    // without the window being on screen.
    EXPECT_FALSE(form->lblMini_Maxi->isVisibleTo(form));
    EXPECT_EQ(form->txtLetterHead->text(), QStringLiteral("Gems Ltd"));
    EXPECT_EQ(form->txtAddress->text(), QStringLiteral("1 Main St"));
    EXPECT_EQ(form->txtCertPrefix->text(), settings::txtCertNoPrefix);
    EXPECT_EQ(form->txtCertNo->text(), QStringLiteral("1"));
    EXPECT_EQ(form->picBody[0]->text(), settings::lyoLabel.Value);
    // The option index is the stored value itself, with no mapping between them.
    EXPECT_EQ(form->btnUnderline->chosen(), settings::PageSetups[3].Line_Under_Header);
    EXPECT_EQ(form->CurrentTab(), Tab::Letterhead);
    EXPECT_TRUE(form->chkPrintThisArea->isChecked());
    EXPECT_EQ(form->picSample->PrintedText(), QStringLiteral("Gems Ltd"));
    // Loading fills the boxes, and that must not count as an edit; otherwise Cancel below would
    // ask.
    EXPECT_EQ(form->LayoutChanged(), 0);

    // Artwork: the picture button instead of the font button; no logo is printed.
    showTab(form, Tab::Artwork);
    EXPECT_TRUE(form->cmdPicture->isVisibleTo(form));
    EXPECT_FALSE(form->cmdFont->isVisibleTo(form));
    EXPECT_FALSE(form->chkPrintThisArea->isChecked());
    EXPECT_FALSE(form->fraAlignment->isEnabled());
    // Labels and data have no position.
    showTab(form, Tab::Labels);
    EXPECT_FALSE(form->fraAlignment->isVisibleTo(form));
    EXPECT_TRUE(form->cmdFont->isVisibleTo(form));

    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appshell::numDialogOK, 0);
}

TEST_F(LayoutEditorTest, ValidationShowsTheTabOfTheFirstProblem)
{
    struct Case {
        const char* what;
        std::function<void(LayoutEditorTest&, frmFonts*)> change;
        const char* key; // "" when Finish closes the form
        const char* extra;
        int tab;
        const char* focus; // what has the focus after the box, wherever it was as Finish was pressed
    };
    // Some rows leave another tab in front, so that the switch to the failing tab can be seen.
    // Unequal label and data sizes are one error, a shared size outside 4 to 12 another, so the
    // row with 14 uses equal sizes to get past the first check. Both 4 sits on the lower limit and
    // closes the form.
    const Case cases[] = {
        {"company cleared while not printed",
         [](LayoutEditorTest& t, frmFonts* f) {
             // The company is required even when its area is not printed; the focus is then
             // expected on the tick box instead of the text box.
             t.setPrinted(f, Tab::Letterhead, false);
             f->txtLetterHead->clear();
             t.showTab(f, Tab::Title);
         },
         "Cop1", "", Tab::Letterhead, "chkPrintThisArea"},
        {"address cleared", [](LayoutEditorTest&, frmFonts* f) { f->txtAddress->clear(); }, "Add1", "", Tab::Address,
         "txtAddress"},
        {"labels 10, data 11",
         [](LayoutEditorTest& t, frmFonts* f) {
             t.chooseSize(f, Tab::Labels, 10);
             t.chooseSize(f, Tab::Data, 11);
         },
         "Fnt2", "", Tab::Labels, "cmdFont"},
        {"both 14",
         [](LayoutEditorTest& t, frmFonts* f) {
             t.chooseSize(f, Tab::Labels, 14);
             t.chooseSize(f, Tab::Data, 14);
         },
         "Len1", "4 to 12", Tab::Labels, "cmdFont"},
        {"both 4",
         [](LayoutEditorTest& t, frmFonts* f) {
             t.chooseSize(f, Tab::Labels, 4);
             t.chooseSize(f, Tab::Data, 4);
         },
         "", "", Tab::Data, ""},
        {"artwork ticked without a picture",
         [](LayoutEditorTest& t, frmFonts* f) {
             // Ticked with no logo chosen, then left for the footer, so Finish has to come back to
             // Artwork.
             t.setPrinted(f, Tab::Artwork, true);
             t.showTab(f, Tab::Footer);
         },
         "Pic1", "", Tab::Artwork, "cmdPicture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row afresh: the settings are reloaded because a row may have stored its
        // sizes, and the stack is emptied before its forms are dropped. table.clear() keeps the
        // registrations, as frmMain and frmFonts are opened by name again below.
        settings::LoadPrintSetup();
        appshell::InitFormStack();
        table.clear();
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
        ui.messages.clear();
        appraisaldb::numDataChanged = 0;
        frmFonts* form = openLayout();
        c.change(*this, form);
        if (*c.key != 0)
            ui.messages.pressEnter();
        // click() does not move the focus, so it is put on the button here; the focus checked
        // below must then come from the validation.
        form->cmdOk->setFocus();
        click(QStringLiteral("cmdOk"));
        if (*c.key == 0) {
            EXPECT_EQ(ui.messages.count(), 0u);
            EXPECT_EQ(topName(), QStringLiteral("frmMain"));
            continue;
        }
        // Comparing the whole list also proves that one problem gives one box, with nothing
        // reported after the first.
        EXPECT_EQ(shownKeys(), QStringList{QString::fromLatin1(c.key)});
        EXPECT_TRUE(ui.messages.last().request.text.endsWith(QString::fromLatin1(c.extra)));
        EXPECT_EQ(topName(), QStringLiteral("frmFonts"));
        EXPECT_EQ(form->cmdTab->currentIndex(), c.tab);
        EXPECT_EQ(form->CurrentTab(), c.tab);
        ASSERT_NE(form->window()->focusWidget(), nullptr);
        EXPECT_EQ(form->window()->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(appraisaldb::numDataChanged, 0);
    }
}

TEST_F(LayoutEditorTest, LogoBesideThePrintedCompanyIsAskedAboutAndCopiedIntoBmps)
{
    const QString source = writePicture(QStringLiteral("shop logo.png"));
    frmFonts* form = openLayout();
    setPrinted(form, Tab::Artwork, true);
    chooseLogo(source);
    ASSERT_EQ(topName(), QStringLiteral("frmFonts"));
    EXPECT_EQ(form->lblIconFileName->text(), source);
    // The setting keeps the bare file name, while the label shows the full path.
    EXPECT_EQ(form->WorkingAreas()[Tab::Artwork].Value, QStringLiteral("shop logo.png"));
    EXPECT_TRUE(form->ImageMan1->isVisibleTo(form));
    EXPECT_FALSE(form->imgStretched->pixmap().isNull());
    // Right-aligned: the logo box ends a margin before the sample's right edge.
    form->btnAlign->option(1)->click();
    EXPECT_EQ(platform::ui::LeftOf(form->ImageMan1) + platform::ui::WidthOf(form->ImageMan1),
              platform::ui::LeftOf(form->picSample) + platform::ui::WidthOf(form->picSample) - 60);

    // Company and logo are both printed here, so Finish asks. No leaves the form open on Artwork,
    // and the next Finish asks again.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdOk"));
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("26"))));
    EXPECT_EQ(topName(), QStringLiteral("frmFonts"));
    EXPECT_EQ(form->cmdTab->currentIndex(), Tab::Artwork);

    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    const settings::PrintItem& logo = settings::LayoutSets[3][2];
    EXPECT_EQ(logo.Printme, -1);
    EXPECT_EQ(logo.Align, 1);
    EXPECT_EQ(logo.Value, QStringLiteral("shop logo.png"));
    // The copy is named after the set, 3logo.png, and not after the source. QImage is null for a
    // file it cannot read, so this also checks that the copy is a readable picture.
    EXPECT_FALSE(QImage(home.filePath(QStringLiteral("BMPS/3logo.png"))).isNull());
}

TEST_F(LayoutEditorTest, PrintedLogoWhoseFileCannotBeReadIsAskedAboutOnce)
{
    // Set straight in the settings before opening, because the logo is read while the form loads;
    // the answer is queued ahead of openLayout() for the same reason.
    settings::LayoutSets[3][2].Printme = -1;
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    QFile broken(home.filePath(QStringLiteral("BMPS/3logo.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ui.messages.answer(MsgResult::Yes);
    frmFonts* form = openLayout();
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("37"))));
    EXPECT_EQ(form->lblIconFileName->text(), home.filePath(QStringLiteral("BMPS/3logo.png")));
    EXPECT_EQ(form->WorkingAreas()[Tab::Artwork].Value, QStringLiteral("logo.png")); // the setting as it was
    EXPECT_TRUE(form->imgStretched->pixmap().isNull());
}

TEST_F(LayoutEditorTest, FinishStoresTheEditedAreasNumberAndPageOptions)
{
    frmFonts* form = openLayout();
    showTab(form, Tab::CertNo);
    // The placeholder is stored as typed and expanded for display: with 15 and no suffix the
    // sample shows the current year, a hyphen and 15.
    form->txtCertPrefix->setText(QStringLiteral("<<yyyy>>-"));
    form->txtCertNo->setText(QStringLiteral("15"));
    form->txtCertSuffix->clear();
    const QString expected = QString::number(QDate::currentDate().year()) + QStringLiteral("-15");
    EXPECT_EQ(form->picSample->PrintedText(), expected);

    showTab(form, Tab::Title);
    form->btnAlign->option(1)->click();
    // Right alignment ends the text 60 short of the edge: in a sample 3000 wide, text 1000 wide
    // starts at 3000 - 1000 - 60 = 1940.
    EXPECT_EQ(form->picSample->CurrentX(),
              platform::ui::WidthOf(form->picSample) - form->picSample->TextWidth(settings::lyoTitle.Value) - 60);
    // Size 16 with bold on and the other two flags off, then the colour; the sample must take them
    // over at once, before Finish.
    fonts.answer({QStringLiteral("Liberation Serif"), 16, true, false, false, 0x0000ff});
    click(QStringLiteral("cmdFont"));
    EXPECT_EQ(form->picSample->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(form->picSample->SampleColor(), 0x0000ff);

    // Underline, signature line and business position belong to the page setup and not to a print
    // area, so they are checked in PageSetups below.
    showTab(form, Tab::Address);
    form->btnUnderline->option(3)->click();
    showTab(form, Tab::Signature);
    form->btnSignatureLine->option(2)->click();
    form->btnBusinessPosition->option(1)->click();
    showTab(form, Tab::Footer);
    form->txtFooterLine1->setText(QStringLiteral("Thank you"));
    form->txtFooterLine2->setText(QStringLiteral("Page"));
    // A backslash separates the two footer lines in the sample text, and the key filters keep that
    // character out of both boxes.
    EXPECT_EQ(form->picSample->PrintedText(), QStringLiteral("Thank you\\Page"));

    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appshell::numDialogOK, -1);
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(customization::numNextCertNo, 15);
    EXPECT_EQ(settings::txtCertNoPrefix, QStringLiteral("<<yyyy>>-"));
    EXPECT_EQ(settings::txtCertNoSuffix, QString());
    // The current record gets the expanded number, while the settings keep the prefix and the
    // number apart.
    EXPECT_EQ(appraisaldb::curJewelry.txtCertNo, expected);
    EXPECT_EQ(settings::txtFooterLeft, QStringLiteral("Thank you"));
    EXPECT_EQ(settings::txtFooterRight, QStringLiteral("Page"));
    const settings::PrintItem& title = settings::LayoutSets[3][3];
    EXPECT_EQ(title.Align, 1);
    EXPECT_EQ(title.FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(title.FontSize, 16.0f);
    EXPECT_EQ(title.FontBold, -1);
    EXPECT_EQ(settings::PageSetups[3].Line_Under_Header, 3);
    EXPECT_EQ(settings::PageSetups[3].Signature_Line, 2);
    EXPECT_EQ(settings::PageSetups[3].Business_Position, 1);
    EXPECT_EQ(settings::LayoutSets[4][3].Align, 1) << "the mini certificate keeps its own layout";
    EXPECT_NE(settings::PageSetups[4].Line_Under_Header, 3);
}

TEST_F(LayoutEditorTest, OnlyTheStartingNumberChangedIsAChange)
{
    frmFonts* form = openLayout();
    // The starting number is not stored in a print area, yet going from 1 to 2 must be enough to
    // mark a change.
    form->txtCertNo->setText(QStringLiteral("2"));
    EXPECT_EQ(form->LayoutChanged(), -1);
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(customization::numNextCertNo, 2);
}

TEST_F(LayoutEditorTest, CancelAfterAChangeAsksAndNoKeepsTheForm)
{
    frmFonts* form = openLayout();
    form->txtLetterHead->setText(QStringLiteral("Other Gems"));
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdCancel"));
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("17"))));
    EXPECT_EQ(topName(), QStringLiteral("frmFonts"));
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    // The text was edited in the form alone; the stored letterhead still has the ini file's
    // company.
    EXPECT_EQ(settings::LayoutSets[3][0].Value, QStringLiteral("Gems Ltd"));
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

TEST_F(LayoutEditorTest, KeyFiltersRefuseBackslashesAndLettersInTheNumber)
{
    openLayout();
    for (const char* box : {"txtCertPrefix", "txtCertSuffix", "txtFooterLine1", "txtFooterLine2"}) {
        // The text is typed as key events, because setText() would go past the key filter. The box
        // is emptied first, so the result holds just the typed characters.
        control<QLineEdit>(QString::fromLatin1(box))->clear();
        typeKeys(QString::fromLatin1(box), QStringLiteral("a\\b"));
        EXPECT_EQ(control<QLineEdit>(QString::fromLatin1(box))->text(), QStringLiteral("ab")) << box;
    }
    control<QLineEdit>(QStringLiteral("txtCertNo"))->clear();
    // The letter and the point are dropped and the digits kept: 1x2.3 gives 123.
    typeKeys(QStringLiteral("txtCertNo"), QStringLiteral("1x2.3"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtCertNo"))->text(), QStringLiteral("123"));
}

TEST_F(LayoutEditorTest, CancelledFontDialogLeavesTheArea)
{
    frmFonts* form = openLayout();
    showTab(form, Tab::Title);
    const settings::PrintItem before = form->WorkingAreas()[Tab::Title];
    fonts.cancel();
    click(QStringLiteral("cmdFont"));
    EXPECT_EQ(customization::PrintAreaChanged(before, form->WorkingAreas()[Tab::Title]), 0);
    EXPECT_EQ(form->LayoutChanged(), 0);
}

TEST_F(LayoutEditorTest, FontOkOkWithAFontThatIsNotInstalledChangesNothing)
{
    frmFonts* form = openLayout();
    showTab(form, Tab::Title);
    const settings::PrintItem before = form->WorkingAreas()[Tab::Title];
    // The test rests on this stored face. The face the sample is really drawn with comes from
    // QFontInfo and may be a substitute when Times New Roman is not installed.
    ASSERT_EQ(before.FontName, QStringLiteral("Times New Roman"));
    const QString drawnWith = QFontInfo(form->picSample->font()).family();

    // Qt's own font and colour dialogs, each answered OK as it comes up.
    platform::ui::FontDialogService* scripted = platform::ui::SetFontDialogService(nullptr);
    QString startedOn;
    int accepted = 0;
    QTimer poll;
    poll.setInterval(5);
    // cmdFont blocks in the dialogs' own event loop, so the timer answers from inside it. A tick
    // that finds no visible dialog with an OK button does nothing and leaves it to the next one.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* buttons = dialog && dialog->isVisible() ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        if (!buttons || !buttons->button(QDialogButtonBox::Ok)) {
            return;
        }
        if (auto* fontDialog = qobject_cast<QFontDialog*>(dialog)) {
            startedOn = fontDialog->currentFont().family();
        }
        ++accepted;
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();
    click(QStringLiteral("cmdFont"));
    poll.stop();
    // Puts back the scripted service that the earlier call returned, before the checks.
    platform::ui::SetFontDialogService(scripted);

    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(startedOn, drawnWith) << "the dialog starts on the face the sample is drawn with";
    // Accepting the substitute unchanged must not write its name over the stored face.
    EXPECT_EQ(customization::PrintAreaChanged(before, form->WorkingAreas()[Tab::Title]), 0);
    EXPECT_EQ(form->LayoutChanged(), 0);
    EXPECT_EQ(QFontInfo(form->picSample->font()).family(), drawnWith);
}

TEST_F(LayoutEditorTest, PrintThisAreaStandsInOnePlaceOnEveryTab)
{
    frmFonts* form = openLayout();
    const QRect atLoad = form->chkPrintThisArea->geometry();
    grab(QStringLiteral("editors2-frmFonts-shown.png")); // shown: the tab control lays its pages out
    // Counts down because the form opens on tab 0: the first step is then a real tab change.
    for (int tab = customization::kLayoutTabCount - 1; tab >= 0; --tab) {
        showTab(form, tab);
        EXPECT_EQ(form->chkPrintThisArea->geometry(), atLoad) << tab;
        // Clear of the page's own controls.
        const QRect box(form->chkPrintThisArea->mapTo(form, QPoint(0, 0)), atLoad.size());
        for (const QWidget* control : form->fraTab[tab]->findChildren<QWidget*>()) {
            // isVisible() needs the shown window that grab() left behind; without it this loop
            // would skip all controls.
            if (control->isVisible()) {
                const QRect place(control->mapTo(form, QPoint(0, 0)), control->size());
                EXPECT_FALSE(box.intersects(place)) << tab << " " << control->objectName().toStdString();
            }
        }
    }
}

// Alt and a tab's letter, typed in a box of another tab, show that tab (of two with one letter, one of them)
// with the focus on a control the user sees: the first of the shown tab.
TEST_F(LayoutEditorTest, ATabShownByItsLetterTakesTheFocusOntoItsPage)
{
    frmFonts* form = openLayout();
    QApplication::processEvents();
    for (int tab = 0; tab < customization::kLayoutTabCount; ++tab) {
        if (tab == Tab::Address)
            continue;
        // mnemonic() reads the letter marked by an ampersand in the tab text and returns it with
        // Alt, so no letters are listed here.
        const QKeySequence letter = QKeySequence::mnemonic(form->cmdTab->tabText(tab));
        SCOPED_TRACE(form->cmdTab->tabText(tab).toStdString());
        showTab(form, Tab::Address);
        form->txtAddress->setFocus();
        QApplication::processEvents();
        // key() strips Alt from the sequence, and the event carries it as a modifier instead. The
        // event goes to the focused widget, where a typed key would arrive.
        const Qt::Key key = letter[0].key();
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, QString(QChar(key)).toLower());
        QApplication::sendEvent(form->window()->focusWidget(), &press);
        QApplication::processEvents();
        // Two tabs may share a letter, so the test asks for a tab with this letter and not for one
        // index.
        EXPECT_NE(form->cmdTab->currentIndex(), Tab::Address);
        EXPECT_EQ(QKeySequence::mnemonic(form->cmdTab->tabText(form->cmdTab->currentIndex())), letter);
        QWidget* focused = form->window()->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
        EXPECT_TRUE(form->cmdTab->isAncestorOf(focused)) << focused->objectName().toStdString();
    }
    showTab(form, Tab::Address);
    form->txtAddress->setFocus();
    QKeyEvent title(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier, QStringLiteral("t"));
    QApplication::sendEvent(form->txtAddress, &title);
    EXPECT_EQ(form->window()->focusWidget(), form->chkPrintThisArea); // the Title tab's one control
}

// An arrow from "Print this area" goes where Tab goes: into the Position group at its chosen option, also
// when the choice came with the tab shown and another option had the focus last, so Space there keeps
// the choice and chooses no other unasked.
TEST_F(LayoutEditorTest, AnArrowFromPrintThisAreaEntersThePositionAtItsChosenOption)
{
    frmFonts* form = openLayout();
    form->activateWindow();
    showTab(form, Tab::Title); // "Print this area" is the page's one control: the Position comes next
    QApplication::processEvents();
    // A real mouse click gives the option the focus as well as the choice. After the two clicks
    // the title has option 1 and the address option 0, and option 0 had the focus last.
    QTest::mouseClick(form->btnAlign->option(1), Qt::LeftButton); // the title "Right"
    showTab(form, Tab::Address);
    QTest::mouseClick(form->btnAlign->option(0), Qt::LeftButton); // the address "Left"
    for (const Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down}) {
        SCOPED_TRACE(arrow == Qt::Key_Right ? "Right" : "Down");
        // Showing the title tab brings option 1 back by code, without a click on it; the arrow
        // must still find it.
        showTab(form, Tab::Title);
        ASSERT_EQ(form->btnAlign->chosen(), 1);
        form->chkPrintThisArea->setFocus();
        QApplication::processEvents();
        QTest::keyClick(form->window()->focusWidget(), arrow);
        EXPECT_EQ(form->window()->focusWidget(), form->btnAlign->option(1))
            << form->window()->focusWidget()->objectName().toStdString();
        // Space chooses the focused option: had the arrow landed on option 0, the choice would now
        // be 0.
        QTest::keyClick(form->window()->focusWidget(), Qt::Key_Space);
        EXPECT_EQ(form->btnAlign->chosen(), 1);
    }
}

TEST_F(LayoutEditorTest, MiniCertificateEditsItsOwnSetButSharesPrefixAndFooter)
{
    customization::numSetupKind = 4;
    frmFonts* form = openLayout();
    EXPECT_TRUE(form->lblMini_Maxi->isVisibleTo(form));
    EXPECT_EQ(form->WorkingAreas()[Tab::Letterhead].FontSize, settings::LayoutSets[4][0].FontSize);
    const settings::PrintItem certificateTitle = settings::LayoutSets[3][3];
    showTab(form, Tab::Title);
    form->btnAlign->option(0)->click();
    showTab(form, Tab::CertNo);
    // The prefix lives in one global, so an edit made for the mini certificate applies to the
    // certificate too.
    form->txtCertPrefix->setText(QStringLiteral("M-"));
    showTab(form, Tab::Address);
    form->btnUnderline->option(4)->click();
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(settings::LayoutSets[4][3].Align, 0);
    EXPECT_EQ(customization::PrintAreaChanged(settings::LayoutSets[3][3], certificateTitle), 0);
    EXPECT_EQ(settings::PageSetups[4].Line_Under_Header, 4);
    EXPECT_EQ(settings::txtCertNoPrefix, QStringLiteral("M-"));
}

// Opened and left with Finish, the editor changes no setting the user did not touch: not the logo's
// file name whether the logo is printed or not, nor whether its file is there, can be read or is missing,
// nor any other area's, whether the tabs were only looked through or another setting was edited. A
// printed logo whose file cannot be had is named in the editor (its path in the question).
TEST_F(LayoutEditorTest, FinishChangesNoSettingTheUserDidNotTouch)
{
    enum class File { Picture, Broken, Missing };
    enum class Leave { AtOnce, AfterEveryTab, AfterTheAddress };
    const QString logoFile = home.filePath(QStringLiteral("BMPS/3logo.png"));
    int cases = 0;
    int named = 0;
    // Any value but 0 counts as printed. The form itself writes -1 for a ticked area, so 1 checks
    // that an untouched area is left as it was.
    for (const int16_t printme : {int16_t{0}, int16_t{-1}, int16_t{1}}) {
        for (const File file : {File::Picture, File::Broken, File::Missing}) {
            for (const Leave leave : {Leave::AtOnce, Leave::AfterEveryTab, Leave::AfterTheAddress}) {
                SCOPED_TRACE(QStringLiteral("printed %1, file %2, leave %3")
                                 .arg(printme)
                                 .arg(static_cast<int>(file))
                                 .arg(static_cast<int>(leave))
                                 .toStdString());
                settings::LayoutSets[3][2].Printme = printme;
                settings::LayoutSets[3][2].Value = QStringLiteral("logo.png");
                settings::LayoutSets[3][7].Printme = 1; // a printed area as another tool may store it
                // The Missing case needs the file gone, and QFile::copy refuses to overwrite an
                // existing one.
                QFile::remove(logoFile);
                QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
                if (file == File::Picture) {
                    ASSERT_TRUE(QFile::copy(writePicture(QStringLiteral("shipped.png")), logoFile));
                } else if (file == File::Broken) {
                    // Leaving this block closes the file, so its text is on disk before the form
                    // opens.
                    QFile broken(logoFile);
                    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
                    broken.write("not a picture");
                }
                const settings::LayoutElements before = settings::LayoutSets[3];
                const bool asked = printme != 0 && file != File::Picture;
                ui.messages.clear();
                if (asked) {
                    ui.messages.answer(MsgResult::Yes); // go on without the picture
                }
                appraisaldb::numDataChanged = 0;
                frmFonts* form = openLayout();
                ASSERT_NE(form, nullptr);
                if (asked) {
                    ASSERT_EQ(ui.messages.count(), 1u);
                    EXPECT_TRUE(ui.messages.last().request.text.contains(logoFile));
                    ++named;
                }
                if (leave == Leave::AfterEveryTab) {
                    for (int tab = 0; tab < customization::kLayoutTabCount; ++tab) {
                        showTab(form, tab);
                    }
                }
                if (leave == Leave::AfterTheAddress) {
                    form->txtAddress->setText(QStringLiteral("2 High St"));
                }
                if (printme != 0) {
                    ui.messages.answer(MsgResult::Yes); // the logo beside the letterhead
                }
                click(QStringLiteral("cmdOk"));
                ASSERT_EQ(topName(), QStringLiteral("frmMain"));
                // The flag has to be set exactly when the address was edited; looking through the
                // tabs is not an edit.
                EXPECT_EQ(appraisaldb::numDataChanged != 0, leave == Leave::AfterTheAddress);
                for (std::size_t element = 0; element < before.size(); ++element) {
                    const settings::PrintItem& stored = settings::LayoutSets[3][element];
                    settings::PrintItem expected = before[element];
                    if (element == Tab::Address && leave == Leave::AfterTheAddress) {
                        expected.Value = QStringLiteral("2 High St");
                    }
                    // The certificate number and the footer are stored from their parts.
                    if (element == Tab::CertNo || element == Tab::Footer) {
                        expected.Value = stored.Value;
                    }
                    EXPECT_EQ(customization::PrintAreaChanged(stored, expected), 0)
                        << "element " << element << ": \"" << stored.Value.toStdString() << "\" " << stored.Printme;
                }
                // Undoes the address edit for the next round.
                settings::LayoutSets[3] = before;
                ++cases;
            }
        }
    }
    // Three print flags, three file states and three ways to leave make 27 rounds; two printed
    // flags with two unusable files, each left three ways, make 12 questions. The counts prove
    // that no round was skipped.
    EXPECT_EQ(cases, 27);
    EXPECT_EQ(named, 2 * 2 * 3);
}

// Produces pictures to be judged by eye; no appearance is asserted.
TEST_F(LayoutEditorTest, LooksRightOnScreen)
{
    const QString source = writePicture(QStringLiteral("logo.png"));
    frmFonts* form = openLayout();
    grab(QStringLiteral("editors2-frmFonts-letterhead.png"));
    showTab(form, Tab::CertNo);
    grab(QStringLiteral("editors2-frmFonts-certno.png"));
    showTab(form, Tab::Signature);
    grab(QStringLiteral("editors2-frmFonts-signature.png"));
    showTab(form, Tab::Address);
    grab(QStringLiteral("editors2-frmFonts-address.png"));
    showTab(form, Tab::Labels);
    grab(QStringLiteral("editors2-frmFonts-labels.png"));
    setPrinted(form, Tab::Artwork, true);
    chooseLogo(source);
    form->btnAlign->option(2)->click();
    grab(QStringLiteral("editors2-frmFonts-artwork.png"));
    // The kind changes while the certificate form is still open and matters at the next opening.
    // The artwork edits make Cancel ask, and Yes discards them.
    customization::numSetupKind = 4;
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    form = openLayout();
    showTab(form, Tab::Footer);
    grab(QStringLiteral("editors2-frmFonts-mini.png"));
}

} // namespace
} // namespace editorstest
