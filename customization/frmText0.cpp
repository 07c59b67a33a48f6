/*
 * Builds and runs an editor with one tab page per appraisal type, where the type index ties
 * together the page, its four input boxes and the matching entries of the settings arrays. Loading
 * copies the settings into the boxes, and from then on the boxes hold the edits. OK validates
 * first, then hands FinishEditor the result of comparing boxes with settings and a callback that
 * writes them back; Cancel passes on the comparison alone. currentTab_ follows the tab widget and
 * decides where tokens are inserted and where the spell check begins.
 */
#include "customization/frmText0.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "customization/TextEditorParts.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QLabel>
#include <QLineEdit>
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
using settings::kAppraisalTypeCount;

namespace {

constexpr int kLeft = 120;
constexpr int kTabTop = 600;
// The narrowest tab width, in twips; the constructor widens it when the tab headers need more
// room.
constexpr int kDesignTabWidth = 11400;
constexpr int kTabHeight = 4980;
constexpr int kTextHeight = 2820;
constexpr int kLabelWidth = 3600;
constexpr int kPanelHeight = 1500;

// The position in this list is the type index used for the pages and the settings arrays, so
// reordering captions would put texts under the wrong type. The ampersand marks the shortcut
// letter of the tab.
const char* const kTypeCaptions[kAppraisalTypeCount] = {"&Appraisal",   "&Comparison",  "&Estate",     "&Insurance",
                                                        "&Liquidation", "&Replacement", "&Collateral", "&Diamond",
                                                        "&Gem",         "&Other",       "&Sale",       "&Fair Market"};

} // namespace

frmText0::frmText0() : Form(QStringLiteral("frmText0"))
{
    setCaption(QStringLiteral("VELOR - Limiting Conditions"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    cmdTab->setUsesScrollButtons(false);
    for (int type = 0; type < kAppraisalTypeCount; ++type) {
        // Created without a parent because addTab hands the page over to the tab widget.
        auto* page = new QWidget;
        page->setObjectName(platform::ui::ControlName(QStringLiteral("fraTab"), type));
        cmdTab->addTab(page, QString::fromLatin1(kTypeCaptions[type]));
    }
    // Twelve headers in one row: the form is as wide as they need.
    const int tabWidth =
        std::max(kDesignTabWidth, platform::ui::PixelsToTwips(cmdTab->tabBar()->sizeHint().width() + 8));
    // One margin on either side of the tabs: at the design width that is 11400 + 240 = 11640
    // twips.
    const int formWidth = tabWidth + 2 * kLeft;
    lblHeading = EditorHeading(this,
                               QStringLiteral("Define Limiting Conditions statement to be printed with the certificate "
                                              "(by type of appraisal)"),
                               kLeft, 90, tabWidth);
    PlaceAt(cmdTab, kLeft, kTabTop, tabWidth, kTabHeight);

    // The boxes start after the page margin, the label column and a gap: 120 + 3600 + 60 = 3780
    // twips.
    const int boxLeft = 120 + kLabelWidth + 60;
    for (int type = 0; type < kAppraisalTypeCount; ++type) {
        QWidget* page = cmdTab->widget(type);
        auto* text = txtTab.add(type, new QPlainTextEdit(page));
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        PlaceAt(text, 120, 120, tabWidth - 300, kTextHeight);
        // The first row below the text box lies at 120 + 2820 + 150 = 3090; the following rows
        // come at 3510 and 3930.
        int top = 120 + kTextHeight + 150;
        // Captures top by reference and moves it down 420 after placing a row, so the order of the
        // calls is the order on the page. The box is 330 high against 300 for the label; raising
        // it by 15 puts both on the same centre line.
        const auto row = [&](const QString& caption, QLineEdit* box, int maxLength, int width) {
            auto* label = new QLabel(caption, page);
            PlaceAt(label, 120, top, kLabelWidth, 300);
            platform::ui::SetMaxLength(box, maxLength);
            platform::ui::SetSelectAllOnFocus(box);
            PlaceAt(box, boxLeft, top - 15, width, 330);
            top += 420;
        };
        row(QStringLiteral("Label for certificate \"value\" line:"), txtLblValue.add(type, new QLineEdit(page)), 50,
            5400);
        auto* expiration = txtExpiration.add(type, new QLineEdit(page));
        row(QStringLiteral("Suggested renewal period in months:"), expiration, 2, 600);
        // The filter returns the key code when IsNumericKey accepts it against the text already
        // typed, and 0 otherwise. The box is captured by value as a pointer, since the loop
        // variable is gone by the time keys arrive.
        platform::ui::OnKeyPress(expiration, [expiration](int keyAscii) {
            return appshell::IsNumericKey(expiration->text(), static_cast<int16_t>(keyAscii), false) ? keyAscii : 0;
        });
        row(QStringLiteral("Label for certificate \"Title\":"), txtTtlValue.add(type, new QLineEdit(page)), 30, 3600);
    }

    const int panelTop = kTabTop + kTabHeight + 180;
    const InsertPanel panel = BuildInsertPanel(
        this, QStringLiteral("&<< Insert selection"),
        QStringLiteral("Position the cursor in text (at left) at the desired location. Select \"mail merge\" item "
                       "(below) then click Insert selection"),
        kLeft, panelTop, tabWidth, kPanelHeight);
    lblInsertHint = panel.hint;
    cmdInsert = panel.cmdInsert;
    lstInsert = panel.lstInsert;

    const int buttonTop = panelTop + kPanelHeight + 240;
    // cmdCancel and cmdOk are null until this call, so the connections to them have to follow it.
    BuildFinishButtons(this, formWidth - kLeft, buttonTop, cmdCancel, cmdOk, imgFinish);

    // Connected after the pages exist: adding the first page already emits currentChanged, and
    // currentTab_ starts at 0 to match that page.
    connect(cmdTab, &QTabWidget::currentChanged, this, [this] { cmdTab_Click(); });
    connect(cmdInsert, &QPushButton::clicked, this, &frmText0::cmdInsert_Click);
    connect(lstInsert, &QListWidget::itemDoubleClicked, this, [this] { cmdInsert_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmText0::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmText0::cmdCancel_Click);
    resize(platform::ui::TwipsToPixels(formWidth), platform::ui::TwipsToPixels(buttonTop + 600));
}

void frmText0::Load()
{
    LoadLimitsForm();
}

void frmText0::LoadLimitsForm()
{
    // One entry supplies the font for the text boxes of all types; there is no font per type.
    const settings::PrintItem& limits = settings::lyoExtras[1];
    for (int type = 0; type < kAppraisalTypeCount; ++type) {
        // Starts from the font the box already has, so an empty name or a size of 0 or less keeps
        // that part, while bold and italic are taken from the settings in any case.
        QFont font = txtTab[type]->font();
        if (!limits.FontName.isEmpty())
            font.setFamily(limits.FontName);
        if (limits.FontSize > 0)
            font.setPointSizeF(limits.FontSize);
        font.setBold(FlagIsSet(limits.FontBold));
        font.setItalic(FlagIsSet(limits.FontItalic));
        txtTab[type]->setFont(font);
        txtTab[type]->setPlainText(settings::arrLimitConditions[type]);
        txtLblValue[type]->setText(settings::arrPurposeLabel[type]);
        txtExpiration[type]->setText(settings::arrPurposeExp[type]);
        txtTtlValue[type]->setText(settings::arrPurposeTitle[type]);
    }
    // Takes over the page on show, so inserting and validating work on it even if no tab has been
    // clicked yet.
    currentTab_ = cmdTab->currentIndex();
}

// Compares the boxes with the settings afresh on each call instead of tracking edits, so typing
// something and then restoring it counts as unchanged. The first difference ends the search.
int16_t frmText0::LimitsChanged() const
{
    for (int type = 0; type < kAppraisalTypeCount; ++type) {
        if (TextDiffers(txtTab[type], settings::arrLimitConditions[type]) ||
            txtLblValue[type]->text() != settings::arrPurposeLabel[type] ||
            txtExpiration[type]->text() != settings::arrPurposeExp[type] ||
            txtTtlValue[type]->text() != settings::arrPurposeTitle[type])
            return platform::basic::kFlagTrue;
    }
    return platform::basic::kFlagFalse;
}

int16_t frmText0::ValidateLimits()
{
    // From the type shown, round all twelve.
    const int start = currentTab_;
    // With page 10 shown the order is 10, 11, 0, 1 and so on up to 9. Texts that differ from the
    // settings go to the spell check, and the first check that returns false ends the run with
    // false. The renewal period is a number and is left out.
    for (int k = 0; k < kAppraisalTypeCount; ++k) {
        const int type = (start + k) % kAppraisalTypeCount;
        if (TextDiffers(txtTab[type], settings::arrLimitConditions[type]) &&
            !SpellCheckOnItsTab(cmdTab, type, txtTab[type]))
            return platform::basic::kFlagFalse;
        if (txtLblValue[type]->text() != settings::arrPurposeLabel[type] &&
            !SpellCheckOnItsTab(cmdTab, type, txtLblValue[type]))
            return platform::basic::kFlagFalse;
        if (txtTtlValue[type]->text() != settings::arrPurposeTitle[type] &&
            !SpellCheckOnItsTab(cmdTab, type, txtTtlValue[type]))
            return platform::basic::kFlagFalse;
    }
    return platform::basic::kFlagTrue;
}

void frmText0::StoreLimitsForm()
{
    for (int type = 0; type < kAppraisalTypeCount; ++type) {
        // The limiting conditions are written when TextDiffers reports a difference; otherwise the
        // stored string stays exactly as it was. The three single-line values are simply
        // overwritten.
        if (TextDiffers(txtTab[type], settings::arrLimitConditions[type]))
            settings::arrLimitConditions[type] = txtTab[type]->toPlainText();
        settings::arrPurposeLabel[type] = txtLblValue[type]->text();
        settings::arrPurposeExp[type] = txtExpiration[type]->text();
        settings::arrPurposeTitle[type] = txtTtlValue[type]->text();
    }
}

void frmText0::cmdTab_Click()
{
    const int shown = cmdTab->currentIndex();
    // A tab widget reports -1 when it has no current page; ignoring that keeps currentTab_ usable
    // as an index into txtTab.
    if (shown != currentTab_ && shown >= 0)
        currentTab_ = shown;
}

void frmText0::cmdInsert_Click()
{
    InsertChosenToken(lstInsert, txtTab[currentTab_]);
}

void frmText0::cmdOk_Click()
{
    // Validation comes before the comparison below, so LimitsChanged sees the boxes as the spell
    // check left them. A refusal keeps the form open with nothing stored.
    if (!FlagIsSet(ValidateLimits()))
        return;
    FinishEditor(FlagIsSet(LimitsChanged()), [this] { StoreLimitsForm(); });
}

void frmText0::cmdCancel_Click()
{
    CancelEditor(FlagIsSet(LimitsChanged()));
}

} // namespace customization
