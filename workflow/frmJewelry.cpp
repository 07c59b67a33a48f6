/*
 * Builds and runs the page for the general data of one jewelry item: type, manufacturer code,
 * description, appraiser notes and workflow mark. The constructor creates and wires the controls;
 * Load then fills them from the shared record curJewelry and lists the phrases from the settings.
 * While the user works, numJewelIndex and numWorkflowIndex hold the two choices, with -1 for none,
 * and curJewelry keeps its loaded values as the baseline for finding changes. Next validates,
 * stores the page if it differs and opens frmJPhotos. Cancel asks for confirmation when something
 * differs.
 */
#include "workflow/frmJewelry.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "workflow/ButtonPictures.h"
#include "workflow/StepButtons.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/values/SettingsValues.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace workflow {

namespace {

using platform::ui::IsBlank;

using platform::basic::kFlagTrue;

constexpr int kTypePictureSize = 32; // pixels, as drawn

// Shows a type button as chosen by bold, underlined text. The font is copied, changed and set
// again, because a change to the copy alone does not reach the button. pnlJewel_Click passes false
// for the old choice and true for the new one.
void SetChosenLook(QToolButton* button, bool chosen)
{
    QFont font = button->font();
    font.setBold(chosen);
    font.setUnderline(chosen);
    button->setFont(font);
}

} // namespace

frmJewelry::frmJewelry() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Jewelry"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);

    auto* root = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("Enter general jewelry information"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblClient = new QLabel(this);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    // Both mode labels sit side by side in the heading row; LoadJewelryForm shows one and hides
    // the other.
    lblProcess_Mode.add(0, new QLabel(QStringLiteral("NEW JEWELRY"), this));
    lblProcess_Mode.add(1, new QLabel(QStringLiteral("JEWELRY UPDATE"), this));
    auto* top = new QHBoxLayout;
    top->addWidget(lblHeading, 1);
    top->addWidget(lblClient);
    top->addWidget(lblProcess_Mode[0]);
    top->addWidget(lblProcess_Mode[1]);
    root->addLayout(top);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    // Jewellery types: two rows of four picture buttons, the last one for a typed type.
    left->addWidget(new QLabel(QStringLiteral("Type of jewelry:"), this));
    auto* typeGrid = new QGridLayout;
    static const std::array<const char*, kTypeButtonCount> captions = {"Bracelet", "Brooch", "Earrings", "Gems",
                                                                       "Necklace", "Ring",   "Watch",    "other..."};
    // The picture list is one shorter than the buttons, which is why the loop below skips the last
    // index. Raising the button count without adding a picture stops the build here instead of
    // reading past the list.
    static_assert(kTypeButtonPictureFiles.size() == kTypeButtonCount - 1, "a picture for each type but the typed one");
    for (int i = 0; i < kTypeButtonCount; ++i) {
        auto* button = pnlJewel.add(i, new QToolButton(this));
        button->setText(QString::fromLatin1(captions[static_cast<std::size_t>(i)]));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kTypePictureSize, kTypePictureSize));
        if (i < kTypeButtonCount - 1) {
            button->setIcon(
                appshell::ProgramPicture(QString::fromLatin1(kTypeButtonPictureFiles[static_cast<std::size_t>(i)])));
        }
        button->setMinimumWidth(90);
        // Four buttons to a row: index 5 goes to row 5 / 4 = 1, column 5 % 4 = 1.
        typeGrid->addWidget(button, i / 4, i % 4);
        // The index is captured by value, since i no longer exists when the button is clicked.
        connect(button, &QToolButton::clicked, this, [this, i] { pnlJewel_Click(i); });
    }
    // pnlJewel_Click recognises the typed type by this tag, while OtherTypeChosen compares with
    // kOtherType. Both must mean the same button, or the combo box would appear for one type and
    // be validated for another.
    platform::ui::SetTag(pnlJewel[kOtherType], QStringLiteral("other"));
    // The types are one choice: the focus enters them at the chosen type, where Space changes nothing.
    QList<QAbstractButton*> types;
    pnlJewel.forEach([&types](int, QToolButton* button) { types.append(button); });
    // With no type chosen the callback returns null, so the array is not asked for element -1.
    platform::ui::EnterOptionsAtChosen(
        types, [this]() -> QAbstractButton* { return numJewelIndex >= 0 ? pnlJewel[numJewelIndex] : nullptr; });
    left->addLayout(typeGrid);
    txtJewel = new QComboBox(this);
    txtJewel->setObjectName(QStringLiteral("txtJewel"));
    txtJewel->setEditable(true);
    // NoInsert keeps a typed text from being added to the drop-down list when Enter is pressed.
    txtJewel->setInsertPolicy(QComboBox::NoInsert);
    txtJewel->addItems({QStringLiteral("Pendant"), QStringLiteral("Coin Pendant"), QStringLiteral("Slider"),
                        QStringLiteral("Stick Pin"), QStringLiteral("Tie Clip")});
    // Hidden until pnlJewel_Click chooses the typed type.
    txtJewel->hide();
    platform::ui::SetSelectAllOnFocus(txtJewel);
    left->addWidget(txtJewel);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Manufacturer Code:"), this));
    txtJewelry_Code = new QLineEdit(this);
    txtJewelry_Code->setObjectName(QStringLiteral("txtJewelry_Code"));
    platform::ui::SetMaxLength(txtJewelry_Code, 40);
    codeRow->addWidget(txtJewelry_Code, 1);
    left->addLayout(codeRow);

    fraDesc = new QGroupBox(QStringLiteral("Description:"), this);
    fraDesc->setObjectName(QStringLiteral("fraDesc"));
    auto* descLayout = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    platform::ui::SetMaxLength(txtDesc, 32000);
    descLayout->addWidget(txtDesc);
    left->addWidget(fraDesc, 1);

    // Notes and change log, shown on request.
    cmdShow = new QPushButton(QStringLiteral("&Show history notes"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    left->addWidget(cmdShow);
    fraHistory = new QGroupBox(QStringLiteral("This section will NOT print on the certificate:"), this);
    fraHistory->setObjectName(QStringLiteral("fraHistory"));
    auto* history = new QVBoxLayout(fraHistory);
    history->addWidget(new QLabel(QStringLiteral("Appraiser Notes:"), fraHistory));
    txtHiddenNotes = new QPlainTextEdit(fraHistory);
    txtHiddenNotes->setObjectName(QStringLiteral("txtHiddenNotes"));
    platform::ui::SetMaxLength(txtHiddenNotes, 4000);
    history->addWidget(txtHiddenNotes);
    history->addWidget(new QLabel(QStringLiteral("Change Log:"), fraHistory));
    txtChangeLog = new QPlainTextEdit(fraHistory);
    txtChangeLog->setObjectName(QStringLiteral("txtChangeLog"));
    // The log can be read but not edited here; JewelryFormChanged and StoreJewelryForm leave it
    // out as well.
    txtChangeLog->setEnabled(false);
    history->addWidget(txtChangeLog);
    fraHistory->hide();
    // A group box that is not checkable sends no click signal, so eventFilter watches its mouse
    // events to fold the section away again.
    fraHistory->installEventFilter(this);
    left->addWidget(fraHistory, 1);
    connect(cmdShow, &QPushButton::clicked, this, &frmJewelry::cmdShow_Click);

    // The workpad: phrases and the workflow mark.
    fraNoPrint = new QGroupBox(QStringLiteral("Productivity Workpad:"), this);
    fraNoPrint->setObjectName(QStringLiteral("fraNoPrint"));
    auto* workpad = new QVBoxLayout(fraNoPrint);
    auto* instruction = new QLabel(QStringLiteral("Position cursor in Description at the desired location. Select "
                                                  "phrase item (below) then click Insert."),
                                   fraNoPrint);
    instruction->setWordWrap(true);
    workpad->addWidget(instruction);
    cmdInsert = new QPushButton(QStringLiteral("<< &Insert"), fraNoPrint);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    workpad->addWidget(cmdInsert);
    lstInsert = new QListWidget(fraNoPrint);
    lstInsert->setObjectName(QStringLiteral("lstInsert"));
    workpad->addWidget(lstInsert, 1);
    auto* library =
        new QLabel(QStringLiteral("The phrase library is built in the customization program Marvane."), fraNoPrint);
    library->setWordWrap(true);
    workpad->addWidget(library);
    connect(cmdInsert, &QPushButton::clicked, this, &frmJewelry::cmdInsert_Click);
    // The double-clicked item is not passed on, because cmdInsert_Click reads the current item of
    // the list itself.
    connect(lstInsert, &QListWidget::itemDoubleClicked, this, [this] { cmdInsert_Click(); });

    fraWorkflow = new QGroupBox(QStringLiteral("Appraisal Workflow/Mark for:"), fraNoPrint);
    fraWorkflow->setObjectName(QStringLiteral("fraWorkflow"));
    auto* workflowLayout = new QVBoxLayout(fraWorkflow);
    btnWorkflow = new platform::ui::OptionGroup(QStringLiteral("btnWorkflow"),
                                                platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    txtWorkflow = new QLineEdit(fraWorkflow);
    txtWorkflow->setObjectName(QStringLiteral("txtWorkflow"));
    platform::ui::SetMaxLength(txtWorkflow, 50);
    platform::ui::SetSelectAllOnFocus(txtWorkflow);
    txtWorkflow->hide();
    std::array<QRadioButton*, kWorkflowCount> options{};
    for (int i = 0; i < kWorkflowCount; ++i) {
        options[static_cast<std::size_t>(i)] =
            new QRadioButton(QString::fromLatin1(kWorkflowCaptions[static_cast<std::size_t>(i)]), fraWorkflow);
        // The group knows each option by this index, and the same number ends up in
        // curJewelry.numWorkflow.
        btnWorkflow->add(options[static_cast<std::size_t>(i)], static_cast<int16_t>(i));
    }
    platform::ui::SetTag(options[kOtherWorkflow], QStringLiteral("other"));
    // The order on screen differs from the index order: 10 stands between 6 and 7, and 11 ends the
    // list. Only the position changes, not the stored number. A new workflow state needs an entry
    // here too, or its button gets no place in the layout. The option kOtherWorkflow has its own
    // row below, beside its text box.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 7, 8, 12, 13, 11}) {
        workflowLayout->addWidget(options[static_cast<std::size_t>(i)]);
    }
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(options[kOtherWorkflow]);
    otherRow->addWidget(txtWorkflow, 1);
    workflowLayout->addLayout(otherRow);
    // The group is given the address of numWorkflowIndex, the field that the load, change,
    // validation and store methods read.
    btnWorkflow->useToggleWithOther(&numWorkflowIndex, txtWorkflow);
    workpad->addWidget(fraWorkflow);
    columns->addWidget(fraNoPrint);

    txtSpellCheckMe = new QLineEdit(this);
    txtSpellCheckMe->setObjectName(QStringLiteral("txtSpellCheckMe"));
    platform::ui::SetMaxLength(txtSpellCheckMe, 50);
    // ValidateJewelryForm copies the type text into this box for the spell check; it has no place
    // in the layout and stays hidden.
    txtSpellCheckMe->hide();

    AddStepButtons(this, root, cmdCancel, cmdOK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJewelry::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmJewelry::cmdOK_Click);
}

// The phrase list is cleared before it is filled, so a second load does not list the phrases
// twice. Empty phrases in the settings are skipped.
void frmJewelry::Load()
{
    LoadJewelryForm();
    lstInsert->clear();
    for (const QString& phrase : settings::arrPhrases) {
        if (!phrase.isEmpty()) {
            lstInsert->addItem(phrase);
        }
    }
}

// The index is tested first, so that the group is not asked for option -1. The tag decides here,
// not the number kOtherWorkflow.
bool frmJewelry::OtherWorkflowChosen() const
{
    return numWorkflowIndex >= 0 && platform::ui::Tag(btnWorkflow->option(numWorkflowIndex)) == QLatin1String("other");
}

QString frmJewelry::JewelText() const
{
    return txtJewel->currentText();
}

// Puts the type names from the settings on the buttons. The smaller count is the limit: five names
// change buttons 0 to 4 and leave 5 to 7 as built, while a ninth name is ignored. StoreJewelryForm
// saves the caption as the type text, so these names also reach the record.
void frmJewelry::SetJewelTypeCaptions()
{
    const int count = std::min<int>(static_cast<int>(settings::arrJewelryTypes.size()), kTypeButtonCount);
    for (int i = 0; i < count; ++i) {
        pnlJewel[i]->setText(settings::arrJewelryTypes[i]);
    }
}

// Copies the record into the controls. Both choices go back to none first, because pnlJewel_Click
// is a toggle: called with the index already held in numJewelIndex, it would clear the type
// instead of choosing it.
void frmJewelry::LoadJewelryForm()
{
    using appraisaldb::curJewelry;
    numJewelIndex = -1;
    numWorkflowIndex = -1;
    SetJewelTypeCaptions();
    platform::ui::SetElidedText(lblClient, appshell::FormatClientName());
    const bool isNew = curJewelry.numJewelry_ID == -1;
    lblProcess_Mode[0]->setVisible(isNew);
    lblProcess_Mode[1]->setVisible(!isNew);
    // A stored number outside 0 to 7 leaves no type chosen. If that number is not -1,
    // JewelryFormChanged then reports a difference even before the user edits anything.
    if (curJewelry.numJewelry >= 0 && curJewelry.numJewelry < kTypeButtonCount) {
        pnlJewel_Click(curJewelry.numJewelry);
    }
    txtJewelry_Code->setText(curJewelry.txtJewelry_Code);
    txtDesc->setPlainText(curJewelry.txtDesc);
    txtJewel->setEditText(curJewelry.txtJewelry);
    txtHiddenNotes->setPlainText(curJewelry.txthiddennotes);
    txtChangeLog->setPlainText(curJewelry.txtChangeLog);
    if (curJewelry.numWorkflow >= 0 && btnWorkflow->contains(curJewelry.numWorkflow)) {
        btnWorkflow->choose(curJewelry.numWorkflow);
        // Asked only after choose, because the test reads numWorkflowIndex. For a fixed option the
        // caption already is the text, so the box is filled only for the typed one.
        if (OtherWorkflowChosen()) {
            txtWorkflow->setText(curJewelry.txtWorkflow);
        }
    }
}

// Works as a toggle: the old choice loses its look, then a click on the same button leaves no type
// and a click on another makes that one the choice. With 5 chosen, a click on 5 gives -1 and a
// click on 2 gives 2.
void frmJewelry::pnlJewel_Click(int index)
{
    if (numJewelIndex >= 0) {
        SetChosenLook(pnlJewel[numJewelIndex], false);
        // This has to run while numJewelIndex still holds the old choice, since OtherTypeChosen
        // reads that field.
        if (OtherTypeChosen()) {
            txtJewel->hide();
        }
    }
    if (index == numJewelIndex) {
        numJewelIndex = -1;
        return;
    }
    numJewelIndex = static_cast<int16_t>(index);
    SetChosenLook(pnlJewel[index], true);
    if (platform::ui::Tag(pnlJewel[index]) == QLatin1String("other")) {
        txtJewel->show();
        // LoadJewelryForm also comes through here, possibly before the form is on screen, so the
        // focus moves only when the form is visible.
        if (isVisible()) {
            txtJewel->setFocus(Qt::OtherFocusReason);
        }
    }
}

void frmJewelry::cmdInsert_Click()
{
    // The current item can exist without being selected; nothing is inserted then. The phrase goes
    // in at the text cursor and replaces selected text, if there is some.
    if (QListWidgetItem* item = lstInsert->currentItem(); item && item->isSelected()) {
        const QString phrase = item->text();
        // Entries that begin with a hyphen can be picked in the list but are not inserted.
        if (!phrase.startsWith(QLatin1Char('-'))) {
            txtDesc->insertPlainText(phrase);
        }
    }
    // The focus returns to the description in every case, so typing can go on at the cursor.
    txtDesc->setFocus(Qt::OtherFocusReason);
}

void frmJewelry::cmdShow_Click()
{
    fraHistory->show();
    cmdShow->hide();
}

void frmJewelry::fraHistory_Click()
{
    fraHistory->hide();
    cmdShow->show();
}

// Releasing a mouse button on the history frame folds it away, and true ends the handling of that
// event. Other events must still go to the base class.
bool frmJewelry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fraHistory && event->type() == QEvent::MouseButtonRelease) {
        fraHistory_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

// Compares the controls with the record. The two typed texts count only while their "other" option
// is chosen, so text left in a hidden box is not taken for a change. Both Cancel and Next depend
// on the answer.
bool frmJewelry::JewelryFormChanged() const
{
    using appraisaldb::curJewelry;
    if (txtJewelry_Code->text() != curJewelry.txtJewelry_Code || txtDesc->toPlainText() != curJewelry.txtDesc ||
        numJewelIndex != curJewelry.numJewelry) {
        return true;
    }
    if (OtherTypeChosen() && JewelText() != curJewelry.txtJewelry) {
        return true;
    }
    if (txtHiddenNotes->toPlainText() != curJewelry.txthiddennotes || numWorkflowIndex != curJewelry.numWorkflow) {
        return true;
    }
    return OtherWorkflowChosen() && txtWorkflow->text() != curJewelry.txtWorkflow;
}

// Stops at the first failure, so the user deals with one problem at a time, and cmdOK_Click stores
// nothing unless this returns true. Spelling is checked only for texts that differ from the
// record; unchanged text is not checked again.
bool frmJewelry::ValidateJewelryForm()
{
    using appraisaldb::curJewelry;
    if (OtherTypeChosen() && IsBlank(JewelText())) {
        appshell::ShowWarning(QStringLiteral("Jwl3"), QString());
        txtJewel->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // An empty description passes only with one of the fixed types: button 5 without text is
    // accepted, no type gives Jwl1 and the typed type gives Jwl2.
    if (IsBlank(txtDesc->toPlainText())) {
        if (numJewelIndex < 0) {
            appshell::ShowWarning(QStringLiteral("Jwl1"), QString());
            return false;
        }
        if (OtherTypeChosen()) {
            appshell::ShowWarning(QStringLiteral("Jwl2"), QString());
            return false;
        }
    }
    if (txtDesc->toPlainText() != curJewelry.txtDesc && !appshell::SpellCheckTextBox(txtDesc)) {
        return false;
    }
    if (JewelText() != curJewelry.txtJewelry) {
        // The check runs on a copy in the hidden box. When it fails, the focus goes to the combo
        // box, the control the user can see.
        txtSpellCheckMe->setText(JewelText());
        if (!appshell::SpellCheckControl(txtSpellCheckMe)) {
            txtJewel->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (txtHiddenNotes->toPlainText() != curJewelry.txthiddennotes && !appshell::SpellCheckTextBox(txtHiddenNotes)) {
        return false;
    }
    if (OtherWorkflowChosen() && IsBlank(txtWorkflow->text())) {
        appshell::ShowWarning(QStringLiteral("Wfl2"), QString());
        txtWorkflow->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Keeps number and text of each choice in step: no choice gives -1 and an empty text, the typed
// option gives the text of its box, and a fixed option gives its caption. Button 5 with its
// built-in caption is stored as 5 and "Ring".
void frmJewelry::StoreJewelryForm()
{
    using appraisaldb::curJewelry;
    curJewelry.txtJewelry_Code = txtJewelry_Code->text();
    curJewelry.txtDesc = txtDesc->toPlainText();
    curJewelry.txthiddennotes = txtHiddenNotes->toPlainText();
    curJewelry.numJewelry = numJewelIndex;
    if (numJewelIndex < 0) {
        curJewelry.txtJewelry.clear();
    } else if (OtherTypeChosen()) {
        curJewelry.txtJewelry = JewelText();
    } else {
        curJewelry.txtJewelry = pnlJewel[numJewelIndex]->text();
    }
    curJewelry.numWorkflow = numWorkflowIndex;
    if (numWorkflowIndex < 0) {
        curJewelry.txtWorkflow.clear();
    } else if (OtherWorkflowChosen()) {
        curJewelry.txtWorkflow = txtWorkflow->text();
    } else {
        curJewelry.txtWorkflow = btnWorkflow->option(numWorkflowIndex)->text();
    }
}

void frmJewelry::cmdCancel_Click()
{
    // The || asks for confirmation only if something changed; an untouched page closes at once.
    if (!JewelryFormChanged() || appshell::ConfirmCancelChanges()) {
        appshell::CloseFormCancel();
    }
}

void frmJewelry::cmdOK_Click()
{
    if (!ValidateJewelryForm()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison must come before the store, which makes record and controls equal. An
    // unchanged page leaves numDataChanged as it was.
    if (JewelryFormChanged()) {
        appraisaldb::numDataChanged = kFlagTrue;
        StoreJewelryForm();
    }
    appshell::GoToForm(QStringLiteral("frmJPhotos"), -1);
}

} // namespace workflow
