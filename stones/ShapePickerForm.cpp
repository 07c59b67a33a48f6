/*
 * Runs a step form on which a stone's shape and, in the coloured-stone variant, its cutting method
 * are picked by picture buttons. The constructor builds the controls, and LoadData fills them from
 * curGem and replays the click handlers for the stored codes. Clicks change only the form's own
 * state: the two option codes, the look of the buttons and the visible text box. Choice() gathers
 * that state for the validation, comparison and storing rules. curGem is written only through
 * SaveData, which Next reaches by way of AcceptStep once the choice is valid and differs from the
 * record.
 */
#include "stones/ShapePickerForm.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/values/SettingsValues.h"
#include "stones/CataloguePictures.h"
#include "stones/StepFormParts.h"
#include "stones/StoneCatalogue.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace stones {

namespace {

using appraisaldb::curGem;

constexpr int kShapesPerRow = 7;
constexpr int kTextLength = 50;

// The fixed size keeps the grid even whatever the caption's length. The icon is left out here
// because LoadData sets it.
QToolButton* PictureButton(QWidget* parent, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(40, 32));
    button->setFixedSize(118, 66);
    return button;
}

QLineEdit* OtherBox(QWidget* parent)
{
    return OtherTextBox(parent, kTextLength);
}

// These captions hold from construction until LoadData puts the settings' names over those of the
// offered shapes.
QString DesignShapeCaption(int16_t shape)
{
    if (shape == kOtherRoundShape)
        return QStringLiteral("other round...");
    if (shape == kOtherFancyShape)
        return QStringLiteral("other fancy...");
    return BuiltInShapeName(shape);
}

} // namespace

// The control arrays are keyed by shape or cutting-method code, not by position in the frame, so a
// code from the record leads straight to its button.
ShapePickerForm::ShapePickerForm(const Design& design) : Form(design.formName), withCutMethod_(design.withCutMethod)
{
    setCaption(design.caption);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* heading = Label0.add(0, new QLabel(QStringLiteral("Enter the Shape of"), this));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    head->addWidget(heading);
    picStone = new QLabel(this);
    picStone->setObjectName(QStringLiteral("picStone"));
    picStone->setFixedSize(40, 40);
    picStone->setScaledContents(true);
    head->addWidget(picStone);
    lblStone = new QLabel(this);
    lblStone->setObjectName(QStringLiteral("lblStone"));
    lblStone->setFont(bold);
    head->addWidget(lblStone);
    head->addStretch(1);
    root->addLayout(head);

    // A frame of shape buttons, rows of seven; the "other" buttons' text boxes below them.
    auto addShapeFrame = [this, root](int frame, const QString& caption, const std::vector<int16_t>& shapes) {
        auto* box = fraShape.add(frame, new QGroupBox(caption, this));
        auto* layout = new QVBoxLayout(box);
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        int position = 0;
        for (const int16_t s : shapes) {
            auto* button = cmdShape.add(s, PictureButton(box, DesignShapeCaption(s)));
            // Position counts buttons within the frame, so gaps between codes leave no holes: the
            // tenth button (position 9) lands in row 1, column 2.
            grid->addWidget(button, position / kShapesPerRow, position % kShapesPerRow);
            ++position;
            // The code is captured by value, since the loop variable is gone by the time a click
            // arrives.
            connect(button, &QToolButton::clicked, this, [this, s] { cmdShape_Click(s); });
            if (IsOtherShapeButton(s)) {
                platform::ui::SetTag(button, QStringLiteral("other"));
                // The box gets the same code as its button. Looking up the chosen code in txtShape
                // therefore finds a box just for the "other" shapes, which is how the click
                // handler and Choice() tell them from the named ones.
                auto* text = txtShape.add(s, OtherBox(box));
                layout->addWidget(text);
            }
        }
        root->addWidget(box);
    };
    addShapeFrame(0, design.frame0, design.shapes0);
    if (withCutMethod_) {
        auto* box = fraShape.add(1, new QGroupBox(design.frame1, this));
        auto* layout = new QVBoxLayout(box);
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        // Cutting-method codes run without gaps, so the code itself gives the place: 0 to 6 fill
        // the first row, 7 to 9 the second.
        for (int16_t c = 0; c < kCutMethodCount; ++c) {
            auto* button = cmdCutMethod.add(c, PictureButton(box, CutMethodName(c)));
            grid->addWidget(button, c / kShapesPerRow, c % kShapesPerRow);
            connect(button, &QToolButton::clicked, this, [this, c] { cmdCutMethod_Click(c); });
        }
        platform::ui::SetTag(cmdCutMethod[kOtherCutMethod], QStringLiteral("other"));
        layout->addWidget(txtCutMethod.add(kOtherCutMethod, OtherBox(box)));
        root->addWidget(box);
    } else {
        addShapeFrame(1, design.frame1, design.shapes1);
    }

    // Creates both buttons and sets the two member pointers, so it has to come before the
    // connections.
    AddCancelNextRow(this, root, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &ShapePickerForm::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ShapePickerForm::cmdCancel_Click);

    // The hidden text boxes keep their place in the layout, so this size already has room for them
    // when a click shows one.
    setFixedSize(sizeHint());
}

void ShapePickerForm::Load()
{
    LoadData();
}

void ShapePickerForm::LoadData()
{
    // Both stay -1 when the record has no choice or a code without a button here.
    numShapeOption = -1;
    numCutOption = -1;
    picStone->setPixmap(StonePicture(curGem.numStone));
    lblStone->setText(curGem.txtStone);
    const auto& names = settings::arrShapeNames;
    const ShapePicker picker = withCutMethod_ ? ShapePicker::Gemstone : ShapePicker::Diamond;
    // Names beyond the 22 shapes have no button and are never offered.
    for (const int16_t s : OfferedShapes(picker, static_cast<int>(names.size()))) {
        // The names are long enough for every code in the loop. With 20 names, shapes 20 and 21
        // are not offered and keep the captions they were built with. An offered shape that the
        // design gave no button is passed over.
        if (QToolButton* button = cmdShape[s]) {
            button->setText(names[s]);
            button->setIcon(QIcon(ShapePicture(s)));
        }
    }
    if (withCutMethod_) {
        cmdCutMethod.forEach([](int c, QToolButton* button) { button->setIcon(QIcon(CutMethodPicture(c))); });
    }

    // A stored code without a button in this picker is not selected, so the form then opens with
    // no shape chosen.
    if (curGem.numShape >= 0 && cmdShape.contains(curGem.numShape)) {
        // Only an "other" shape has a box. Its text goes in before the click below shows the box
        // and gives it the focus.
        if (QLineEdit* box = txtShape[curGem.numShape])
            box->setText(curGem.txtShape);
        // Going through the click handler sets code, look and text box together, just as a user's
        // click does.
        cmdShape_Click(curGem.numShape);
    }
    if (withCutMethod_ && curGem.numCutMethod >= 0 && cmdCutMethod.contains(curGem.numCutMethod)) {
        if (QLineEdit* box = txtCutMethod[curGem.numCutMethod])
            box->setText(curGem.txtCutMethod);
        cmdCutMethod_Click(curGem.numCutMethod);
    }
}

// With no shape chosen the lookup with -1 finds no button and the focus is left alone.
void ShapePickerForm::Activate()
{
    if (QToolButton* button = cmdShape[numShapeOption])
        button->setFocus();
}

void ShapePickerForm::cmdShape_Click(int index)
{
    // The old button must lose its look before numShapeOption is overwritten. On the first choice
    // the code is -1 and SetChosenLook skips the null button.
    SetChosenLook(cmdShape[numShapeOption], false);
    numShapeOption = static_cast<int16_t>(index);
    SetChosenLook(cmdShape[index], true);
    // Boxes are hidden but not cleared, so typed text is there again when the user returns to that
    // "other" button.
    txtShape.forEach([index](int s, QLineEdit* box) {
        if (s != index)
            box->hide();
    });
    if (QLineEdit* box = txtShape[index]) {
        box->show();
        box->setFocus();
    }
}

// Works as cmdShape_Click does, on the cutting-method controls; the two choices do not affect each
// other.
void ShapePickerForm::cmdCutMethod_Click(int index)
{
    SetChosenLook(cmdCutMethod[numCutOption], false);
    numCutOption = static_cast<int16_t>(index);
    SetChosenLook(cmdCutMethod[index], true);
    txtCutMethod.forEach([index](int c, QLineEdit* box) {
        if (c != index)
            box->hide();
    });
    if (QLineEdit* box = txtCutMethod[index]) {
        box->show();
        box->setFocus();
    }
}

// The text comes from the typed box for an "other" choice and from the button's caption otherwise,
// so a named shape is stored under the settings' name shown. Without a choice the text keeps its
// default, as do both cutting-method fields on a picker without that frame.
ShapeChoice ShapePickerForm::Choice() const
{
    ShapeChoice choice;
    choice.shape = numShapeOption;
    if (numShapeOption >= 0) {
        const QLineEdit* box = txtShape[numShapeOption];
        choice.shapeText = box ? box->text() : cmdShape[numShapeOption]->text();
    }
    if (withCutMethod_) {
        choice.cutMethod = numCutOption;
        if (numCutOption >= 0) {
            const QLineEdit* box = txtCutMethod[numCutOption];
            choice.cutMethodText = box ? box->text() : cmdCutMethod[numCutOption]->text();
        }
    }
    return choice;
}

bool ShapePickerForm::IsDataChanged() const
{
    return ShapeChoiceChanged(Choice(), curGem, withCutMethod_);
}

// An empty key means the choice is valid. Any other key names the warning to show, and two of them
// also send the focus to the text box concerned.
bool ShapePickerForm::ValidateData()
{
    const QString key = ValidateShapeChoice(Choice(), withCutMethod_);
    if (key.isEmpty())
        return true;
    appshell::ShowWarning(key, QString());
    // The box is used without a null test, so "Shp2" must be returned only while an "other" shape
    // is chosen.
    if (key == QLatin1String("Shp2"))
        txtShape[numShapeOption]->setFocus();
    else if (key == QLatin1String("Ctm2"))
        txtCutMethod[kOtherCutMethod]->setFocus();
    return false;
}

void ShapePickerForm::SaveData()
{
    StoreShapeChoice(Choice(), curGem, withCutMethod_);
}

// The three functions capture this form by pointer, so the StepEditor must not outlive it.
StepEditor ShapePickerForm::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void ShapePickerForm::cmdOk_Click()
{
    // On false the form stays open, with the warning already shown by ValidateData.
    if (!AcceptStep(Editor(), appraisaldb::numDataChanged))
        return;
    appshell::CloseFormOK();
}

void ShapePickerForm::cmdCancel_Click()
{
    CancelStep(Editor());
}

} // namespace stones
