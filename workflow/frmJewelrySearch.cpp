/*
 * Runs the advanced search for jewelry appraisals: it gathers the criteria from the controls,
 * checks them, turns them into a filter and opens the result list. Load sets today's date and
 * clears the choices. The Search button goes through ValidateSearchCriteria, which leaves the date
 * range in numFromDate and numToDate, and then RunJewelrySearch, which reads that range. The
 * workflow queue button goes straight to RunJewelrySearch with a fixed filter and ignores the
 * criteria. A search that finds records ends in frmListSearch; each failure shows a message and
 * leaves the user on this form.
 */
#include "workflow/frmJewelrySearch.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/JetError.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/values/SettingsValues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workflow {

namespace {

using platform::ui::MousePointer;
using platform::ui::SetMousePointer;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // An empty name leaves the object name unset; the constructor passes one for plain captions
    // and for labels it keeps in a control array.
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

QLineEdit* MakeBox(QWidget* parent, int maxLength, int widthChars)
{
    auto* box = new QLineEdit(parent);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    // The width is counted in capital M of the box's own font, so it follows the font size. It is
    // a minimum only; the layouts may stretch the box.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * widthChars);
    return box;
}

QLineEdit* MakeNamedBox(QWidget* parent, const QString& name, int maxLength, int widthChars)
{
    QLineEdit* box = MakeBox(parent, maxLength, widthChars);
    box->setObjectName(name);
    return box;
}

// Digits and backspace; with decimals, one decimal separator of the locale as well. A paste (its key,
// Ctrl+V) passes, and then each of its characters as if typed, so the box takes what it would take typed.
void NumericOnly(QLineEdit* box, bool decimals)
{
    constexpr int kPasteKey = 22;
    platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
        // The condition covers both tests before the ?: applies: a paste key or an accepted key is
        // returned unchanged, and 0 is returned for the rest to drop the key. The current text of
        // the box is passed along so that a second decimal separator can be refused.
        return keyAscii == kPasteKey ||
                       appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals)
                   ? keyAscii
                   : 0;
    });
}

// A frame of one or two text boxes; two are joined by "and".
QGroupBox* TextFrame(QWidget* parent, const QString& name, const QString& title, QLineEdit* first,
                     QLineEdit* second = nullptr)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 4, 8, 4);
    // The box was created as a child of the form and moves into the frame here, so the frame owns
    // it from now on.
    first->setParent(frame);
    row->addWidget(first, 1);
    if (second) {
        row->addWidget(MakeLabel(frame, QString(), QStringLiteral("and")));
        second->setParent(frame);
        row->addWidget(second, 1);
    }
    return frame;
}

// The options of a group, added under their indexes and laid out in the given order, top to bottom
// in as many columns as asked; the option tagged "other" stands last with its box beside it.
QVBoxLayout* AddOptions(platform::ui::OptionGroup* group, QGroupBox* frame, const char* const* captions, int count,
                        std::initializer_list<int> order, int16_t otherIndex, QWidget* otherBox, int columns = 1)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);
    std::vector<QRadioButton*> options;
    // Each option is created and added under its index before the layout starts, because the order
    // list refers to these indexes. They are not range checked: each entry of order, and
    // otherIndex, must be below count.
    for (int i = 0; i < count; ++i) {
        options.push_back(new QRadioButton(QString::fromLatin1(captions[i]), frame));
        group->add(options.back(), static_cast<int16_t>(i));
    }
    // Rows needed for the options without the "other" one, rounded up. Fourteen entries in two
    // columns give (14 - 1 + 2 - 1) / 2 = 7 rows. The first -1 counts on order naming otherIndex
    // exactly once.
    const int rows = (static_cast<int>(order.size()) - 1 + columns - 1) / columns;
    int place = 0;
    for (int i : order) {
        if (i != otherIndex) {
            // Fills column by column. With 7 rows, place 6 is row 6 of column 0 and place 7 is row
            // 0 of column 1. An option that order does not name is created but gets no place in
            // the grid.
            grid->addWidget(options[static_cast<std::size_t>(i)], place % rows, place / rows);
            ++place;
        }
    }
    QRadioButton* other = options[static_cast<std::size_t>(otherIndex)];
    // Criteria reads this tag to tell a typed choice from a fixed one.
    platform::ui::SetTag(other, QStringLiteral("other"));
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(other);
    otherBox->setParent(frame);
    // Starts hidden, as no option is chosen yet; the callers pass the same box to
    // useToggleWithOther.
    otherBox->hide();
    otherRow->addWidget(otherBox, 1);
    layout->addLayout(otherRow);
    // The layout is returned so that a caller can add more below the options, as the workflow
    // frame does with its queue button.
    return layout;
}

} // namespace

frmJewelrySearch::frmJewelrySearch() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Jewelry Advanced Search"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    QLabel* heading =
        Label0.add(3, MakeLabel(this, QString(), QStringLiteral("Enter Jewelry search criteria then click Find.")));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(Label0.add(2, MakeLabel(this, QString(), QStringLiteral("Today is:"))));
    lblToday = MakeLabel(this, QStringLiteral("lblToday"), QString());
    top->addWidget(lblToday);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    // The text criteria.
    auto* texts = new QVBoxLayout;
    columns->addLayout(texts);
    constexpr int kTextChars = 9;
    // Boxes that come in pairs are kept as elements 0 and 1 of a control array, and Criteria reads
    // both in one loop.
    txtDesc.add(0, MakeBox(this, 20, kTextChars));
    txtDesc.add(1, MakeBox(this, 20, kTextChars));
    fraDescription = TextFrame(this, QStringLiteral("fraDescription"), QStringLiteral("Jewelry Description contains:"),
                               txtDesc[0], txtDesc[1]);
    texts->addWidget(fraDescription);
    txtCertNo = MakeNamedBox(this, QStringLiteral("txtCertNo"), 20, kTextChars);
    fraCertificate =
        TextFrame(this, QStringLiteral("fraCertificate"), QStringLiteral("Certificate No. contains:"), txtCertNo);
    texts->addWidget(fraCertificate);

    fraOptional = new QGroupBox(QStringLiteral("Value is between:"), this);
    fraOptional->setObjectName(QStringLiteral("fraOptional"));
    auto* valueRow = new QHBoxLayout(fraOptional);
    valueRow->setContentsMargins(8, 4, 8, 4);
    txtFromVal = MakeNamedBox(fraOptional, QStringLiteral("txtFromVal"), 80, kTextChars - 1);
    txtToVal = MakeNamedBox(fraOptional, QStringLiteral("txtToVal"), 80, kTextChars - 1);
    // The value boxes accept a decimal separator; the date boxes further down do not.
    NumericOnly(txtFromVal, true);
    NumericOnly(txtToVal, true);
    valueRow->addWidget(lblCurrency.add(0, MakeLabel(fraOptional, QString(), QString())));
    valueRow->addWidget(txtFromVal, 1);
    valueRow->addWidget(MakeLabel(fraOptional, QString(), QStringLiteral("and")));
    valueRow->addWidget(lblCurrency.add(1, MakeLabel(fraOptional, QString(), QString())));
    valueRow->addWidget(txtToVal, 1);
    texts->addWidget(fraOptional);

    txtManufacturerCode = MakeNamedBox(this, QStringLiteral("txtManufacturerCode"), 20, kTextChars);
    fraManufacturer = TextFrame(this, QStringLiteral("fraManufacturer"), QStringLiteral("Manufacturer Code contains:"),
                                txtManufacturerCode);
    texts->addWidget(fraManufacturer);
    txtHiddenNotes.add(0, MakeBox(this, 20, kTextChars));
    txtHiddenNotes.add(1, MakeBox(this, 20, kTextChars));
    Frame1 = TextFrame(this, QStringLiteral("Frame1"), QStringLiteral("Notes contain:"), txtHiddenNotes[0],
                       txtHiddenNotes[1]);
    texts->addWidget(Frame1);
    txtChangeLog.add(0, MakeBox(this, 20, kTextChars));
    txtChangeLog.add(1, MakeBox(this, 20, kTextChars));
    Frame2 = TextFrame(this, QStringLiteral("Frame2"), QStringLiteral("Update log contains:"), txtChangeLog[0],
                       txtChangeLog[1]);
    texts->addWidget(Frame2);
    txtAppraiserName = MakeNamedBox(this, QStringLiteral("txtAppraiserName"), 20, kTextChars);
    Frame3 = TextFrame(this, QStringLiteral("Frame3"), QStringLiteral("Appraiser Name contains:"), txtAppraiserName);
    texts->addWidget(Frame3);

    // The general advice is element 1 and ends with "For example:", and element 0 holds the
    // example. They are laid out near the end of the constructor in the order 1, 0, so that the
    // sentence reads on.
    lblDisclaimer.add(1, MakeLabel(this, QString(),
                                   QStringLiteral("Enter one or more search criteria then initiate the search by "
                                                  "pressing the Find command. If no items found, try to extend the "
                                                  "scope. If too many items found, try to narrow the scope. For "
                                                  "example:")));
    lblDisclaimer.add(0, MakeLabel(this, QString(),
                                   QStringLiteral("Too complex search like \"250000 in Value, Diamond Report for "
                                                  "Type, Ring for Jewelry and This Week\" may yeild zero results "
                                                  "while just entering 250000 in value may suffice.")));
    texts->addStretch(1);

    // Appraisal and jewellery types.
    auto* types = new QVBoxLayout;
    columns->addLayout(types);
    fraAppraisalType = new QGroupBox(QStringLiteral("Appraisal Type:"), this);
    fraAppraisalType->setObjectName(QStringLiteral("fraAppraisalType"));
    btnAppraisalType = new platform::ui::OptionGroup(QStringLiteral("btnAppraisalType"),
                                                     platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    txtAppraisalType = new QLineEdit(this);
    txtAppraisalType->setObjectName(QStringLiteral("txtAppraisalType"));
    platform::ui::SetMaxLength(txtAppraisalType, 50);
    // The list gives the order on screen: option 10 stands between 6 and 7, and 9 is named last.
    // The numbers stay the option indexes, so numAppraisalTypeIndex does not depend on the layout.
    // A new type needs an entry here as well.
    AddOptions(btnAppraisalType, fraAppraisalType, kSearchAppraisalTypeCaptions.data(), kSearchAppraisalTypes,
               {0, 1, 2, 3, 4, 5, 6, 10, 7, 8, 11, 9}, kOtherSearchAppraisalType, txtAppraisalType);
    // The group is given the addresses of the index field and of the box for the typed type. Load
    // and Criteria work with the same field.
    btnAppraisalType->useToggleWithOther(&numAppraisalTypeIndex, txtAppraisalType);
    types->addWidget(fraAppraisalType);

    fraJewelry = new QGroupBox(QStringLiteral("Jewelry Type:"), this);
    fraJewelry->setObjectName(QStringLiteral("fraJewelry"));
    btnJewelry = new platform::ui::OptionGroup(QStringLiteral("btnJewelry"),
                                               platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    txtJewelry = new QComboBox(this);
    txtJewelry->setObjectName(QStringLiteral("txtJewelry"));
    txtJewelry->setEditable(true);
    txtJewelry->setInsertPolicy(QComboBox::NoInsert);
    for (const char* type : kSearchOtherJewelryTypes) {
        txtJewelry->addItem(QString::fromLatin1(type));
    }
    // Adding the first item to an empty combo box makes it current. Index -1 undoes that, so the
    // box starts empty and no type appears to be typed already.
    txtJewelry->setCurrentIndex(-1);
    // Eight entries in two columns give (8 - 1 + 2 - 1) / 2 = 4 rows for the options beside the
    // typed one.
    AddOptions(btnJewelry, fraJewelry, kSearchJewelryTypeCaptions.data(), kSearchJewelryTypes, {0, 1, 2, 3, 4, 5, 6, 7},
               kOtherSearchJewelryType, txtJewelry, 2);
    btnJewelry->useToggleWithOther(&numJewelryIndex, txtJewelry);
    types->addWidget(fraJewelry);
    types->addStretch(1);

    // The appraisal date: a period or a typed range.
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    fraDateTime = new QGroupBox(QStringLiteral("Appraisal Date"), this);
    fraDateTime->setObjectName(QStringLiteral("fraDateTime"));
    auto* dateLayout = new QVBoxLayout(fraDateTime);
    fraTime = new QGroupBox(QStringLiteral("by Period:"), fraDateTime);
    fraTime->setObjectName(QStringLiteral("fraTime"));
    auto* periods = new QGridLayout(fraTime);
    periods->setVerticalSpacing(2);
    btnTime =
        new platform::ui::OptionGroup(QStringLiteral("btnTime"), platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    for (int i = 0; i < kSearchPeriods; ++i) {
        auto* option =
            new QRadioButton(QString::fromLatin1(kSearchPeriodCaptions[static_cast<std::size_t>(i)]), fraTime);
        btnTime->add(option, static_cast<int16_t>(i));
        // Periods fill row by row, unlike the groups built by AddOptions: option 3 goes to row 1,
        // column 1.
        periods->addWidget(option, i / 2, i % 2);
    }
    txtperiod = new QLineEdit(fraTime);
    txtperiod->setObjectName(QStringLiteral("txtperiod"));
    // Has no place in the layout; btnTime_DblClick passes it where ToggleOptionWithOther takes a
    // text box.
    txtperiod->hide();
    // The period group is not wired with useToggleWithOther like the other three. The form keeps
    // numTimeIndex itself through these two handlers.
    connect(btnTime, &platform::ui::OptionGroup::Click, this, &frmJewelrySearch::btnTime_Click);
    connect(btnTime, &platform::ui::OptionGroup::DblClick, this, &frmJewelrySearch::btnTime_DblClick);
    dateLayout->addWidget(fraTime);

    fraDate = new QGroupBox(QStringLiteral("by Range:"), fraDateTime);
    fraDate->setObjectName(QStringLiteral("fraDate"));
    auto* range = new QGridLayout(fraDate);
    range->setVerticalSpacing(4);
    // Makes a box for a two-digit part of a date. The maximum is 12 pixels above the minimum, so
    // the grid cannot stretch it, and a decimal separator is refused.
    auto dateBox = [this](const char* name) {
        QLineEdit* box = MakeNamedBox(fraDate, QString::fromLatin1(name), 2, 2);
        box->setMaximumWidth(box->minimumWidth() + 12);
        NumericOnly(box, false);
        return box;
    };
    // Qt's default tab order follows the order of creation, so the six boxes are made in reading
    // order: year, month and day of the start, then of the end.
    txtFromYY = dateBox("txtFromYY");
    txtFromMM = dateBox("txtFromMM");
    txtFromDD = dateBox("txtFromDD");
    txtToYY = dateBox("txtToYY");
    txtToMM = dateBox("txtToMM");
    txtToDD = dateBox("txtToDD");
    const char* const parts[] = {"YY", "MM", "DD"};
    for (int col = 0; col < 3; ++col) {
        auto* part = MakeLabel(fraDate, QString(), QString::fromLatin1(parts[col]));
        QFont small = part->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        part->setFont(small);
        // Column 0 is left for "Between" and "and", so the captions start at column 1, above the
        // boxes of both rows.
        range->addWidget(part, 0, col + 1, Qt::AlignHCenter);
    }
    range->addWidget(MakeLabel(fraDate, QString(), QStringLiteral("Between")), 1, 0);
    range->addWidget(txtFromYY, 1, 1);
    range->addWidget(txtFromMM, 1, 2);
    range->addWidget(txtFromDD, 1, 3);
    range->addWidget(MakeLabel(fraDate, QString(), QStringLiteral("and")), 2, 0);
    range->addWidget(txtToYY, 2, 1);
    range->addWidget(txtToMM, 2, 2);
    range->addWidget(txtToDD, 2, 3);
    // The empty fourth column takes the spare width and keeps the boxes together on the left.
    range->setColumnStretch(4, 1);
    dateLayout->addWidget(fraDate);
    right->addWidget(fraDateTime);

    fraWorkflow = new QGroupBox(QStringLiteral("Appraisal Workflow/Marked for:"), this);
    fraWorkflow->setObjectName(QStringLiteral("fraWorkflow"));
    btnWorkflow = new platform::ui::OptionGroup(QStringLiteral("btnWorkflow"),
                                                platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    txtWorkflow = new QLineEdit(this);
    txtWorkflow->setObjectName(QStringLiteral("txtWorkflow"));
    platform::ui::SetMaxLength(txtWorkflow, 50);
    platform::ui::SetSelectAllOnFocus(txtWorkflow);
    // Option 10 follows 6 here as well, so it opens the second column, and 9 is named last. The
    // returned layout takes the queue button below the options.
    QVBoxLayout* workflowLayout =
        AddOptions(btnWorkflow, fraWorkflow, kSearchWorkflowCaptions.data(), kSearchWorkflowStates,
                   {0, 1, 2, 3, 4, 5, 6, 10, 7, 8, 12, 13, 11, 9}, kOtherSearchWorkflowState, txtWorkflow, 2);
    btnWorkflow->useToggleWithOther(&numWorkflowIndex, txtWorkflow);
    // Element 1 of cmdFind belongs to the workflow frame, while element 0 is the Search button at
    // the bottom. The index tells cmdFind_Click which search to run.
    cmdFind.add(1, new QPushButton(QStringLiteral("Show Workflow Queue"), fraWorkflow));
    workflowLayout->addWidget(cmdFind[1]);
    right->addWidget(fraWorkflow);
    right->addStretch(1);

    // The guidance beside the commands, under the criteria.
    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto* guidance = new QVBoxLayout;
    for (int i : {1, 0}) {
        lblDisclaimer[i]->setWordWrap(true);
        guidance->addWidget(lblDisclaimer[i]);
    }
    bottom->addLayout(guidance, 1);
    bottom->addSpacing(24);
    auto* buttons = new QHBoxLayout;
    bottom->addLayout(buttons);
    buttons->setAlignment(Qt::AlignBottom);
    cmdFind.add(0, new QPushButton(QStringLiteral("&Search"), this));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdFind[0], cmdCancel}) {
        button->setMinimumWidth(100);
        buttons->addWidget(button);
    }
    // Enter starts the search with criteria, not the workflow queue; Esc cancels.
    platform::ui::SetDefaultButton(this, cmdFind[0]);
    platform::ui::SetCancelButton(this, cmdCancel);

    connect(cmdFind[0], &QPushButton::clicked, this, [this] { cmdFind_Click(0); });
    connect(cmdFind[1], &QPushButton::clicked, this, [this] { cmdFind_Click(1); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmJewelrySearch::cmdCancel_Click);

    resize(sizeHint());
}

// Prepares the form for a search: today's date as a serial number for the check of the criteria,
// no choice in the four option groups and an empty date range. The range stays 0 to 0 until
// ValidateSearchCriteria sets it.
void frmJewelrySearch::Load()
{
    const QDate today = platform::system::Today();
    numToday = platform::basic::SerialFromDate(today);
    lblToday->setText(appshell::FormatLongDate(platform::profile::FormatShortDate(today)));
    numTimeIndex = -1;
    numAppraisalTypeIndex = -1;
    numJewelryIndex = -1;
    numWorkflowIndex = -1;
    numFromDate = 0;
    numToDate = 0;
    lblCurrency[0]->setText(appshell::txtCurrencySymbol);
    lblCurrency[1]->setText(appshell::txtCurrencySymbol);
    for (int i = 0; i < kSearchAppraisalTypes; ++i) {
        const QString& title = settings::arrPurposeTitle[static_cast<std::size_t>(i)];
        // A title from the settings replaces the built-in caption; an empty one keeps it. The list
        // is read at each index below kSearchAppraisalTypes, so it must be at least that long.
        // Criteria takes the caption from the option, so a replaced title goes into the search
        // too.
        if (!title.isEmpty()) {
            btnAppraisalType->option(static_cast<int16_t>(i))->setText(title);
        }
    }
    // A longer title widens the window to show it whole.
    const QSize grow = sizeHint().expandedTo(size()) - size();
    // The growth is worked out per direction and cannot be negative: a hint of 900 by 600 against
    // a size of 800 by 700 gives 100 by 0. It is null only when both parts are 0, so the window
    // gets larger where needed and is not made smaller.
    if (!grow.isNull()) {
        QWidget* window = outerWindow();
        window->resize(window->size() + grow);
    }
}

// A single click only records the period; the double click is the one that goes to the toggle
// routine.
void frmJewelrySearch::btnTime_Click(int16_t index)
{
    numTimeIndex = index;
}

// Hands the option, its index and numTimeIndex to the toggle routine that the application shares.
void frmJewelrySearch::btnTime_DblClick(int16_t index)
{
    appshell::ToggleOptionWithOther(btnTime->option(index), index, false, txtperiod, numTimeIndex);
}

// Takes a snapshot of the controls as plain values, so the check and the filter builder need no
// access to the form. The texts are passed on as typed, without trimming or conversion. Validation
// and search each take their own snapshot.
SearchCriteria frmJewelrySearch::Criteria() const
{
    auto choice = [](const platform::ui::OptionGroup* group, int16_t index, const QString& typed) {
        SearchChoice c;
        c.index = index;
        // Without a choice, or with an index the group does not know, only the index is set, and
        // caption, typed text and the "other" mark keep their defaults.
        if (index >= 0 && group->contains(index)) {
            const QAbstractButton* option = group->option(index);
            c.caption = option->text();
            c.other = platform::ui::Tag(option) == QLatin1String("other");
            // The typed text is handed over for a fixed option too; the "other" mark tells whether
            // that option is the typed one.
            c.typed = typed;
        }
        return c;
    };
    SearchCriteria c;
    c.appraisalType = choice(btnAppraisalType, numAppraisalTypeIndex, txtAppraisalType->text());
    c.jewelry = choice(btnJewelry, numJewelryIndex, txtJewelry->currentText());
    c.workflow = choice(btnWorkflow, numWorkflowIndex, txtWorkflow->text());
    c.timeIndex = numTimeIndex;
    c.fromYY = txtFromYY->text();
    c.fromMM = txtFromMM->text();
    c.fromDD = txtFromDD->text();
    c.toYY = txtToYY->text();
    c.toMM = txtToMM->text();
    c.toDD = txtToDD->text();
    c.fromValue = txtFromVal->text();
    c.toValue = txtToVal->text();
    c.certNo = txtCertNo->text();
    c.manufacturerCode = txtManufacturerCode->text();
    c.appraiserName = txtAppraiserName->text();
    for (int i = 0; i < 2; ++i) {
        c.desc[static_cast<std::size_t>(i)] = txtDesc[i]->text();
        c.hiddenNotes[static_cast<std::size_t>(i)] = txtHiddenNotes[i]->text();
        c.changeLog[static_cast<std::size_t>(i)] = txtChangeLog[i]->text();
    }
    return c;
}

// Leads from the name of a criterion to its control, so that the checks can name a box without
// knowing the form. A new SearchBox value needs a case here, since RunJewelrySearch uses the
// result without a null test.
QWidget* frmJewelrySearch::SearchBoxControl(SearchBox box) const
{
    switch (box) {
    case SearchBox::AppraisalType:
        return txtAppraisalType;
    case SearchBox::Jewelry:
        return txtJewelry;
    case SearchBox::Workflow:
        return txtWorkflow;
    case SearchBox::FromYY:
        return txtFromYY;
    case SearchBox::FromMM:
        return txtFromMM;
    case SearchBox::FromDD:
        return txtFromDD;
    case SearchBox::ToYY:
        return txtToYY;
    case SearchBox::ToMM:
        return txtToMM;
    case SearchBox::ToDD:
        return txtToDD;
    case SearchBox::FromValue:
        return txtFromVal;
    case SearchBox::ToValue:
        return txtToVal;
    case SearchBox::CertNo:
        return txtCertNo;
    case SearchBox::ManufacturerCode:
        return txtManufacturerCode;
    case SearchBox::AppraiserName:
        return txtAppraiserName;
    case SearchBox::Desc0:
        return txtDesc[0];
    case SearchBox::Desc1:
        return txtDesc[1];
    case SearchBox::HiddenNotes0:
        return txtHiddenNotes[0];
    case SearchBox::HiddenNotes1:
        return txtHiddenNotes[1];
    case SearchBox::ChangeLog0:
        return txtChangeLog[0];
    case SearchBox::ChangeLog1:
        return txtChangeLog[1];
    // None stands for a problem that belongs to no single box; the caller gets null and leaves the
    // focus where it is.
    case SearchBox::None:
        break;
    }
    return nullptr;
}

// Runs the check on a fresh snapshot and shows its result: a warning under the key it returns, and
// the focus on the box it names. The dates worked out on the way are kept in the form for the
// search that follows.
bool frmJewelrySearch::ValidateSearchCriteria()
{
    // The namespace is needed, because the method of the same name hides the free function inside
    // the class.
    const SearchCheck check = workflow::ValidateSearchCriteria(Criteria(), numToday);
    // The range is taken over even if the check fails, so after a failure these fields are not fit
    // for a search. cmdFind_Click does not go on in that case.
    numFromDate = check.dates.from;
    numToDate = check.dates.to;
    if (check.ok()) {
        return true;
    }
    appshell::ShowWarning(check.key, QString());
    if (QWidget* box = SearchBoxControl(check.focus)) {
        box->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

// Index 0 is the search with criteria, index 1 the workflow queue. The queue skips the check, so
// half-filled or wrong criteria do not keep it from opening.
void frmJewelrySearch::cmdFind_Click(int index)
{
    if (index == 0 && !ValidateSearchCriteria()) {
        return;
    }
    RunJewelrySearch(index);
}

// Builds the filter, opens the list and decides from the number of records whether to go on. For
// index 0 it must follow a successful ValidateSearchCriteria, because it reads numFromDate and
// numToDate without checking them again.
void frmJewelrySearch::RunJewelrySearch(int index)
{
    const int16_t limit = SearchListLimit();
    // The queue filter is the starting value; a search with criteria replaces it below.
    QString filter = WorkflowQueueFilter();
    if (index != 1) {
        const SearchCriteria criteria = Criteria();
        // A pattern the engine cannot read: say which box, and search nothing.
        const SearchBox bad = MalformedPatternBox(criteria);
        if (bad != SearchBox::None) {
            appshell::ShowWarning(QStringLiteral("Quo2"), SearchBoxName(bad));
            // Used without a null test, because bad is not None at this point.
            SearchBoxControl(bad)->setFocus(Qt::OtherFocusReason);
            return;
        }
        filter = BuildJewelrySearchFilter(criteria, {numFromDate, numToDate});
    }

    // Set only after the pattern check, so the early return above has no pointer to restore.
    SetMousePointer(MousePointer::Hourglass);
    int32_t found = 0;
    try {
        appraisaldb::OpenAppraisalList(filter, static_cast<int16_t>(index));
        // Counting stays inside the try block, so an engine error raised here gets the same
        // cleanup as one raised on opening.
        found = appraisaldb::rsJewelryList.RecordCount();
    } catch (const platform::jet::JetError& error) {
        // Both recordsets are closed and the pointer is restored before a message appears, so the
        // user does not face it with an hourglass and the next search starts from closed
        // recordsets.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelry);
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        SetMousePointer(MousePointer::Default);
        // A pattern can pass MalformedPatternBox and still be refused by the engine. The key is
        // the same Quo2, but without the name of a box, as the error does not tell which one it
        // was.
        if (error.number() == platform::jet::err::InvalidPattern) {
            appshell::ShowWarning(QStringLiteral("Quo2"), QString());
            return;
        }
        appshell::ReportEngineError(error);
        return;
    }
    SetMousePointer(MousePointer::Default);

    if (found == 0) {
        // An empty result has two messages: DB17 when there was no filter at all, and DB3 when the
        // filter matched nothing.
        appshell::ShowWarning(filter.isEmpty() ? QStringLiteral("DB17") : QStringLiteral("DB3"), QString());
        // The empty list is closed here because the form stays open for another try. When records
        // are found, the list is left open as the program goes on to frmListSearch.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        return;
    }
    // Too many records give only a warning with both numbers joined by a colon, and the list opens
    // all the same. A count equal to the limit gives no warning.
    if (found > limit) {
        appshell::ShowWarning(QStringLiteral("DB5"), platform::basic::Str(int64_t{found}) + QLatin1Char(':') +
                                                         platform::basic::Str(int64_t{limit}));
    }
    // Set before the change of form, and only when at least one record was found.
    numReportMode = 1;
    appshell::GoToForm(QStringLiteral("frmListSearch"), -1);
}

// Closes without asking, since the criteria are not written to a record and nothing stored can be
// lost.
void frmJewelrySearch::cmdCancel_Click()
{
    appshell::CloseFormCancel();
}

} // namespace workflow
