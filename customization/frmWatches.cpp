/*
 * Maintains a sorted list of brand names in a combo box that serves as the working copy while the
 * form is open. Loading fills it from settings::arrWatchBrands, the Add and Remove buttons edit it
 * and raise changed_, and the settings are replaced only through the callback given to
 * FinishEditor on OK. Cancel leaves the settings alone and passes on changed_. OK requires at
 * least one brand, even when nothing was edited.
 */
#include "customization/frmWatches.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/EditorButtons.h"
#include "customization/TermLists.h"
#include "customization/TextEditorParts.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace customization {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;

namespace {

constexpr int kLeft = 120;
constexpr int kFormWidth = 7200;
constexpr int kFrameWidth = kFormWidth - 2 * kLeft;
constexpr int kFrameHeight = 1560;
// Below two frames, each followed by a gap of 180: 240 + 2 * (1560 + 180) = 3720 twips.
constexpr int kButtonTop = 240 + 2 * (kFrameHeight + 180);

// Puts a wrapped explanation at the top of a frame, which owns the label as its parent. It ends at
// 300 + 480 = 780, above the controls that start at 870.
QLabel* Hint(QWidget* frame, const QString& text)
{
    auto* hint = new QLabel(text, frame);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceAt(hint, 180, 300, kFrameWidth - 360, 480);
    return hint;
}

} // namespace

frmWatches::frmWatches() : Form(QStringLiteral("frmWatches"))
{
    setCaption(QStringLiteral("VELOR - Watches Setup"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    fraAdd = new QGroupBox(QStringLiteral("Add a Brand name to list:"), this);
    fraAdd->setObjectName(QStringLiteral("fraAdd"));
    PlaceAt(fraAdd, kLeft, 240, kFrameWidth, kFrameHeight);
    Hint(fraAdd, QStringLiteral("To add a brand name to the list type the Brand name fin the space below then click "
                                "Add to List"));
    txtBrand = new QLineEdit(fraAdd);
    txtBrand->setObjectName(QStringLiteral("txtBrand"));
    platform::ui::SetMaxLength(txtBrand, 50);
    PlaceAt(txtBrand, 180, 900, kFrameWidth - 2340, 345);
    cmdAdd = new QPushButton(QStringLiteral("Add to List"), fraAdd);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    // With auto-default off, the button does not claim Enter when it has the focus; cmdOk is made
    // the default button below. The same holds for cmdRemove.
    cmdAdd->setAutoDefault(false);
    PlaceAt(cmdAdd, kFrameWidth - 2040, 870, 1860, 405);

    fraRemove = new QGroupBox(QStringLiteral("Remove a Brand name from list:"), this);
    fraRemove->setObjectName(QStringLiteral("fraRemove"));
    PlaceAt(fraRemove, kLeft, 240 + kFrameHeight + 180, kFrameWidth, kFrameHeight);
    Hint(fraRemove, QStringLiteral("To remove a brand name from the list select the Brand name from the list below "
                                   "then click Remove from List"));
    lstBrand = new QComboBox(fraRemove);
    lstBrand->setObjectName(QStringLiteral("lstBrand"));
    lstBrand->setEditable(false);
    PlaceAt(lstBrand, 180, 900, kFrameWidth - 2340, 345);
    cmdRemove = new QPushButton(QStringLiteral("Remove from List"), fraRemove);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemove->setAutoDefault(false);
    PlaceAt(cmdRemove, kFrameWidth - 2040, 870, 1860, 405);

    BuildFinishButtons(this, kFormWidth - kLeft, kButtonTop, cmdCancel, cmdOk, imgFinish);
    platform::ui::SetDefaultButton(this, cmdOk);

    connect(cmdAdd, &QPushButton::clicked, this, &frmWatches::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmWatches::cmdRemove_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmWatches::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWatches::cmdCancel_Click);
    resize(platform::ui::TwipsToPixels(kFormWidth), platform::ui::TwipsToPixels(kButtonTop + 600));
}

void frmWatches::Load()
{
    LoadBrandsForm();
}

// Expects an empty combo box, because addItems appends to what is there. Sorting happens by
// insertion: listed is in order before each step, which lets SortedPlace find the position for the
// next trimmed name.
void frmWatches::LoadBrandsForm()
{
    const int count = settings::ListEntryCount(settings::arrWatchBrands);
    QStringList listed;
    for (int i = 0; i < count; ++i) {
        const QString brand = platform::ui::TrimBlanks(settings::arrWatchBrands.at(i));
        listed.insert(SortedPlace(listed, brand), brand);
    }
    lstBrand->addItems(listed);
    // Filling an empty combo box selects its first entry; clearing that makes the user choose a
    // brand before Remove acts.
    lstBrand->setCurrentIndex(-1);
    changed_ = platform::basic::kFlagFalse;
}

// Trims the typed name and refuses one that is blank. A valid name goes to its sorted place and is
// selected there to show where it landed. The focus returns to the text box either way, ready for
// the next name.
void frmWatches::cmdAdd_Click()
{
    const QString brand = platform::ui::TrimBlanks(txtBrand->text());
    if (brand.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Brn2"), QString());
    } else {
        // SortedPlace works on a string list, so the names now in the combo box are collected
        // first.
        QStringList listed;
        for (int i = 0; i < lstBrand->count(); ++i)
            listed << lstBrand->itemText(i);
        const int place = SortedPlace(listed, brand);
        lstBrand->insertItem(place, brand);
        lstBrand->setCurrentIndex(place);
        changed_ = platform::basic::kFlagTrue;
        txtBrand->clear();
    }
    txtBrand->setFocus();
}

void frmWatches::cmdRemove_Click()
{
    const int chosen = lstBrand->currentIndex();
    if (chosen < 0) {
        appshell::ShowWarning(QStringLiteral("Brn3"), QString());
        return;
    }
    lstBrand->removeItem(chosen);
    // Removing the current entry makes the combo box select a neighbour; without this reset a
    // second click would delete that one too.
    lstBrand->setCurrentIndex(-1);
    // Marks the edit itself, not a difference from the settings: adding a name and removing it
    // again still counts as a change.
    changed_ = platform::basic::kFlagTrue;
    lstBrand->setFocus();
}

int16_t frmWatches::ValidateBrands()
{
    if (lstBrand->count() > 0)
        return platform::basic::kFlagTrue;
    appshell::ShowWarning(QStringLiteral("Brn4"), QString());
    return platform::basic::kFlagFalse;
}

// Rebuilds the settings list from the combo box, so its order becomes the stored order. Two brands
// give three strings, the last one empty.
void frmWatches::StoreBrandsForm()
{
    QStringList brands;
    for (int i = 0; i < lstBrand->count(); ++i)
        brands << lstBrand->itemText(i);
    brands << QString(); // the list's empty slot after its entries
    settings::arrWatchBrands = brands;
}

void frmWatches::cmdOk_Click()
{
    // An empty list is refused before FinishEditor is reached, so it cannot replace the stored
    // brands.
    if (!FlagIsSet(ValidateBrands()))
        return;
    FinishEditor(FlagIsSet(changed_), [this] { StoreBrandsForm(); });
}

void frmWatches::cmdCancel_Click()
{
    CancelEditor(FlagIsSet(changed_));
}

} // namespace customization
