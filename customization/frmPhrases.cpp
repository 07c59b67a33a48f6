/*
 * Builds a tabbed editor with one text box per phrase and moves text between those boxes and
 * settings::arrPhrases. Loading copies the phrases into the boxes, where edits stay until OK has
 * run the spelling check and handed the store step to FinishEditor. The tab number, the txtTab
 * index and the phrase index are the same number throughout. currentTab_ follows the visible tab
 * and decides where a token is inserted and where checking starts.
 */
#include "customization/frmPhrases.h"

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
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace customization {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;
using settings::kPhraseCount;

namespace {

constexpr int kFormWidth = 10200;
constexpr int kLeft = 120;
constexpr int kTabTop = 600;
constexpr int kTabWidth = kFormWidth - 2 * kLeft;
constexpr int kTabHeight = 3600;
// Positions are in twips and build on one another, so a taller tab pushes down all that follows:
// the panel starts at 600 + 3600 + 180 = 4380 and the buttons at 4380 + 1500 + 240 = 6120.
constexpr int kPanelTop = kTabTop + kTabHeight + 180;
constexpr int kPanelHeight = 1500;
constexpr int kButtonTop = kPanelTop + kPanelHeight + 240;

} // namespace

frmPhrases::frmPhrases() : Form(QStringLiteral("frmPhrases"))
{
    setCaption(QStringLiteral("VELOR - Common Phrases Library"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    lblHeading =
        EditorHeading(this, QStringLiteral("Define phrases library to be used for appraisal / jewelry description"),
                      kLeft, 90, kTabWidth);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    cmdTab->setUsesScrollButtons(false);
    PlaceAt(cmdTab, kLeft, kTabTop, kTabWidth, kTabHeight);
    for (int phrase = 0; phrase < kPhraseCount; ++phrase) {
        auto* page = new QWidget;
        page->setObjectName(platform::ui::ControlName(QStringLiteral("fraTab"), phrase));
        // The ampersand makes the letter an Alt shortcut; phrase 2 gets "&C", reached with Alt+C.
        cmdTab->addTab(page, QStringLiteral("&") + QChar(u'A' + phrase));
        auto* box = txtTab.add(phrase, new QPlainTextEdit(page));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        PlaceAt(box, 120, 120, kTabWidth - 300, kTabHeight - 720);
    }

    const InsertPanel panel = BuildInsertPanel(
        this, QStringLiteral("&<< Insert selection"),
        QStringLiteral("Position the cursor in text (at left) at the desired location. Select \"mail merge\" item "
                       "(below) then click Insert selection"),
        kLeft, kPanelTop, kTabWidth, kPanelHeight);
    lblInsertHint = panel.hint;
    cmdInsert = panel.cmdInsert;
    lstInsert = panel.lstInsert;

    // Fills cmdCancel, cmdOk and imgFinish, so it must run before the connects below use them.
    BuildFinishButtons(this, kFormWidth - kLeft, kButtonTop, cmdCancel, cmdOk, imgFinish);

    // Connected after the tabs are added, so adding the first page does not call the handler
    // during construction.
    connect(cmdTab, &QTabWidget::currentChanged, this, [this] { cmdTab_Click(); });
    connect(cmdInsert, &QPushButton::clicked, this, &frmPhrases::cmdInsert_Click);
    connect(lstInsert, &QListWidget::itemDoubleClicked, this, [this] { cmdInsert_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmPhrases::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPhrases::cmdCancel_Click);
    resize(platform::ui::TwipsToPixels(kFormWidth), platform::ui::TwipsToPixels(kButtonTop + 600));
}

void frmPhrases::Load()
{
    LoadPhrasesForm();
}

void frmPhrases::LoadPhrasesForm()
{
    for (int phrase = 0; phrase < kPhraseCount; ++phrase)
        txtTab[phrase]->setPlainText(settings::arrPhrases[phrase]);
    // Taken from the widget because a repeated load may find another tab showing.
    currentTab_ = cmdTab->currentIndex();
}

int16_t frmPhrases::PhrasesChanged() const
{
    for (int phrase = 0; phrase < kPhraseCount; ++phrase) {
        if (TextDiffers(txtTab[phrase], settings::arrPhrases[phrase]))
            return platform::basic::kFlagTrue;
    }
    return platform::basic::kFlagFalse;
}

int16_t frmPhrases::ValidatePhrases()
{
    const int start = currentTab_;
    for (int k = 0; k < kPhraseCount; ++k) {
        // Starts at the visible tab and wraps round, so with twelve phrases and start 10 the order
        // is 10, 11, 0, up to 9. Unchanged phrases are skipped, and the first failed check ends
        // the loop.
        const int phrase = (start + k) % kPhraseCount;
        if (TextDiffers(txtTab[phrase], settings::arrPhrases[phrase]) &&
            !SpellCheckOnItsTab(cmdTab, phrase, txtTab[phrase]))
            return platform::basic::kFlagFalse;
    }
    return platform::basic::kFlagTrue;
}

void frmPhrases::StorePhrasesForm()
{
    for (int phrase = 0; phrase < kPhraseCount; ++phrase) {
        // Phrases that do not differ keep their stored string as it was, because toPlainText
        // returns its own form of line breaks.
        if (TextDiffers(txtTab[phrase], settings::arrPhrases[phrase]))
            settings::arrPhrases[phrase] = txtTab[phrase]->toPlainText();
    }
}

void frmPhrases::cmdTab_Click()
{
    const int shown = cmdTab->currentIndex();
    // QTabWidget reports -1 when it has no page; that must not reach currentTab_, which indexes
    // txtTab.
    if (shown != currentTab_ && shown >= 0)
        currentTab_ = shown;
}

void frmPhrases::cmdInsert_Click()
{
    InsertChosenToken(lstInsert, txtTab[currentTab_]);
}

void frmPhrases::cmdOk_Click()
{
    if (!FlagIsSet(ValidatePhrases()))
        return;
    // The changed flag is worked out before the call, while the settings still hold the old
    // phrases to compare with.
    FinishEditor(FlagIsSet(PhrasesChanged()), [this] { StorePhrasesForm(); });
}

void frmPhrases::cmdCancel_Click()
{
    CancelEditor(FlagIsSet(PhrasesChanged()));
}

} // namespace customization
