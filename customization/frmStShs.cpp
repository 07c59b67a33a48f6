/*
 * Builds a seven-tab editor for three lists of names and moves them between text boxes and the
 * settings. Each box sits at the index of its list entry, with a label beside it that shows the
 * default name and also serves as the source when defaults are restored. Loading, comparing,
 * storing and restoring all limit themselves through EditedCount, so they agree on which boxes
 * count. Restoring only changes boxes; the settings change when StoreListsForm runs, which
 * cmdOk_Click hands to FinishEditor.
 */
#include "customization/frmStShs.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "customization/TermLists.h"
#include "customization/TextEditorParts.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace customization {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;

namespace {

constexpr int kLeft = 120;
constexpr int kFormWidth = 10320;
constexpr int kTabTop = 600;
constexpr int kTabWidth = kFormWidth - 2 * kLeft;
constexpr int kRowsPerColumn = 11;
constexpr int kRowHeight = 360;
constexpr int kLabelWidth = 2100;
constexpr int kBoxWidth = 2460;
// A column takes 2100 + 2460 + 360 = 4920 twips. Two columns after the 240 margin end at 10080,
// which is exactly kTabWidth, so a page has room for 22 rows and a third column would start
// outside it.
constexpr int kColumnWidth = kLabelWidth + kBoxWidth + 360;
// Eleven rows give 240 + 3960 + 600 = 4800, which puts the restore buttons at 5580 and the finish
// buttons at 6180.
constexpr int kTabHeight = 240 + kRowsPerColumn * kRowHeight + 600;
constexpr int kRestoreTop = kTabTop + kTabHeight + 180;
constexpr int kButtonTop = kRestoreTop + 600;

// The order is fixed by the page numbers used in the constructor and in RestoreDefaults: 0 is
// jewelry, 1 is shapes, and 2 to 6 are the stone ranges.
const char* const kTabCaptions[7] = {"&Jewelry",      "&Shapes",       "Stones (&A-D)", "Stones (&E-M)",
                                     "Stones (&N-R)", "Stones (&S-Z)", "&Diamond"};

// The three lists with their boxes and defaults.
struct TermList {
    // A reference to the settings list itself, so assigning to an entry changes the settings at
    // once.
    QStringList& entries;
    const platform::ui::ControlArray<QLineEdit>& boxes;
    int boxCount;
};

// Boxes past the list's count hold nothing the list keeps; entries past the boxes are kept unseen.
int EditedCount(const QStringList& list, int boxCount)
{
    // With 30 entries and 40 boxes the result is 30; with 50 entries and 40 boxes it is 40. Either
    // way an index below it is valid for both.
    return std::min(settings::ListEntryCount(list), boxCount);
}

} // namespace

frmStShs::frmStShs() : Form(QStringLiteral("frmStShs"))
{
    setCaption(QStringLiteral("VELOR - Stones and Shapes Definition"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    lblHeading = EditorHeading(this, QStringLiteral("Setup stones and shapes names"), kLeft, 90, kTabWidth);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    PlaceAt(cmdTab, kLeft, kTabTop, kTabWidth, kTabHeight);
    for (int tab = 0; tab < 7; ++tab)
        cmdTab->addTab(fraTab1.add(tab, new QWidget), QString::fromLatin1(kTabCaptions[tab]));

    // One name box per code, two columns a tab.
    const auto addBoxes = [](QWidget* page, platform::ui::ControlArray<QLineEdit>& boxes,
                             platform::ui::ControlArray<QLabel>& labels, const QStringList& defaults, int first,
                             int count) {
        for (int row = 0; row < count; ++row) {
            // The index runs on across pages while the row starts again at 0 on each, so position
            // comes from the row and identity from the index. Row 13 lands in the second column,
            // third line: left 240 + 4920 = 5160, top 240 + 2 * 360 = 960.
            const int index = first + row;
            const int left = 240 + (row / kRowsPerColumn) * kColumnWidth;
            const int top = 240 + (row % kRowsPerColumn) * kRowHeight;
            // The defaults list must reach first + count - 1, since at() requires a valid index.
            // RestoreDefaults reads this label text back, so changing the label changes what is
            // restored.
            auto* label = labels.add(index, new QLabel(defaults.at(index), page));
            PlaceAt(label, left, top, kLabelWidth, kRowHeight - 30);
            auto* box = boxes.add(index, new QLineEdit(page));
            platform::ui::SetMaxLength(box, 50);
            platform::ui::SetSelectAllOnFocus(box);
            PlaceAt(box, left + kLabelWidth, top - 15, kBoxWidth, kRowHeight - 30);
        }
    };
    addBoxes(fraTab1[0], txtJewelry, lblJewelry, DefaultJewelryNames(), 0, kJewelryBoxes);
    addBoxes(fraTab1[1], txtShape, lblShape, DefaultShapeNames(), 0, kShapeBoxes);
    // The five stone pages share one box array and one label array. Their ranges together must
    // cover each index below kStoneBoxes, because LoadListsForm visits them all.
    for (int t = 0; t < 5; ++t)
        addBoxes(fraTab1[2 + t], txtStone, lblStone, DefaultStoneNames(), kStoneTabs[t].first, kStoneTabs[t].count);

    lblRestore = new QLabel(QStringLiteral("Restore labels to program defaults:"), this);
    lblRestore->setObjectName(QStringLiteral("lblRestore"));
    PlaceAt(lblRestore, kLeft, kRestoreTop + 60, 2880, 300);
    cmdRestoreWindow = new QPushButton(QStringLiteral("Current &Window"), this);
    cmdRestoreWindow->setObjectName(QStringLiteral("cmdRestoreWindow"));
    cmdRestoreWindow->setAutoDefault(false);
    PlaceAt(cmdRestoreWindow, kLeft + 3000, kRestoreTop, 1800, 420);
    cmdRestoreAll = new QPushButton(QStringLiteral("&All"), this);
    cmdRestoreAll->setObjectName(QStringLiteral("cmdRestoreAll"));
    cmdRestoreAll->setAutoDefault(false);
    PlaceAt(cmdRestoreAll, kLeft + 4920, kRestoreTop, 1500, 420);

    BuildFinishButtons(this, kFormWidth - kLeft, kButtonTop, cmdCancel, cmdOk, imgFinish);
    // Enter goes to OK; the restore buttons have autoDefault off so that they do not take it over
    // when focused.
    platform::ui::SetDefaultButton(this, cmdOk);

    connect(cmdTab, &QTabWidget::currentChanged, this, [this] { cmdTab_Click(); });
    connect(cmdRestoreWindow, &QPushButton::clicked, this, &frmStShs::cmdRestoreWindow_Click);
    connect(cmdRestoreAll, &QPushButton::clicked, this, &frmStShs::cmdRestoreAll_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmStShs::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStShs::cmdCancel_Click);
    resize(platform::ui::TwipsToPixels(kFormWidth), platform::ui::TwipsToPixels(kButtonTop + 600));
}

void frmStShs::Load()
{
    LoadListsForm();
}

void frmStShs::LoadListsForm()
{
    const TermList lists[] = {{settings::arrJewelryTypes, txtJewelry, kJewelryBoxes},
                              {settings::arrShapeNames, txtShape, kShapeBoxes},
                              {settings::arrStoneNames, txtStone, kStoneBoxes}};
    for (const TermList& list : lists) {
        const int count = EditedCount(list.entries, list.boxCount);
        for (int i = 0; i < list.boxCount; ++i) {
            // Boxes beyond the list's count are emptied and disabled, so nobody can type a name
            // that StoreListsForm would skip.
            list.boxes[i]->setText(i < count ? WithoutTrailingBlanks(list.entries.at(i)) : QString());
            list.boxes[i]->setEnabled(i < count);
        }
    }
    currentTab_ = cmdTab->currentIndex();
}

int16_t frmStShs::ListsChanged() const
{
    const TermList lists[] = {{settings::arrJewelryTypes, txtJewelry, kJewelryBoxes},
                              {settings::arrShapeNames, txtShape, kShapeBoxes},
                              {settings::arrStoneNames, txtStone, kStoneBoxes}};
    for (const TermList& list : lists) {
        const int count = EditedCount(list.entries, list.boxCount);
        for (int i = 0; i < count; ++i) {
            // Trimmed the same way as in StoreListsForm, so a list that was just stored compares
            // as unchanged and blanks typed around a name do not count as an edit.
            if (platform::ui::TrimBlanks(list.boxes[i]->text()) != list.entries.at(i))
                return platform::basic::kFlagTrue;
        }
    }
    return platform::basic::kFlagFalse;
}

void frmStShs::StoreListsForm()
{
    const TermList lists[] = {{settings::arrJewelryTypes, txtJewelry, kJewelryBoxes},
                              {settings::arrShapeNames, txtShape, kShapeBoxes},
                              {settings::arrStoneNames, txtStone, kStoneBoxes}};
    for (const TermList& list : lists) {
        const int count = EditedCount(list.entries, list.boxCount);
        // Replaces entries in place; the list keeps its length, and entries without a box keep
        // their value.
        for (int i = 0; i < count; ++i)
            list.entries[i] = platform::ui::TrimBlanks(list.boxes[i]->text());
    }
}

void frmStShs::RestoreDefaults(int tab)
{
    const auto restore = [](const QStringList& entries, const platform::ui::ControlArray<QLineEdit>& boxes,
                            const platform::ui::ControlArray<QLabel>& labels, int boxCount, int first, int count) {
        const int edited = EditedCount(entries, boxCount);
        // Stops at the end of the page's range or of the edited entries, whichever comes first.
        // For first 40, count 22 and 50 edited entries, boxes 40 to 49 are refilled and the
        // disabled ones stay empty.
        for (int i = first; i < first + count && i < edited; ++i)
            boxes[i]->setText(labels[i]->text());
    };
    // The tests are separate ifs, not a chain, so a negative tab passes through all of them and
    // restores each list.
    if (tab < 0 || tab == 0)
        restore(settings::arrJewelryTypes, txtJewelry, lblJewelry, kJewelryBoxes, 0, kJewelryBoxes);
    if (tab < 0 || tab == 1)
        restore(settings::arrShapeNames, txtShape, lblShape, kShapeBoxes, 0, kShapeBoxes);
    for (int t = 0; t < 5; ++t) {
        if (tab < 0 || tab == 2 + t)
            restore(settings::arrStoneNames, txtStone, lblStone, kStoneBoxes, kStoneTabs[t].first, kStoneTabs[t].count);
    }
}

void frmStShs::cmdTab_Click()
{
    const int shown = cmdTab->currentIndex();
    if (shown != currentTab_ && shown >= 0)
        currentTab_ = shown;
}

void frmStShs::cmdRestoreWindow_Click()
{
    // Restoring overwrites names typed on this tab, so it goes ahead only after a true answer.
    if (appshell::ConfirmCancelChanges())
        RestoreDefaults(currentTab_);
}

void frmStShs::cmdRestoreAll_Click()
{
    if (appshell::ConfirmCancelChanges())
        RestoreDefaults(-1);
}

void frmStShs::cmdOk_Click()
{
    // ListsChanged is evaluated before the call, while the settings still hold the old names; the
    // store step is passed along as a callback.
    FinishEditor(FlagIsSet(ListsChanged()), [this] { StoreListsForm(); });
}

void frmStShs::cmdCancel_Click()
{
    CancelEditor(FlagIsSet(ListsChanged()));
}

} // namespace customization
