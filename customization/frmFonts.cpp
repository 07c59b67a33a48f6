/*
 * Runs the window that edits the print areas of a certificate layout, one area per tab.
 * LoadLayoutForm copies the layout settings into areas_, indexed by tab, and fills the controls;
 * edits change that copy and redraw the sample, and StoreLayoutForm writes the settings back. The
 * certificate number and the footer are edited in parts and joined again for the sample. The
 * controls below the tabs are shared by the tabs and act on areas_[currentTab_], so currentTab_
 * must be right before ShowLayoutArea sets them. Finish validates first, then compares, then hands
 * the storing step to FinishEditor.
 */
#include "customization/frmFonts.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "customization/CustomizationValues.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "customization/TextEditorParts.h"
#include "platform/basic/Numbers.h"
#include "platform/system/Desktop.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Twips.h"
#include "settings/LayoutSets.h"
#include "settings/values/SettingsValues.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace customization {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;
using settings::PrintItem;

namespace {

// Design geometry in twips.
constexpr int kFormWidth = 12330;
constexpr int kFormHeight = 6600;
constexpr int kLeft = 120;
constexpr int kTabTop = 480;
constexpr int kTabWidth = kFormWidth - 2 * kLeft;
// Includes the tab strip. The lowest edit box starts at 480 + 840 and is 330 high, so it ends at
// 1650 within its page, which leaves 450 twips for the strip and the frame.
constexpr int kTabHeight = 2100;
constexpr int kPageTop = 480; // below the print check box
constexpr int kLabelLeft = 240;
constexpr int kBoxLeft = 2040;
constexpr int kBoxWidth = 9600;
constexpr int kRowHeight = 300;
// The 900 twips hold the row of shared controls: the position frame starts 90 below the tabs and
// is 660 high, so 150 remain above the sample.
constexpr int kSampleTop = kTabTop + kTabHeight + 900;
constexpr int kSampleHeight = 2280;
constexpr int kLogoSide = 1725;
// The sample starts at 480 + 2100 + 900 = 3480, so the buttons start at 3480 + 2280 + 180 = 5940,
// 660 above the form's lower edge. Raising one of these heights means raising kFormHeight as well.
constexpr int kButtonTop = kSampleTop + kSampleHeight + 180;

// The order is that of the tab indexes, since BuildTabs uses one counter for caption and page. An
// entry too many doesn't compile, but one too few leaves a null pointer and so a tab without a
// caption. The ampersand marks the shortcut character.
const char* const kTabCaptions[kLayoutTabCount] = {"&Letterhead",   "Addre&ss", "&Artwork", "&Title",
                                                   "Certificate&#", "&Labels",  "&Data",    "&Signature",
                                                   "&Disclaimer",   "&Footer"};

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    PlaceAt(label, left, top, width, kRowHeight);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    PlaceAt(box, left, top, width, kRowHeight + 30);
    return box;
}

// The backslash separates the parts of the stored certificate-number and footer values.
void RefuseBackslash(QLineEdit* box)
{
    // The handler returns the key to go on with; 0 drops it.
    platform::ui::OnKeyPress(box, [](int keyAscii) {
        if (keyAscii == '\\') {
            platform::system::Beep();
            return 0;
        }
        return keyAscii;
    });
}

// Lays the options out from left to right in list order, each width twips further on. The number
// in each pair, not the place in the row, is what the group reports on a click and what choose()
// takes, so the order on screen can change without touching stored values.
platform::ui::OptionGroup* OptionRow(QObject* owner, QWidget* parent, const QString& name,
                                     std::initializer_list<std::pair<int16_t, const char*>> options, int left, int top,
                                     int width)
{
    auto* group = new platform::ui::OptionGroup(name, platform::ui::OptionGroup::ClickOnChosen::Ignore, owner);
    int x = left;
    for (const auto& [index, caption] : options) {
        auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
        group->add(option, index);
        PlaceAt(option, x, top, width, kRowHeight);
        x += width;
    }
    return group;
}

// Red is in the lowest byte, then green, then blue. For example 33023 is 0x0080FF and gives red
// 255, green 128, blue 0.
QColor ColorOf(int32_t rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The cast drops a fraction. The number box takes 8 characters, so its largest whole number,
// 99999999, fits in int32_t; a limit of 10 digits could pass 2147483647.
int32_t CertificateNumberValue(const QString& text)
{
    return static_cast<int32_t>(platform::basic::Val(text));
}

QString KindDigit()
{
    return QString::number(numSetupKind);
}

} // namespace

// ---- The sample box ----

LayoutSampleBox::LayoutSampleBox(QWidget* parent) : QWidget(parent)
{
    // Without this Qt doesn't paint the palette's Window colour, and the group box would show
    // through instead of white.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void LayoutSampleBox::Clear()
{
    text_.clear();
    left_ = 0;
    // update() just schedules a repaint, so a Clear followed at once by PrintAt reaches the screen
    // as a single paint of the new text.
    update();
}

// left is in twips, like the widths the form calculates with; paintEvent turns it into pixels.
void LayoutSampleBox::PrintAt(int left, const QString& text)
{
    left_ = left;
    text_ = text;
    update();
}

// Has to be called before TextWidth or TextHeight is asked about a new font, because both measure
// with the font the widget holds at that moment.
void LayoutSampleBox::setSampleFont(const QFont& font, int32_t color)
{
    setFont(font);
    color_ = color;
    update();
}

int LayoutSampleBox::TextWidth(const QString& text) const
{
    return platform::ui::PixelsToTwips(QFontMetrics(font()).horizontalAdvance(text));
}

// Gives the height of one line whatever the text is, so an empty value still gets a box of normal
// height.
int LayoutSampleBox::TextHeight(const QString& text) const
{
    (void)text;
    return platform::ui::PixelsToTwips(QFontMetrics(font()).height());
}

void LayoutSampleBox::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(ColorOf(color_));
    // drawText takes the y of the baseline, not of the top edge. Passing the ascent puts the top
    // of the line at the top of the box; with 0 the letters would lie mostly above it.
    painter.drawText(TwipsToPixels(left_), QFontMetrics(font()).ascent(), text_);
}

// ---- The form ----

frmFonts::frmFonts() : Form(QStringLiteral("frmFonts"))
{
    setCaption(QStringLiteral("VELOR - Certificate Layout"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    lblHeading = EditorHeading(this, QStringLiteral("Setup print characteristics by area"), kLeft, 90, 6000);

    lblMini_Maxi = new QLabel(QStringLiteral("MINI CERTIFICATE SETTINGS"), this);
    lblMini_Maxi->setObjectName(QStringLiteral("lblMini_Maxi"));
    QFont mini = platform::ui::ApplicationFont();
    mini.setBold(true);
    lblMini_Maxi->setFont(mini);
    lblMini_Maxi->setStyleSheet(QStringLiteral("color: red;"));
    lblMini_Maxi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceAt(lblMini_Maxi, 6300, 90, kFormWidth - kLeft - 6300, 330);
    lblMini_Maxi->setVisible(false);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    cmdTab->setUsesScrollButtons(false);
    PlaceAt(cmdTab, kLeft, kTabTop, kTabWidth, kTabHeight);
    // Creates the edit boxes and option groups that the connect calls below use, so it must run
    // before them.
    BuildTabs();

    // A child of the tab control and not of a page, so one check box serves all the tabs. It also
    // stays usable when chkPrintThisArea_Click disables the page, which is how the user can switch
    // an area on again.
    chkPrintThisArea = new QCheckBox(QStringLiteral("Print this area"), cmdTab);
    chkPrintThisArea->setObjectName(QStringLiteral("chkPrintThisArea"));
    chkPrintThisArea->adjustSize();

    // Controls of every tab.
    const int belowTab = kTabTop + kTabHeight + 90;
    fraAlignment = new QGroupBox(QStringLiteral("Position:"), this);
    fraAlignment->setObjectName(QStringLiteral("fraAlignment"));
    PlaceAt(fraAlignment, kLeft, belowTab, 4800, 660);
    // The numbers don't follow the order on screen: Center is 2 and Right is 1. They go straight
    // into PrintItem::Align and on to SampleStart, so renumbering them would change the meaning of
    // stored layouts.
    btnAlign = OptionRow(this, fraAlignment, QStringLiteral("btnAlign"), {{0, "Left"}, {2, "Center"}, {1, "Right"}},
                         180, 300, 1400);
    // Hidden, so the user can't pick it, but it gives a stored Align of 3 a matching option when
    // ShowLayoutArea calls choose().
    auto* atPosition = new QRadioButton(QStringLiteral("At Position"), fraAlignment);
    btnAlign->add(atPosition, 3);
    atPosition->setVisible(false);

    cmdFont = new QPushButton(QStringLiteral("Font..."), this);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdFont->setAutoDefault(false);
    PlaceAt(cmdFont, 5160, belowTab + 180, 1500, 420);
    // Takes the same place as the font button. ShowLayoutArea shows this one on the artwork tab
    // and the font button on the others.
    cmdPicture = new QPushButton(QStringLiteral("Picture..."), this);
    cmdPicture->setObjectName(QStringLiteral("cmdPicture"));
    cmdPicture->setAutoDefault(false);
    PlaceAt(cmdPicture, 5160, belowTab + 180, 1500, 420);
    cmdPicture->setVisible(false);

    pnlSample = new QGroupBox(QStringLiteral("Sample:"), this);
    pnlSample->setObjectName(QStringLiteral("pnlSample"));
    PlaceAt(pnlSample, kLeft, kSampleTop, kTabWidth, kSampleHeight);
    picSample = new LayoutSampleBox(pnlSample);
    picSample->setObjectName(QStringLiteral("picSample"));
    PlaceAt(picSample, 120, 300, kTabWidth - 240, 400);
    ImageMan1 = new QFrame(pnlSample);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    // The selector keeps the white background on the frame itself; without it the label inside
    // would inherit the style.
    ImageMan1->setStyleSheet(QStringLiteral("#ImageMan1 { background: white; }"));
    PlaceAt(ImageMan1, 120 + kSampleMargin, 300, kLogoSide, kLogoSide);
    imgStretched = new QLabel(ImageMan1);
    imgStretched->setObjectName(QStringLiteral("imgStretched"));
    imgStretched->setScaledContents(true);
    ImageMan1->setVisible(false);

    BuildFinishButtons(this, kFormWidth - kLeft, kButtonTop, cmdCancel, cmdOk, imgFinish);

    // Connected after the pages are added, because adding the first page makes it current and
    // emits currentChanged, when the shared controls don't exist yet.
    connect(cmdTab, &QTabWidget::currentChanged, this, [this] { cmdTab_Click(); });
    platform::ui::OnCheckClick(chkPrintThisArea, [this] { chkPrintThisArea_Click(); });
    connect(btnAlign, &platform::ui::OptionGroup::Click, this, &frmFonts::btnAlign_Click);
    // This group and the next two just record their index. The sample shows none of the three
    // choices, so nothing is redrawn; LayoutChanged and StoreLayoutForm read the recorded values.
    connect(btnUnderline, &platform::ui::OptionGroup::Click, this, [this](int16_t i) { underlineIndex_ = i; });
    connect(btnSignatureLine, &platform::ui::OptionGroup::Click, this, [this](int16_t i) { signatureLineIndex_ = i; });
    connect(btnBusinessPosition, &platform::ui::OptionGroup::Click, this,
            [this](int16_t i) { businessPositionIndex_ = i; });
    connect(cmdFont, &QPushButton::clicked, this, &frmFonts::cmdFont_Click);
    connect(cmdPicture, &QPushButton::clicked, this, &frmFonts::cmdPicture_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmFonts::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFonts::cmdCancel_Click);

    // Ties an edit box to its area: each change updates the copy and the sample, and leaving the
    // box writes the value once more without a redraw. box and area are captured by value because
    // the handlers outlive this constructor.
    const auto keepText = [this](QLineEdit* box, int area) {
        connect(box, &QLineEdit::textChanged, this, [this, area](const QString& text) { TextToArea(area, text); });
        platform::ui::OnLostFocus(box, [this, box, area] { areas_[area].Value = box->text(); });
    };
    keepText(txtLetterHead, LayoutTab::Letterhead);
    keepText(txtAddress, LayoutTab::Address);
    keepText(txtDisclaimer, LayoutTab::Disclaimer);
    // The three boxes share one handler, since the number shown is composed from all of them
    // whichever one changed.
    for (QLineEdit* box : {txtCertPrefix, txtCertNo, txtCertSuffix})
        connect(box, &QLineEdit::textChanged, this, [this] { CertificateParts_Change(); });
    for (QLineEdit* box : {txtFooterLine1, txtFooterLine2})
        connect(box, &QLineEdit::textChanged, this, [this] { FooterLines_Change(); });
    for (QLineEdit* box : {txtCertPrefix, txtCertSuffix, txtFooterLine1, txtFooterLine2})
        RefuseBackslash(box);
    platform::ui::OnKeyPress(txtCertNo, [this](int keyAscii) {
        return appshell::IsNumericKey(txtCertNo->text(), static_cast<int16_t>(keyAscii), false) ? keyAscii : 0;
    });

    resize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
}

void frmFonts::BuildTabs()
{
    for (int tab = 0; tab < kLayoutTabCount; ++tab) {
        // Created without a parent; addTab hands ownership to the tab control. The page has the
        // same index in fraTab as its area has in areas_.
        auto* page = new QWidget;
        fraTab.add(tab, page);
        cmdTab->addTab(page, QString::fromLatin1(kTabCaptions[tab]));
    }
    int top = kPageTop;
    MakeLabel(fraTab[0], QStringLiteral("Company:"), kLabelLeft, top, 1700);
    txtLetterHead = MakeBox(fraTab[0], QStringLiteral("txtLetterHead"), 150, kBoxLeft, top, kBoxWidth);

    MakeLabel(fraTab[1], QStringLiteral("Address:"), kLabelLeft, top, 1700);
    txtAddress = MakeBox(fraTab[1], QStringLiteral("txtAddress"), 150, kBoxLeft, top, kBoxWidth);
    MakeLabel(fraTab[1], QStringLiteral("Line under header:"), kLabelLeft, top + 600, 1800);
    btnUnderline = OptionRow(this, fraTab[1], QStringLiteral("btnUnderline"),
                             {{0, "None"}, {1, "Thin"}, {2, "Medium"}, {3, "Thick"}, {4, "Very thick"}}, kBoxLeft,
                             top + 600, 1400);

    // Never shown: it keeps the full path of the logo on display. ShowIconFile compares against
    // it, ValidateLayout takes an empty text as no picture, and StoreLayoutForm copies the file
    // from that path.
    lblIconFileName = new QLabel(fraTab[2]);
    lblIconFileName->setObjectName(QStringLiteral("lblIconFileName"));
    lblIconFileName->setVisible(false);

    MakeLabel(fraTab[4], QStringLiteral("Prefix:"), kLabelLeft, top, 1700);
    txtCertPrefix = MakeBox(fraTab[4], QStringLiteral("txtCertPrefix"), 20, kBoxLeft, top, 2400);
    MakeLabel(fraTab[4], QStringLiteral("Starting number:"), kLabelLeft, top + 420, 1700);
    txtCertNo = MakeBox(fraTab[4], QStringLiteral("txtCertNo"), 8, kBoxLeft, top + 420, 1400);
    MakeLabel(fraTab[4], QStringLiteral("Suffix:"), kLabelLeft, top + 840, 1700);
    txtCertSuffix = MakeBox(fraTab[4], QStringLiteral("txtCertSuffix"), 20, kBoxLeft, top + 840, 2400);
    // Hidden holder of the composed number. SetCertificateCaption uses it to notice a real change,
    // and StoreLayoutForm passes it to the current jewelry record.
    txtCertificate = new QLabel(fraTab[4]);
    txtCertificate->setObjectName(QStringLiteral("txtCertificate"));
    txtCertificate->setVisible(false);
    const int helpLeft = kBoxLeft + 2700;
    MakeLabel(fraTab[4], QStringLiteral("Acceptable Tokens in Prefix and Suffix:"), helpLeft, top, 6800);
    // Plain text is forced here because a label that detects its format by itself could take the
    // angle brackets for markup and hide the tokens.
    MakeLabel(fraTab[4], QStringLiteral("<<yyyy>> => 4-digit year, <<yy>> => 2-digit year "), helpLeft, top + 300, 6800)
        ->setTextFormat(Qt::PlainText);
    MakeLabel(fraTab[4], QStringLiteral("<<mm>> => 2-digit month, <<m>> => 1-digit month (or 2 if needed)"), helpLeft,
              top + 600, 6800)
        ->setTextFormat(Qt::PlainText);

    const char* const bodyCaptions[2] = {"Label:", "Data:"};
    for (int box = 0; box < 2; ++box) {
        // Relies on the Data tab following directly after Labels: box 0 goes on the first and box
        // 1 on the second.
        QWidget* page = fraTab[LayoutTab::Labels + box];
        MakeLabel(page, QString::fromLatin1(bodyCaptions[box]), kLabelLeft, top, 1700);
        // A label and not an edit box: the texts of these two areas are shown but can't be edited
        // in this window, while their font and print flag can.
        auto* body = picBody.add(box, new QLabel(page));
        body->setTextFormat(Qt::PlainText);
        body->setAutoFillBackground(true);
        body->setFrameShape(QFrame::StyledPanel);
        body->setStyleSheet(QStringLiteral("background: white;"));
        PlaceAt(body, kBoxLeft, top, kBoxWidth, kRowHeight + 30);
    }

    MakeLabel(fraTab[7], QStringLiteral("Include signature line:"), kLabelLeft, top, 2000);
    btnSignatureLine = OptionRow(this, fraTab[7], QStringLiteral("btnSignatureLine"),
                                 {{0, "None"}, {1, "Above"}, {2, "To the right"}}, kBoxLeft + 300, top, 1500);
    MakeLabel(fraTab[7], QStringLiteral("Locate Business name:"), kLabelLeft, top + 480, 2000);
    btnBusinessPosition = OptionRow(this, fraTab[7], QStringLiteral("btnBusinessPosition"),
                                    {{0, "Below"}, {1, "Above"}}, kBoxLeft + 300, top + 480, 1500);

    MakeLabel(fraTab[8], QStringLiteral("Disclaimer:"), kLabelLeft, top, 1700);
    txtDisclaimer = MakeBox(fraTab[8], QStringLiteral("txtDisclaimer"), 150, kBoxLeft, top, kBoxWidth);

    MakeLabel(fraTab[9], QStringLiteral("Line1:"), kLabelLeft, top, 1700);
    txtFooterLine1 = MakeBox(fraTab[9], QStringLiteral("txtFooterLine1"), 150, kBoxLeft, top, kBoxWidth);
    MakeLabel(fraTab[9], QStringLiteral("Line2:"), kLabelLeft, top + 420, 1700);
    txtFooterLine2 = MakeBox(fraTab[9], QStringLiteral("txtFooterLine2"), 150, kBoxLeft, top + 420, kBoxWidth);
    // Keeps the two footer lines joined, so that SetFooterCaption can tell whether the result has
    // changed.
    txtFooter = new QLabel(fraTab[9]);
    txtFooter->setObjectName(QStringLiteral("txtFooter"));
    txtFooter->setVisible(false);
}

// The picture selection is cleared when the form loads so that Activate doesn't take a picture
// chosen elsewhere for a new logo.
void frmFonts::Load()
{
    LoadLayoutForm();
    appraisaldb::ClearPictureSelection();
}

// The way back from the picture window that cmdPicture_Click opens. A path that differs from the
// one on display counts as a new choice; the same path changes nothing, so activating the window
// for other reasons does no harm to the layout.
void frmFonts::Activate()
{
    const auto& photo = appraisaldb::curPhoto;
    if (photo.numPicture > 0 && photo.txtPicture != lblIconFileName->text())
        SetIconFileName(photo.txtPicture);
}

void frmFonts::LoadLayoutForm()
{
    using namespace settings;
    const int16_t kind = numSetupKind;
    lblMini_Maxi->setVisible(kind == kMiniCertificateKind);
    // Both selections come before anything is read, since the rest of the function takes its
    // values from CurrentPageSetup and the layout elements of this kind.
    SelectPageSetup(kind);
    SelectLayoutSet(kind);

    for (int tab = 0; tab < kLayoutTabCount; ++tab)
        areas_[tab] = LayoutElementOfTab(tab);
    // The printed logo's file is shown; the setting itself stays as it is until the user chooses another
    // picture (a file that cannot be had is named by the question of FitPictureToBox).
    if (FlagIsSet(lyoPicture.Printme))
        ShowIconFile(LayoutLogoPath(KindDigit(), lyoPicture.Value));
    areas_[LayoutTab::CertNo].Value =
        appshell::FormatCertificateNumber(txtCertNoPrefix, numNextCertNo, txtCertNoSuffix);

    // Where setText changes a box, textChanged fires and the handlers redraw the sample for one
    // area after another, also for tabs that aren't showing. ShowLayoutArea at the end brings the
    // sample back to the current tab, so it must stay last.
    txtLetterHead->setText(lyoCompany.Value);
    txtAddress->setText(lyoAddress.Value);
    txtCertPrefix->setText(txtCertNoPrefix);
    txtCertSuffix->setText(txtCertNoSuffix);
    txtCertNo->setText(QString::number(numNextCertNo));
    txtDisclaimer->setText(lyoDisclaimer.Value);
    txtFooterLine1->setText(txtFooterLeft);
    txtFooterLine2->setText(txtFooterRight);
    picBody[0]->setText(lyoLabel.Value);
    picBody[1]->setText(lyoText.Value);

    btnUnderline->choose(CurrentPageSetup.Line_Under_Header);
    btnSignatureLine->choose(CurrentPageSetup.Signature_Line);
    btnBusinessPosition->choose(CurrentPageSetup.Business_Position);
    // Set directly as well, so the recorded values are right whether or not choose() reports a
    // click.
    underlineIndex_ = CurrentPageSetup.Line_Under_Header;
    signatureLineIndex_ = CurrentPageSetup.Signature_Line;
    businessPositionIndex_ = CurrentPageSetup.Business_Position;

    currentTab_ = cmdTab->currentIndex();
    ShowLayoutArea();
}

// Compares the copy and the controls with the settings as they stand, so it has to be asked before
// StoreLayoutForm runs; afterwards the two sides agree.
int16_t frmFonts::LayoutChanged() const
{
    using namespace settings;
    for (int tab = 0; tab < kLayoutTabCount; ++tab) {
        // A copy by value, so replacing its Value for the comparison leaves the text of the sample
        // in areas_ alone.
        PrintItem area = areas_[tab];
        // The certificate number and the footer are written from their parts, compared below; their
        // values here are only what the sample shows.
        if (tab == LayoutTab::CertNo || tab == LayoutTab::Footer)
            area.Value = LayoutElementOfTab(tab).Value;
        if (FlagIsSet(PrintAreaChanged(area, LayoutElementOfTab(tab))))
            return platform::basic::kFlagTrue;
    }
    // The number is compared by value, not as text: with 7 stored, typing 007 is no change.
    // Prefix, suffix and footer lines are compared exactly.
    const bool changed = txtCertPrefix->text() != txtCertNoPrefix || txtCertSuffix->text() != txtCertNoSuffix ||
                         CertificateNumberValue(txtCertNo->text()) != numNextCertNo ||
                         txtFooterLine1->text() != txtFooterLeft || txtFooterLine2->text() != txtFooterRight ||
                         underlineIndex_ != CurrentPageSetup.Line_Under_Header ||
                         signatureLineIndex_ != CurrentPageSetup.Signature_Line ||
                         businessPositionIndex_ != CurrentPageSetup.Business_Position;
    return platform::basic::ToFlag(changed);
}

int16_t frmFonts::ValidateLayout()
{
    // A logo to be printed needs a picture: one chosen, or the layout's own file shown at load.
    LayoutAreas checked = areas_;
    // Blanks the picture name in the copy alone, so that CheckLayout sees a missing picture while
    // areas_ keeps the name it was loaded with.
    if (lblIconFileName->text().isEmpty())
        checked[LayoutTab::Artwork].Value.clear();
    const LayoutProblem problem = CheckLayout(checked);
    if (!problem.key.isEmpty()) {
        // Has to come before the field is chosen. Switching the tab runs ShowLayoutArea, which
        // enables or disables the shared controls for the new area, and isEnabled() below depends
        // on that.
        cmdTab->setCurrentIndex(problem.tab);
        // The focus goes to what the box asks for: the text, or the font or picture button of the tab; to
        // "Print this area" while the area is not printed, which keeps them from the user.
        QWidget* field = problem.tab == LayoutTab::Letterhead ? static_cast<QWidget*>(txtLetterHead)
                         : problem.tab == LayoutTab::Address  ? static_cast<QWidget*>(txtAddress)
                         : problem.tab == LayoutTab::Artwork  ? static_cast<QWidget*>(cmdPicture)
                                                              : static_cast<QWidget*>(cmdFont);
        appshell::ShowWarningAt(field->isEnabled() ? field : chkPrintThisArea, problem.key, problem.extra);
        return platform::basic::kFlagFalse;
    }
    // Answering No makes the whole validation fail, so cmdOk_Click returns and the user can go on
    // editing.
    if (LogoBesideLetterhead(areas_))
        return platform::basic::ToFlag(appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("26"))));
    return platform::basic::kFlagTrue;
}

void frmFonts::StoreLayoutForm()
{
    using namespace settings;
    // Read afresh and not kept from the load, so numSetupKind must not change while the window is
    // open; otherwise the edits would be stored under another kind.
    const int16_t kind = numSetupKind;
    // These go first because the test below reads lyoPicture, which must already hold the edited
    // print flag. The remaining areas follow from Title on, so the three named here have to stay
    // in front of Title in the tab order.
    for (int tab : {LayoutTab::Letterhead, LayoutTab::Address, LayoutTab::Artwork})
        LayoutElementOfTab(tab) = areas_[tab];
    if (FlagIsSet(lyoPicture.Printme)) {
        // The logo file travels with the layout. The name is ours: whatever has it (a link too) goes, and
        // the copy is made new there, never written through a link.
        const QString source = lblIconFileName->text();
        const QString target = LayoutLogoPath(KindDigit(), areas_[LayoutTab::Artwork].Value);
        // Canonical paths resolve links, so a source that is the target under another name is
        // recognised; removing the target would then destroy the very file to be copied. A target
        // that doesn't exist gives an empty path, which differs from that of an existing source,
        // so the copy is made.
        if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath() &&
            appshell::IsRegularFile(source)) {
            // Creates missing parent folders too, and succeeds when the folder is already there.
            QDir().mkpath(QFileInfo(target).absolutePath());
            platform::system::RemoveName(target);
            platform::system::WriteNewFile(
                target, [&](QFileDevice& out) { return platform::system::CopyFileData(source, out); });
        }
    }
    for (int tab = LayoutTab::Title; tab < kLayoutTabCount; ++tab)
        LayoutElementOfTab(tab) = areas_[tab];
    // Comes after both loops, when the elements of all the tabs hold their edited values.
    StoreLayoutSet(kind);

    txtCertNoPrefix = txtCertPrefix->text();
    txtCertNoSuffix = txtCertSuffix->text();
    numNextCertNo = CertificateNumberValue(txtCertNo->text());
    // The caption was composed from the same three boxes as the values above, so the record and
    // the stored parts agree.
    appraisaldb::curJewelry.txtCertNo = txtCertificate->text();
    txtFooterLeft = txtFooterLine1->text();
    txtFooterRight = txtFooterLine2->text();

    CurrentPageSetup.Line_Under_Header = underlineIndex_;
    CurrentPageSetup.Signature_Line = signatureLineIndex_;
    CurrentPageSetup.Business_Position = businessPositionIndex_;
    // Must follow the three assignments, which put the choices into CurrentPageSetup.
    StorePageSetup(kind);
}

void frmFonts::cmdTab_Click()
{
    const int shown = cmdTab->currentIndex();
    // QTabWidget reports -1 when it has no current page, which would be an invalid index into
    // areas_. Returning on an unchanged tab avoids a needless redraw.
    if (shown == currentTab_ || shown < 0)
        return;
    currentTab_ = shown;
    ShowLayoutArea();
}

void frmFonts::PlacePrintCheck()
{
    // One place on every tab: under the tab strip, in line with the captions of the tab's page. Taken from
    // the strip's and the frame's sizes, which hold before the tab control first lays its pages out.
    const int frame = cmdTab->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cmdTab);
    // The style gives the frame in pixels, so only the design offset is converted. The 6 added to
    // the height below is in pixels as well.
    const int left = frame + TwipsToPixels(kLabelLeft);
    const int top = cmdTab->tabBar()->sizeHint().height() + 6;
    const QSize size = chkPrintThisArea->sizeHint();
    chkPrintThisArea->setGeometry(left, top, size.width(), size.height());
    // The check box and the page area are siblings inside the tab control; without raising it a
    // page could cover it.
    chkPrintThisArea->raise();
}

void frmFonts::ShowLayoutArea()
{
    const PrintItem& area = areas_[currentTab_];
    platform::ui::SetCheckValue(chkPrintThisArea, appshell::IsNonZero(area.Printme));
    PlacePrintCheck();
    fraAlignment->setVisible(currentTab_ != LayoutTab::Labels && currentTab_ != LayoutTab::Data);
    const bool artwork = currentTab_ == LayoutTab::Artwork;
    cmdFont->setVisible(!artwork);
    cmdPicture->setVisible(artwork);

    // While this is set, btnAlign_Click records the index, which is the one already in the area,
    // and skips its redraw. The sample is then drawn once, further down.
    loading_ = true;
    btnAlign->choose(area.Align);
    // Called directly so that the controls are enabled to suit the new area even if the check box
    // has the same state as on the tab before.
    chkPrintThisArea_Click();
    if (artwork) {
        picSample->setVisible(false);
        ImageMan1->setVisible(true);
    } else {
        RefreshLayoutSample(currentTab_);
    }
    loading_ = false;
}

void frmFonts::chkPrintThisArea_Click()
{
    const bool printed = appshell::IsChecked(chkPrintThisArea);
    // The check box itself is left out, since disabling it would leave no way to turn the area on
    // again. Both buttons are set although one of them is hidden.
    for (QWidget* control : {fraTab[currentTab_], static_cast<QWidget*>(fraAlignment), static_cast<QWidget*>(pnlSample),
                             static_cast<QWidget*>(cmdFont), static_cast<QWidget*>(cmdPicture)})
        control->setEnabled(printed);
    // Showing a tab is no change: a stored "printed" keeps its own value.
    if (FlagIsSet(areas_[currentTab_].Printme) != printed)
        areas_[currentTab_].Printme = platform::basic::ToFlag(printed);
}

void frmFonts::btnAlign_Click(int16_t index)
{
    areas_[currentTab_].Align = index;
    if (loading_)
        return;
    // The logo is a frame that is moved, while the other areas are text that is drawn again at a
    // new start.
    if (currentTab_ == LayoutTab::Artwork)
        PlaceLogoSample();
    else
        RefreshLayoutSample(currentTab_);
}

void frmFonts::RefreshLayoutSample(int area)
{
    // The font comes first, because TextWidth measures with it and the start of centred or
    // right-aligned text depends on that width.
    ApplySampleFont(area);
    ImageMan1->setVisible(false);
    picSample->setVisible(true);
    picSample->Clear();
    const PrintItem& element = areas_[area];
    const int left = SampleStart(element.Align, platform::ui::WidthOf(picSample), picSample->TextWidth(element.Value));
    picSample->PrintAt(left, element.Value);
}

void frmFonts::ApplySampleFont(int area)
{
    const PrintItem& element = areas_[area];
    // Starts from the font the box has now: an empty name or a size of 0 leaves the family or the
    // size as it is, while bold, italic and underline are set each time.
    QFont font = picSample->font();
    if (!element.FontName.isEmpty())
        font.setFamily(element.FontName);
    if (element.FontSize > 0)
        font.setPointSizeF(element.FontSize);
    font.setBold(FlagIsSet(element.FontBold));
    font.setItalic(FlagIsSet(element.FontItalic));
    font.setUnderline(FlagIsSet(element.FontUnderline));
    picSample->setSampleFont(font, element.FontColor);
    // Large fonts are cut off at the group box: 300 twips above the sample and 60 below it make
    // the 360, so with a height of 2280 the box grows to 1920 at most.
    const int height = std::min(picSample->TextHeight(element.Value), platform::ui::HeightOf(pnlSample) - 360);
    PlaceAt(picSample, platform::ui::LeftOf(picSample), platform::ui::TopOf(picSample),
            platform::ui::WidthOf(picSample), height);
}

void frmFonts::cmdFont_Click()
{
    // The dialog works directly on the area's entry in areas_, so there is nothing to copy back;
    // the sample is redrawn just when the returned flag is set.
    if (FlagIsSet(ChoosePrintAreaFont(areas_[currentTab_])))
        RefreshLayoutSample(currentTab_);
}

void frmFonts::cmdPicture_Click()
{
    auto& photo = appraisaldb::curPhoto;
    // Activate ignores a selection whose numPicture is not above 0. Passing the present path along
    // lets it tell a new picture from an unchanged one.
    photo.numPicture = 1;
    photo.txtPicture = lblIconFileName->text();
    photo.txtDesc = QStringLiteral("Not Applicable");
    photo.txtHiddenNotes = QStringLiteral("Not Applicable");
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

// The path for a picture the user chose: besides showing it, this changes the area's Value.
// Loading calls ShowIconFile directly, so that merely showing the stored logo isn't counted as an
// edit. An empty path clears the display but keeps the Value.
void frmFonts::SetIconFileName(const QString& path)
{
    if (!ShowIconFile(path))
        return;
    if (!path.isEmpty())
        areas_[LayoutTab::Artwork].Value = appshell::SplitPath(false, path);
}

// Returns false when the path is already on display, which saves fitting the picture again.
// Otherwise it switches the sample to the logo whatever tab is current, and LoadLayoutForm relies
// on its closing ShowLayoutArea to put that right.
bool frmFonts::ShowIconFile(const QString& path)
{
    if (lblIconFileName->text() == path)
        return false;
    lblIconFileName->setText(path);
    appshell::FitPictureToBox(path, imgStretched, ImageMan1);
    ShowLogoSample();
    return true;
}

void frmFonts::ShowLogoSample()
{
    picSample->setVisible(false);
    ImageMan1->setVisible(true);
    // Without a path the frame stays visible but empty, and there is no picture to place.
    if (lblIconFileName->text().isEmpty()) {
        imgStretched->clear();
        return;
    }
    // The picture was fitted into the box when the file name changed.
    PlaceLogoSample();
}

void frmFonts::PlaceLogoSample()
{
    // SampleStart counts from the left edge of the sample box, but the frame is placed in the
    // group box, so the sample's own left is added. With a sample 11850 wide and a logo of 1725,
    // the logo has 10125 twips of play.
    const int left = platform::ui::LeftOf(picSample) + SampleStart(areas_[LayoutTab::Artwork].Align,
                                                                   platform::ui::WidthOf(picSample),
                                                                   platform::ui::WidthOf(ImageMan1));
    PlaceAt(ImageMan1, left, platform::ui::TopOf(ImageMan1), platform::ui::WidthOf(ImageMan1),
            platform::ui::HeightOf(ImageMan1));
}

// Takes the area as an argument instead of using currentTab_, because loading fills the boxes of
// tabs that aren't showing.
void frmFonts::TextToArea(int area, const QString& text)
{
    areas_[area].Value = text;
    RefreshLayoutSample(area);
}

void frmFonts::CertificateParts_Change()
{
    SetCertificateCaption(appshell::FormatCertificateNumber(
        txtCertPrefix->text(), CertificateNumberValue(txtCertNo->text()), txtCertSuffix->text()));
}

void frmFonts::SetCertificateCaption(const QString& caption)
{
    // Different parts can give the same caption; then neither the area nor the sample needs
    // touching.
    if (txtCertificate->text() == caption)
        return;
    txtCertificate->setText(caption);
    TextToArea(LayoutTab::CertNo, caption);
}

void frmFonts::FooterLines_Change()
{
    // The lines North and South become North\South. The separator is added even when both lines
    // are empty, so a single backslash then stands for an empty footer.
    SetFooterCaption(txtFooterLine1->text() + QLatin1Char('\\') + txtFooterLine2->text());
}

void frmFonts::SetFooterCaption(const QString& caption)
{
    if (txtFooter->text() == caption)
        return;
    txtFooter->setText(caption);
    TextToArea(LayoutTab::Footer, caption);
}

void frmFonts::cmdOk_Click()
{
    if (!FlagIsSet(ValidateLayout()))
        return;
    // The comparison is made before FinishEditor is called; the storing step goes along as a
    // callback, so whether and when it runs is decided there.
    FinishEditor(FlagIsSet(LayoutChanged()), [this] { StoreLayoutForm(); });
}

void frmFonts::cmdCancel_Click()
{
    // No validation here: an incomplete layout must not keep the user from leaving. The flag tells
    // CancelEditor whether there are edits to lose.
    CancelEditor(FlagIsSet(LayoutChanged()));
}

} // namespace customization
