/*
 * Shows the setup menu and remembers whether one of the editors it opened has changed the settings
 * in memory. One table, kEntries, drives the buttons, their descriptions, the form each opens and
 * which are disabled for the mini certificate. A click clears the shared change flag and opens the
 * editor; when the menu is activated again, Activate reads the flags the editor left behind.
 * Finish saves if a change was noted, and Cancel asks before giving one up.
 */
#include "customization/frmMain.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/CustomizationValues.h"
#include "customization/SettingsWriters.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/MenuRows.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace customization {

namespace {

constexpr int kButtonTwips = 1800;

// The index is both the position in the control arrays and the number cmdCommon_Click receives. It
// is independent of the place in the table.
struct MenuEntry {
    int index;
    const char* caption;
    const char* form;
    const char* description;
    bool certificateOnly; // disabled while the mini certificate is customized
};

// In the order they stand on the menu.
constexpr std::array<MenuEntry, 11> kEntries{{
    {0, "Pa&ge", "frmPaper", "Page - Setup page Orientation, Margins and Border.", false},
    {1, "&Layout", "frmFonts", "Layout - Setup certificate Header, Body and Footer, text and fonts.", false},
    {2, "La&bels", "frmLabels", "Labels - Setup certificate detailed Body text.", true},
    {3, "&Text", "frmText", "Text - Define Cover Letter and Appendix text for attachments to certificate.", true},
    {8, "Li&miting Conditions", "frmText0",
     "Limiting Conditions - Define text specific to appraisal type for attachments to certificate.", true},
    {4, "Termi&nology", "frmStShs", "Terminology - Define Stones and Shapes names.", true},
    {9, "&Watches", "frmWatches", "Watches - Define table of brand names of watches.", true},
    {5, "Fact&ors", "frmFactors",
     "Factors - Define required precision, Display resolution, default Units of measurement and Date format.", false},
    {10, "&Library", "frmPhrases", "Library - Setup common text / phrases library.", false},
    {6, "&Print", "frmPrint", "Print - Print sample certificate.", false},
    {7, "&Finish", "", "Finish - Save new setup.", false},
}};

// The table has to be searched because its order is that of the menu: the fifth entry carries
// index 8, not 4. An unknown index gives null, which EditorFormName turns into an empty name.
const MenuEntry* Entry(int index)
{
    for (const MenuEntry& entry : kEntries) {
        if (entry.index == index)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString frmMain::EditorFormName(int index)
{
    const MenuEntry* entry = Entry(index);
    return entry ? QString::fromLatin1(entry->form) : QString();
}

frmMain::frmMain() : Form(QStringLiteral("frmMain"))
{
    setCaption(QStringLiteral("VELOR - Setup"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    lblMini_Maxi = new QLabel(QStringLiteral("MINI CERTIFICATE SETTINGS"), this);
    lblMini_Maxi->setObjectName(QStringLiteral("lblMini_Maxi"));
    QFont heading = platform::ui::ApplicationFont();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    lblMini_Maxi->setFont(heading);
    lblMini_Maxi->setStyleSheet(QStringLiteral("color: red;"));
    lblMini_Maxi->setAlignment(Qt::AlignCenter);
    lblMini_Maxi->setVisible(false);
    outer->addWidget(lblMini_Maxi);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    platform::ui::MenuRows rows(this, grid);
    for (const MenuEntry& entry : kEntries) {
        QPushButton* button = rows.addArrayButton(cmdCommon, lblCommon, entry.index, QString::fromLatin1(entry.caption),
                                                  QString::fromLatin1(entry.description), 5400);
        button->setMinimumWidth(platform::ui::TwipsToPixels(kButtonTwips));
        // The button reports its table index rather than its row, so Limiting Conditions, fifth on
        // the menu, sends 8.
        const int index = entry.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdCommon_Click(index); });
    }

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setMinimumWidth(platform::ui::TwipsToPixels(kButtonTwips));
    // After the loop, row() is the row below the last entry, which puts Cancel at the foot of the
    // menu.
    grid->addWidget(cmdCancel, rows.row(), 0);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    platform::ui::SetCancelButton(this, cmdCancel);

    resize(platform::ui::TwipsToPixels(8400), platform::ui::TwipsToPixels(6300));
}

void frmMain::Load()
{
    // Both flags are reset on loading, so a change noted in an earlier session of the menu does
    // not carry over.
    firstActivation_ = true;
    settingsChanged_ = false;
    const bool mini = numSetupKind == settings::kMiniCertificateKind;
    lblMini_Maxi->setVisible(mini);
    // For the mini certificate this disables Labels, Text, Limiting Conditions, Terminology and
    // Watches. For the other kind the same call enables them again.
    for (const MenuEntry& entry : kEntries)
        cmdCommon[entry.index]->setEnabled(!(mini && entry.certificateOnly));
}

void frmMain::Activate()
{
    // The first activation comes from opening the menu, not from an editor closing, so flags left
    // by earlier windows must not count as a change.
    if (firstActivation_) {
        firstActivation_ = false;
        return;
    }
    // Both flags are required: an editor that was cancelled, or closed with OK without a change,
    // leaves the mark as it was. The mark is not cleared here, so one changed editor is enough
    // even if later ones are cancelled.
    if (platform::basic::FlagIsSet(appshell::numDialogOK) && platform::basic::FlagIsSet(appraisaldb::numDataChanged))
        settingsChanged_ = true;
}

void frmMain::cmdCommon_Click(int index)
{
    // Cleared before an editor opens, so that Activate sees what this editor did and not a flag
    // left by a former one.
    appraisaldb::numDataChanged = platform::basic::kFlagFalse;
    // Finish has no form to open and is handled before the name lookup. Without a noted change it
    // closes the menu and writes nothing.
    if (index == kFinish) {
        if (settingsChanged_)
            SaveAllSettings();
        appshell::CloseFormAndResume();
        return;
    }
    const QString name = EditorFormName(index);
    if (!name.isEmpty())
        appshell::GoToForm(name, 0);
}

void frmMain::cmdCancel_Click()
{
    // With nothing changed the question is skipped and the menu closes at once; otherwise it
    // closes only if the user confirms.
    if (!settingsChanged_ || appshell::ConfirmCancelChanges())
        appshell::CloseFormAndResume();
}

} // namespace customization
