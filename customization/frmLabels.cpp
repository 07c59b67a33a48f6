/*
 * Edits the certificate's label texts in memory, one box per label, spread over the tabs that
 * LabelTabs describes. Boxes and captions are both keyed by label index, which ties the tab layout
 * to the positions in arrPrtLabels. Load fills the boxes, BoxTexts gathers them again for
 * comparing and storing, and OK and Cancel hand the outcome to the shared FinishEditor and
 * CancelEditor. The array changes through StoreLabelsForm, not while the user types.
 */
#include "customization/frmLabels.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "settings/values/SettingsValues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace customization {

namespace {

constexpr int kRowsPerColumn = 11;

} // namespace

frmLabels::frmLabels() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Certificate Labels Definition"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblHeading = HeadingLabel(this, QStringLiteral("lblHeading"),
                              QStringLiteral("Setup labels as they should appear on certificate"));
    root->addWidget(lblHeading);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    const auto& tabs = LabelTabs();
    for (int t = 0; t < static_cast<int>(tabs.size()); ++t) {
        QWidget* page = fraTab.add(t, new QWidget);
        auto* grid = new QGridLayout(page);
        grid->setVerticalSpacing(4);
        const auto& labels = tabs[static_cast<std::size_t>(t)].labels;
        for (int k = 0; k < static_cast<int>(labels.size()); ++k) {
            const LabelDefault& label = labels[static_cast<std::size_t>(k)];
            // Labels run down a column and then continue in the next pair of grid columns. With 11
            // rows, k = 13 gives row 2 and column 2, so its caption stands in column 2 and its box
            // in column 3.
            const int row = k % kRowsPerColumn;
            const int column = (k / kRowsPerColumn) * 2;
            // The caption shows the default text and is also its source for RestoreDefaults, so
            // altering a caption at run time would alter what gets restored.
            QLabel* caption = lblLabel.add(label.index, new QLabel(QString::fromLatin1(label.text), page));
            QLineEdit* box = TextBox(page, QString(), kLabelMaxLength);
            txtLabel.add(label.index, box);
            box->setFixedWidth(box->fontMetrics().averageCharWidth() * kLabelMaxLength + 12);
            grid->addWidget(caption, row, column);
            grid->addWidget(box, row, column + 1);
        }
        // The row below the last label and the column after two caption and box pairs take up the
        // spare space, which keeps the boxes together at the top left.
        grid->setRowStretch(kRowsPerColumn, 1);
        grid->setColumnStretch(4, 1);
        cmdTab->addTab(page, QString::fromLatin1(tabs[static_cast<std::size_t>(t)].caption));
    }
    root->addWidget(cmdTab);
    // Connected after the pages are added, because a tab widget already signals a current page
    // when it receives its first one.
    connect(cmdTab, &QTabWidget::currentChanged, this, &frmLabels::cmdTab_Click);

    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(PlainLabel(this, QStringLiteral("Restore labels to program defaults:")));
    cmdRestoreWindow = new QPushButton(QStringLiteral("Current &Window"), this);
    cmdRestoreWindow->setObjectName(QStringLiteral("cmdRestoreWindow"));
    cmdRestoreAll = new QPushButton(QStringLiteral("&All"), this);
    cmdRestoreAll->setObjectName(QStringLiteral("cmdRestoreAll"));
    restoreRow->addWidget(cmdRestoreWindow);
    restoreRow->addWidget(cmdRestoreAll);
    restoreRow->addStretch(1);
    root->addLayout(restoreRow);
    connect(cmdRestoreWindow, &QPushButton::clicked, this, &frmLabels::cmdRestoreWindow_Click);
    connect(cmdRestoreAll, &QPushButton::clicked, this, &frmLabels::cmdRestoreAll_Click);

    BuildFinishButtons(this, root, cmdCancel, cmdOk, imgFinish);
    connect(cmdOk, &QPushButton::clicked, this, &frmLabels::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLabels::cmdCancel_Click);

    setFixedSize(sizeHint());
}

void frmLabels::Load()
{
    LoadLabelsForm();
}

void frmLabels::LoadLabelsForm()
{
    const int n = EditedLabelCount(settings::arrPrtLabels);
    for (int i = 0; i < n; ++i) {
        if (QLineEdit* box = txtLabel[i]) {
            // The limit is for typing: a longer stored label is shown whole, not cut at the limit.
            const QString text = LabelBoxText(settings::arrPrtLabels.at(i));
            // The limit must be raised before the text is set, since a line edit cuts its text to
            // the maximum length.
            platform::ui::SetMaxLength(box, std::max(kLabelMaxLength, static_cast<int>(text.size())));
            box->setText(text);
            box->setCursorPosition(0);
        }
    }
    // Loading does not reset shownTab_, so the same form opens again on the tab shown last.
    cmdTab->setCurrentIndex(shownTab_);
}

std::vector<QString> frmLabels::BoxTexts() const
{
    // Positions without a box stay empty strings, so the list has the same length whatever the
    // tabs contain.
    std::vector<QString> texts(kLabelBoxCount);
    txtLabel.forEach([&texts](int index, const QLineEdit* box) {
        if (index >= 0 && index < kLabelBoxCount)
            texts[static_cast<std::size_t>(index)] = box->text();
    });
    return texts;
}

bool frmLabels::LabelsChanged() const
{
    return LabelsDiffer(BoxTexts(), settings::arrPrtLabels);
}

void frmLabels::StoreLabelsForm()
{
    StoreLabels(BoxTexts(), settings::arrPrtLabels);
}

void frmLabels::cmdTab_Click(int tab)
{
    shownTab_ = tab;
}

void frmLabels::RestoreDefaults(int tab)
{
    const int n = EditedLabelCount(settings::arrPrtLabels);
    const auto& tabs = LabelTabs();
    for (int t = 0; t < static_cast<int>(tabs.size()); ++t) {
        // A negative tab lets every tab through: -1 restores all of them, while 2 restores just
        // the third.
        if (tab >= 0 && t != tab)
            continue;
        for (const LabelDefault& label : tabs[static_cast<std::size_t>(t)].labels) {
            // Indexes from n on are left alone, as in LoadLabelsForm. Only the boxes change here;
            // the stored labels follow when the form is stored.
            if (label.index < n)
                txtLabel[label.index]->setText(lblLabel[label.index]->text());
        }
    }
}

void frmLabels::cmdRestoreWindow_Click()
{
    // Asked first because restoring overwrites whatever was typed in the boxes.
    if (appshell::ConfirmCancelChanges())
        RestoreDefaults(shownTab_);
}

void frmLabels::cmdRestoreAll_Click()
{
    if (appshell::ConfirmCancelChanges())
        RestoreDefaults(-1);
}

void frmLabels::cmdOk_Click()
{
    // The comparison is an argument, so it is finished before FinishEditor can run the store step.
    FinishEditor(LabelsChanged(), [this] { StoreLabelsForm(); });
}

void frmLabels::cmdCancel_Click()
{
    CancelEditor(LabelsChanged());
}

} // namespace customization
