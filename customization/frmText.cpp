/*
 * Edits the cover letter and appendix texts, and the print flag and font of three print areas, one
 * per tab. LoadTextsForm copies settings::lyoExtras into areas_, and the check box and font button
 * change only that working copy. The texts are held by their boxes. OK checks spelling, compares
 * both kinds of data with the settings and passes the store step to FinishEditor. currentTab_
 * tells the shared check box, font button and insert button which area they act on.
 */
#include "customization/frmText.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "customization/PrintAreas.h"
#include "customization/TextEditorParts.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace customization {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;

namespace {

constexpr int kFormWidth = 11400;
constexpr int kLeft = 120;
constexpr int kTabTop = 480;
constexpr int kTabWidth = kFormWidth - 2 * kLeft;
constexpr int kTabHeight = 4200;
constexpr int kBoxTop = 480; // below the print check box
constexpr int kFontTop = kTabTop + kTabHeight + 120;
// Stacked in twips: the font button is at 480 + 4200 + 120 = 4800, the insert panel at 5400, the
// finish buttons at 7140, and the form ends at 7740.
constexpr int kPanelTop = kFontTop + 600;
constexpr int kPanelHeight = 1500;
constexpr int kButtonTop = kPanelTop + kPanelHeight + 240;
constexpr int kFormHeight = kButtonTop + 600;

} // namespace

frmText::frmText() : Form(QStringLiteral("frmText"))
{
    setCaption(QStringLiteral("VELOR - Text"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    lblHeading = EditorHeading(this,
                               QStringLiteral("Define text, default print state for attachments to certificate and "
                                              "data to inserted at print time"),
                               kLeft, 90, kTabWidth);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    PlaceAt(cmdTab, kLeft, kTabTop, kTabWidth, kTabHeight);
    const char* const captions[3] = {"&Cover Letter", "&Limiting Conditions", "&Appendix"};
    // One number selects the page, its box in txtTab and its slot in areas_, so captions cannot be
    // reordered alone.
    for (int tab = 0; tab < 3; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(platform::ui::ControlName(QStringLiteral("fraTab"), tab));
        cmdTab->addTab(page, QString::fromLatin1(captions[tab]));
        auto* box = txtTab.add(tab, new QPlainTextEdit(page));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        PlaceAt(box, 120, kBoxTop, kTabWidth - 300, kTabHeight - kBoxTop - 480);
    }
    // This box is never filled or stored here; the notice laid over it says where its text is set.
    // The tab still has a working print flag and font.
    txtTab[kLimitConditions]->setEnabled(false);
    lblLimitsNotice = new QLabel(QStringLiteral("The limiting conditions are set for each type of appraisal with the "
                                                "Limiting Conditions button of the setup menu."),
                                 txtTab[kLimitConditions]->parentWidget());
    lblLimitsNotice->setObjectName(QStringLiteral("lblLimitsNotice"));
    lblLimitsNotice->setWordWrap(true);
    lblLimitsNotice->setAlignment(Qt::AlignCenter);
    lblLimitsNotice->setStyleSheet(QStringLiteral("color: red;"));
    PlaceAt(lblLimitsNotice, 600, kBoxTop + 1200, kTabWidth - 1500, 600);

    // Its parent is the tab widget, not a page, so a single check box serves all three tabs;
    // ShowTextTab gives it the right state and place.
    chkPrintThisArea = new QCheckBox(QStringLiteral("Print by default"), cmdTab);
    chkPrintThisArea->setObjectName(QStringLiteral("chkPrintThisArea"));
    cmdFont = new QPushButton(QStringLiteral("Font..."), this);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdFont->setAutoDefault(false);
    PlaceAt(cmdFont, kLeft, kFontTop, 1500, 420);

    const InsertPanel panel = BuildInsertPanel(
        this, QStringLiteral("<< &Insert"),
        QStringLiteral("Position the cursor in text (at left) at the desired location. Select \"mail merge\" item "
                       "(below) then click Insert."),
        kLeft, kPanelTop, kTabWidth, kPanelHeight);
    lblInsertHint = panel.hint;
    cmdInsert = panel.cmdInsert;
    lstInsert = panel.lstInsert;

    BuildFinishButtons(this, kFormWidth - kLeft, kButtonTop, cmdCancel, cmdOk, imgFinish);

    connect(cmdTab, &QTabWidget::currentChanged, this, [this] { cmdTab_Click(); });
    platform::ui::OnCheckClick(chkPrintThisArea, [this] { chkPrintThisArea_Click(); });
    connect(cmdFont, &QPushButton::clicked, this, &frmText::cmdFont_Click);
    connect(cmdInsert, &QPushButton::clicked, this, &frmText::cmdInsert_Click);
    connect(lstInsert, &QListWidget::itemDoubleClicked, this, [this] { cmdInsert_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmText::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmText::cmdCancel_Click);
    resize(platform::ui::TwipsToPixels(kFormWidth), platform::ui::TwipsToPixels(kFormHeight));
}

void frmText::Load()
{
    LoadTextsForm();
}

void frmText::LoadTextsForm()
{
    for (int i = 0; i < 3; ++i) {
        // The copy must be made before ApplyTextFont and ShowTextTab, which both read areas_.
        areas_[i] = settings::lyoExtras[i];
        ApplyTextFont(i);
    }
    txtTab[kCoverLetter]->setPlainText(settings::txtCoverLetter);
    txtTab[kAppendix]->setPlainText(settings::txtAppendix);
    currentTab_ = cmdTab->currentIndex();
    // Called directly because cmdTab_Click returns early when the tab has not changed, as on a
    // first load.
    ShowTextTab();
}

void frmText::ApplyTextFont(int tab)
{
    const settings::PrintItem& area = areas_[tab];
    // Starts from the font the box already has, so an empty family name or a size of zero or less
    // leaves that part alone. Bold and italic are set either way.
    QFont font = txtTab[tab]->font();
    if (!area.FontName.isEmpty())
        font.setFamily(area.FontName);
    if (area.FontSize > 0)
        font.setPointSizeF(area.FontSize);
    font.setBold(FlagIsSet(area.FontBold));
    font.setItalic(FlagIsSet(area.FontItalic));
    txtTab[tab]->setFont(font);
}

void frmText::PlacePrintCheck()
{
    const QRect header = cmdTab->tabBar()->tabRect(currentTab_);
    const int width = chkPrintThisArea->sizeHint().width();
    // Centres the check box under the tab's header but keeps it 6 pixels from both edges. With the
    // bar at 0, a header centre of 50 and a width of 120, 50 - 60 = -10 becomes 6. The tab widget
    // must be at least width + 12 wide, as std::clamp needs its lower bound not above its upper.
    const int left =
        std::clamp(cmdTab->tabBar()->x() + header.center().x() - width / 2, 6, cmdTab->width() - width - 6);
    chkPrintThisArea->setGeometry(left, cmdTab->tabBar()->geometry().bottom() + 6, width,
                                  chkPrintThisArea->sizeHint().height());
    // The pages share the tab widget as ancestor and could otherwise be drawn over the check box.
    chkPrintThisArea->raise();
}

void frmText::ShowTextTab()
{
    platform::ui::SetCheckValue(chkPrintThisArea, appshell::IsNonZero(areas_[currentTab_].Printme));
    PlacePrintCheck();
    // Tokens go into the box of the current tab, and the limiting conditions box is not edited
    // here.
    const bool insertable = currentTab_ != kLimitConditions;
    cmdInsert->setEnabled(insertable);
    lstInsert->setEnabled(insertable);
}

void frmText::cmdTab_Click()
{
    const int shown = cmdTab->currentIndex();
    if (shown == currentTab_ || shown < 0)
        return;
    // Must be set before ShowTextTab, which reads the area and header through it.
    currentTab_ = shown;
    ShowTextTab();
}

void frmText::chkPrintThisArea_Click()
{
    areas_[currentTab_].Printme = platform::basic::ToFlag(appshell::IsChecked(chkPrintThisArea));
}

void frmText::cmdFont_Click()
{
    // The chosen font shows in the box at once, but the settings wait for StoreTextsForm.
    if (FlagIsSet(ChoosePrintAreaFont(areas_[currentTab_])))
        ApplyTextFont(currentTab_);
}

void frmText::cmdInsert_Click()
{
    InsertChosenToken(lstInsert, txtTab[currentTab_]);
}

int16_t frmText::TextsChanged() const
{
    // Compares flags and fonts for all three areas, but text only for the two tabs that can be
    // edited.
    for (int i = 0; i < 3; ++i) {
        if (FlagIsSet(PrintAreaChanged(settings::lyoExtras[i], areas_[i])))
            return platform::basic::kFlagTrue;
    }
    return platform::basic::ToFlag(TextDiffers(txtTab[kCoverLetter], settings::txtCoverLetter) ||
                                   TextDiffers(txtTab[kAppendix], settings::txtAppendix));
}

int16_t frmText::ValidateTexts()
{
    // Only a changed text that is printed by default is checked.
    const std::pair<int, const QString*> texts[] = {{kCoverLetter, &settings::txtCoverLetter},
                                                    {kAppendix, &settings::txtAppendix}};
    for (const auto& [tab, stored] : texts) {
        // The tests run left to right, so the spelling check starts only when both others hold: a
        // changed appendix with its print flag off passes unchecked. The first failure returns and
        // leaves the form unsaved.
        if (TextDiffers(txtTab[tab], *stored) && FlagIsSet(areas_[tab].Printme) &&
            !SpellCheckOnItsTab(cmdTab, tab, txtTab[tab]))
            return platform::basic::kFlagFalse;
    }
    return platform::basic::kFlagTrue;
}

void frmText::StoreTextsForm()
{
    // Written for all three, since the print flag and font of the limiting conditions can change
    // here too.
    for (int i = 0; i < 3; ++i)
        settings::lyoExtras[i] = areas_[i];
    // An unchanged text keeps its stored line breaks.
    if (TextDiffers(txtTab[kCoverLetter], settings::txtCoverLetter))
        settings::txtCoverLetter = txtTab[kCoverLetter]->toPlainText();
    if (TextDiffers(txtTab[kAppendix], settings::txtAppendix))
        settings::txtAppendix = txtTab[kAppendix]->toPlainText();
}

void frmText::cmdOk_Click()
{
    if (!FlagIsSet(ValidateTexts()))
        return;
    // TextsChanged must be read before the store step runs; afterwards the settings would match
    // the form.
    FinishEditor(FlagIsSet(TextsChanged()), [this] { StoreTextsForm(); });
}

void frmText::cmdCancel_Click()
{
    // Nothing needs undoing here, because edits have touched only the boxes and areas_.
    CancelEditor(FlagIsSet(TextsChanged()));
}

} // namespace customization
