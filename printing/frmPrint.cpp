/*
 * Shows the print options for the current item, checks them and passes them on to the preview.
 * Load fills the controls from curJewelry and the settings, and each click on an option group
 * writes the button's index into a form field. The Preview button validates, compares the choices
 * with the stored ones, stores them and opens the preview, in that order, because storing
 * overwrites what the comparison reads. Yes/No choices are 0 and 1 while the form is open but are
 * stored as 0 and -1. The form closes as OK only when the job was printed.
 */
#include "printing/frmPrint.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "printing/PrintJob.h"
#include "printing/PrinterChoice.h"
#include "printing/frmPrtStatus.h"
#include "settings/values/SettingsValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <limits>

namespace printing {

namespace {

using appraisaldb::curJewelry;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;
using platform::ui::OptionGroup;

// Built on first use, so it can be set from other start-up code whatever the order of
// initialisation. While it is empty, cmdOk_Click opens the preview through ShowPrintPreview.
PreviewOpener& Opener()
{
    static PreviewOpener opener;
    return opener;
}

// The label belongs to its parent, which deletes it.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    return platform::ui::Named(new QLabel(text, parent), name);
}

// The certificate's own page setup: the copies it proposes whatever kind was loaded last.
const settings::PageSetup& CertificateSetup()
{
    return settings::PageSetups[settings::kCertificateKind];
}

// A stored flag (-1 True) chooses the index 1: the value in memory becomes positive.
int16_t MadePositive(int16_t& value)
{
    // Changes the setting itself, not only the result: -1 becomes 1, while 0 and 1 stay.
    // PrintOptionsChanged relies on this when it compares the settings with button indexes.
    if (value < 0) {
        value = static_cast<int16_t>(-value);
    }
    return value;
}

// Also writes to the setting. For numTwoPhotosInline -1 becomes 2, the button "Always"; 0, 1 and 2
// stay as they are.
int16_t OrWhenNegative(int16_t& value, int16_t replacement)
{
    if (value < 0) {
        value = replacement;
    }
    return value;
}

} // namespace

// Hands back the opener that was set before, so a caller can put it back later.
PreviewOpener SetPreviewOpener(PreviewOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

// Builds and connects the controls but gives them no values; those come with LoadPrintOptions. The
// widgets are owned by the form through their Qt parents, so nothing here is deleted by hand.
frmPrint::frmPrint() : Form(QStringLiteral("frmPrint"))
{
    setCaption(QStringLiteral("VELOR - Print Options"));
    setControlBox(false); // left through Cancel or the preview, so the form stack closes it
    setMinButton(false);
    setMaxButton(false);

    auto* root = new QVBoxLayout(this);
    lblRequirements =
        MakeLabel(this, QStringLiteral("lblRequirements"), QStringLiteral("Specify current print requirements:"));
    QFont heading = lblRequirements->font();
    heading.setBold(true);
    lblRequirements->setFont(heading);
    root->addWidget(lblRequirements);

    auto* certRow = new QHBoxLayout;
    lblCertNo = MakeLabel(this, QStringLiteral("lblCertNo"), QStringLiteral("Certificate Number"));
    pnlCertNo = MakeLabel(this, QStringLiteral("pnlCertNo"), QString());
    pnlCertNo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlCertNo->setMinimumWidth(220);
    pnlCertNo->setProperty("elidesText", true);
    certRow->addWidget(lblCertNo);
    certRow->addWidget(pnlCertNo, 1);
    root->addLayout(certRow);

    fraComponents = new QGroupBox(QStringLiteral("Selected Components:"), this);
    fraComponents->setObjectName(QStringLiteral("fraComponents"));
    auto* components = new QGridLayout(fraComponents);
    static const std::array<const char*, 5> componentCaptions = {"Cover Letter", "Limiting Conditions", "Appendix",
                                                                 "Certificate", "Mini Certificate"};
    // The index of a box is also its index in curJewelry.arrPrintedComponents. Reordering the
    // captions would change what the stored flags stand for.
    for (int i = 0; i < 5; ++i) {
        auto* box = chkPrintedComponent.add(
            i, new QCheckBox(QString::fromLatin1(componentCaptions[static_cast<std::size_t>(i)]), fraComponents));
        components->addWidget(box, i, 0);
    }
    // Sits in row 4, beside the Mini Certificate box that it explains.
    lblMiniNote = MakeLabel(fraComponents, QStringLiteral("lblMiniNote"),
                            QStringLiteral("Will print for all (and only) single diamonds/gemstones"));
    components->addWidget(lblMiniNote, 4, 1);
    components->setColumnStretch(1, 1);
    root->addWidget(fraComponents);

    auto* options = new QGridLayout;
    root->addLayout(options);
    int row = 0;
    lblCopies = MakeLabel(this, QStringLiteral("lblCopies"), QStringLiteral("Number of copies:"));
    txtCopies = new QLineEdit(this);
    txtCopies->setObjectName(QStringLiteral("txtCopies"));
    txtCopies->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtCopies->setFixedWidth(60);
    // Five characters still allow 99999, more than a 16-bit number holds, so ValidatePrintOptions
    // checks the range again.
    platform::ui::SetMaxLength(txtCopies, 5);
    platform::ui::SetSelectAllOnFocus(txtCopies);
    // A key that IsNumericKey refuses is replaced by 0 instead of being passed on.
    platform::ui::OnKeyPress(txtCopies, [this](int keyAscii) {
        return appshell::IsNumericKey(txtCopies->text(), static_cast<int16_t>(keyAscii), false) ? keyAscii : 0;
    });
    options->addWidget(lblCopies, row, 0);
    options->addWidget(txtCopies, row, 1, Qt::AlignLeft);
    ++row;

    // One row of options: its caption on the left, the buttons side by side; each click remembers its index.
    const auto addGroup = [&](const char* name, const char* caption, std::initializer_list<const char*> captions,
                              int16_t* field) {
        // The position of a caption in the list is the value that gets recorded, so captions may
        // not be reordered freely. The field is passed as a pointer to a member of the form.
        auto* group = new OptionGroup(QString::fromLatin1(name), OptionGroup::ClickOnChosen::Raise, this);
        // The label takes the group's name with its first three letters exchanged: btnMISum gives
        // lblMISum.
        auto* label =
            MakeLabel(this, QStringLiteral("lbl") + QString::fromLatin1(name).mid(3), QString::fromLatin1(caption));
        auto* buttons = new QHBoxLayout;
        int16_t index = 0;
        for (const char* text : captions) {
            auto* option = new QRadioButton(QString::fromLatin1(text), this);
            group->add(option, index++);
            buttons->addWidget(option);
        }
        buttons->addStretch(1);
        // The pointer is captured by value because the click comes long after this call has
        // returned; it stays good as long as the form, which is also the connection's context.
        connect(group, &OptionGroup::Click, this, [field](int16_t clicked) { *field = clicked; });
        options->addWidget(label, row, 0);
        options->addLayout(buttons, row, 1);
        ++row;
        return group;
    };
    btnPrtPageNumber = addGroup("btnPrtPageNumber", "Print Page Numbers:", {"No", "Yes"}, &numPrtPageNumber);
    btnPrtGrandTotalOnly =
        addGroup("btnPrtGrandTotalOnly", "Print Grand Total Value only:", {"No", "Yes"}, &numPrtGrandTotalOnly);
    // The order differs from the Yes/No groups: 0 is Yes, 1 is Only and 2 is No. Code that tests
    // this value as a flag would read it the wrong way round.
    btnMISum = addGroup("btnMISum", "Print Multi-Item Summary:", {"Yes", "Only", "No"}, &numMISum);
    btnMISingleline =
        addGroup("btnMISingleline", "Print Multi-Item Summary one-liners:", {"No", "Yes"}, &numMISingleline);
    btnTwoPhotosInline =
        addGroup("btnTwoPhotosInline", "Print two photos inline:", {"Never", "Only when two or less", "Always"},
                 &numTwoPhotosInline);
    btnPhotosAppdxNewPage =
        addGroup("btnPhotosAppdxNewPage", "Start photos appendix on new page:", {"No", "Yes"}, &numPhotosAppdxNewPage);
    btnStretchPhotos =
        addGroup("btnStretchPhotos", "Stretch photos:", {"No", "Horizontal", "Horizontal and Vertical", "Proportional"},
                 &numStretchPhotos);
    lblStretchNote = MakeLabel(this, QStringLiteral("lblStretchNote"),
                               QStringLiteral("Non-Proportional stretching is not recommended for photos of non "
                                              "similar size as distortion can occure."));
    options->addWidget(lblStretchNote, row++, 1);
    // Indexes 1 to 4 are the number of photos itself; 0 stands for best fit and 5 for fixed fit.
    btnPhotosPerLine = addGroup("btnPhotosPerLine",
                                "Number of photos-per-line on appendix:", {"Best fit", "1", "2", "3", "4", "Fixed fit"},
                                &numPhotosPerLine);
    btnSuppressLogo = addGroup("btnSuppressLogo", "Using stock paper:", {"No", "Yes"}, &numSuppressLogo);
    lblStockNote = MakeLabel(this, QStringLiteral("lblStockNote"), QStringLiteral("Enable/Suppress Logo printing"));
    options->addWidget(lblStockNote, row++, 1);
    options->setColumnStretch(1, 1);

    auto* buttons = new QGridLayout;
    cmdPrinterSetup = new QPushButton(QStringLiteral("Printer Setup..."), this);
    cmdPrinterSetup->setObjectName(QStringLiteral("cmdPrinterSetup"));
    lblEmailNote = MakeLabel(
        this, QStringLiteral("lblEmailNote"),
        QStringLiteral("To email a certificate, print to a PDF file, save then attach the file to your email message"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Preview>>"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    buttons->addWidget(cmdPrinterSetup, 0, 0, Qt::AlignLeft);
    buttons->addWidget(cmdCancel, 0, 2);
    buttons->addWidget(cmdOk, 0, 3);
    buttons->addWidget(lblEmailNote, 1, 0, 1, 4);
    // The empty middle column takes the spare width and keeps Cancel and Preview at the right
    // edge.
    buttons->setColumnStretch(1, 1);
    root->addLayout(buttons);

    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);
    connect(cmdOk, &QPushButton::clicked, this, &frmPrint::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);
    connect(cmdPrinterSetup, &QPushButton::clicked, this, &frmPrint::cmdPrinterSetup_Click);
}

void frmPrint::Load()
{
    LoadPrintOptions();
}

// Starts each showing from the stored state. The negative settings are first turned into button
// indexes in memory, then each group is set to its index. The copies come from the certificate's
// page setup, not from curJewelry.numCopies.
void frmPrint::LoadPrintOptions()
{
    numPrinterSetupUsed = false;
    pnlCertNo->setText(curJewelry.txtCertNo);
    chkPrintedComponent.forEach([](int index, QCheckBox* box) {
        platform::ui::SetCheckValue(box, curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)] != 0 ? 1 : 0);
    });
    txtCopies->setText(QString::number(CertificateSetup().Num_Copies));

    // Choosing a button records its index; a value no button stands for chooses the first.
    const auto choose = [](OptionGroup* group, int16_t& field, int16_t value) {
        // With buttons 0 to 5, a stored 7 selects button 0. The setting keeps its 7, so
        // PrintOptionsChanged then reports a change although the user touched nothing.
        const int16_t index = group->contains(value) ? value : static_cast<int16_t>(0);
        group->clear();
        group->choose(index);
        // Set directly as well, so the field is right whether or not choosing the button raises a
        // click.
        field = index;
    };
    choose(btnPrtGrandTotalOnly, numPrtGrandTotalOnly, MadePositive(settings::numPrintGrandTotalOnly));
    choose(btnPrtPageNumber, numPrtPageNumber, MadePositive(settings::numPrintPageNumber));
    choose(btnMISum, numMISum, MadePositive(settings::numMultiItemSummary));
    choose(btnMISingleline, numMISingleline, MadePositive(settings::numMISingleLine));
    choose(btnPhotosAppdxNewPage, numPhotosAppdxNewPage, MadePositive(settings::numPhotosAppdxNewPage));
    choose(btnTwoPhotosInline, numTwoPhotosInline, OrWhenNegative(settings::numTwoPhotosInline, 2));
    choose(btnStretchPhotos, numStretchPhotos, OrWhenNegative(settings::numStretchPhotos, 0));
    choose(btnPhotosPerLine, numPhotosPerLine, OrWhenNegative(settings::numPhotosPerLine, 0));
    // Starts at No each time; the stored numStockPaper is not consulted.
    choose(btnSuppressLogo, numSuppressLogo, 0);
}

// Rounds halves to the even number: 2.5 gives 2 and 3.5 gives 4. The value is clamped before the
// cast because converting a double beyond the 32-bit range is undefined. Both limits lie outside
// what ValidatePrintOptions accepts, so clamping cannot turn a refused number into an accepted
// one.
int32_t frmPrint::CopiesTyped() const
{
    const double value =
        platform::basic::RoundHalfEven(platform::basic::Val(platform::ui::TrimBlanks(txtCopies->text())));
    return static_cast<int32_t>(std::clamp(value, -1.0, 1e6));
}

// Must run after LoadPrintOptions and before StorePrintOptions. Loading has turned a stored -1
// into 1, which equals the index of Yes; storing writes -1 again, and the same choice would then
// look changed. The stock paper choice is not compared, so changing it alone does not count.
bool frmPrint::PrintOptionsChanged() const
{
    bool changed = false;
    chkPrintedComponent.forEach([&changed](int index, QCheckBox* box) {
        const bool flag = curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)] != 0;
        changed = changed || (platform::ui::CheckValue(box) == 1) != flag;
    });
    return changed || CopiesTyped() != CertificateSetup().Num_Copies ||
           numPrtGrandTotalOnly != settings::numPrintGrandTotalOnly ||
           numPrtPageNumber != settings::numPrintPageNumber || numMISum != settings::numMultiItemSummary ||
           numMISingleline != settings::numMISingleLine || numTwoPhotosInline != settings::numTwoPhotosInline ||
           numPhotosAppdxNewPage != settings::numPhotosAppdxNewPage || numPhotosPerLine != settings::numPhotosPerLine ||
           numStretchPhotos != settings::numStretchPhotos;
}

// Stops at the first failed check, so the user sees one warning at a time. It changes no stored
// value, and the form stays open for a correction.
bool frmPrint::ValidatePrintOptions()
{
    int ticked = 0;
    chkPrintedComponent.forEach([&ticked](int, QCheckBox* box) { ticked += platform::ui::CheckValue(box) == 1; });
    if (ticked == 0) {
        appshell::ShowWarning(QStringLiteral("Prt1"), QString());
        return false;
    }
    const int32_t copies = CopiesTyped();
    // The copies are a 16-bit number on the printer and in the job.
    if (copies < 1 || copies > std::numeric_limits<int16_t>::max()) {
        appshell::ShowWarning(QStringLiteral("Cpy1"), QString());
        txtCopies->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A negative value means that no button of the group is chosen.
    if (btnSuppressLogo->chosen() < 0) {
        appshell::ShowWarning(QStringLiteral("Sup1"), QString());
        return false;
    }
    return true;
}

// Expects options that have passed ValidatePrintOptions. The components, copies, page numbers and
// grand total choice go into curJewelry for this job; the remaining choices go into the settings
// and are proposed again next time, except for stock paper.
void frmPrint::StorePrintOptions()
{
    chkPrintedComponent.forEach([](int index, QCheckBox* box) {
        curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)] =
            platform::ui::CheckValue(box) == 1 ? kFlagTrue : kFlagFalse;
    });
    curJewelry.numCopies = static_cast<int16_t>(CopiesTyped());
    // Negating turns the index into the stored flag: 1 becomes -1 and 0 stays 0.
    // PrintValuationTotals and PrintGrandTotal read the grand total flag when they choose their
    // lines.
    curJewelry.numJobPageNumber = static_cast<int16_t>(-numPrtPageNumber);
    curJewelry.numJobGrandTotalOnly = static_cast<int16_t>(-numPrtGrandTotalOnly);
    // Kept as an index without negation, because it has three choices and is no flag. The photo
    // settings with more than two choices are stored the same way.
    settings::numMultiItemSummary = numMISum;
    settings::numMISingleLine = static_cast<int16_t>(-numMISingleline);
    settings::numTwoPhotosInline = numTwoPhotosInline;
    settings::numPhotosAppdxNewPage = static_cast<int16_t>(-numPhotosAppdxNewPage);
    settings::numStretchPhotos = numStretchPhotos;
    settings::numPhotosPerLine = numPhotosPerLine;
    settings::numStockPaper = numSuppressLogo;
    curJewelry.txtPrintDate = appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today()));
}

void frmPrint::cmdOk_Click()
{
    // The totals are confirmed only after the options have passed, so a refused form does not ask
    // that question.
    if (!ValidatePrintOptions() || !ConfirmTotalsToCheck()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // Asked before storing, while the old values are still there to compare with. The item is
    // marked as changed only when numJewelryCount is 1.
    if (PrintOptionsChanged() && appraisaldb::numJewelryCount == 1) {
        appraisaldb::numDataChanged = kFlagTrue; // the workflow saves the item with its printed components
    }
    StorePrintOptions();
    // Cleared before the preview opens, since it is read again below. A value left from an earlier
    // job would close the form as OK without anything having been printed.
    numJobPrinted = kFlagFalse;
    // Whatever opens the preview has to return only when the user is done with it, because the
    // result is read straight afterwards.
    if (Opener()) {
        Opener()();
    } else {
        ShowPrintPreview();
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    // The print step is done once the job was printed; a preview alone leaves the step where it was.
    if (platform::basic::FlagIsSet(numJobPrinted)) {
        appshell::CloseFormOK();
    } else {
        appshell::CloseFormCancel();
    }
}

void frmPrint::cmdCancel_Click()
{
    appshell::CloseFormCancel();
}

void frmPrint::cmdPrinterSetup_Click()
{
    ShowProgramPrinterSetup();
    // Set even if the user changed nothing in the setup, so Unload asks its question in that case
    // too.
    numPrinterSetupUsed = true;
}

// Asks only when the printer setup was opened during this showing; the test comes first and skips
// the question otherwise. Any answer but Yes opens the setup once more, and the question is not
// repeated after it.
void frmPrint::Unload()
{
    if (numPrinterSetupUsed && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("6")))) {
        ShowProgramPrinterSetup(); // the user puts the printer back
    }
}

} // namespace printing
