/*
 * Keeps the program's open forms on a stack and places their windows. Opening goes through
 * GoToForm or CallForm, which leave a return code in the parent's entry before PushAndShowForm
 * stacks, loads, centers and activates the child. Closing pops the child, and ResumeTopForm reads
 * the code left in the parent to show it, close it too or run its continuation. The form factory,
 * the continuations and the picture cleaner are tables that other code must fill before the stack
 * uses them. The placement routines fetch sizes from the windows and leave the arithmetic to
 * functions on plain numbers.
 */
#include "appshell/modDispatch.h"

#include "appshell/frmMDIMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QStatusBar>

#include <cmath>
#include <limits>
#include <map>

namespace appshell {

// Slots above top may still hold an old form and name, so readers go by top and not by the size of
// the arrays.
FormStack frmStack;
int16_t numDialogOK = 0;

namespace {

FormFactory formFactory;
std::map<QString, ParentContinuation> continuations;
TempPictureCleaner tempPictureCleaner;

const QString kStopCaption = QStringLiteral("VELOR");

// A stopping fault of the program's tables: the box, then the end at once.
[[noreturn]] void StopProgram(const QString& text, const QString& name)
{
    // PushAndShowForm may have left the hourglass on, and the box needs the normal pointer.
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    platform::ui::MsgBox(text, platform::ui::MsgStyle::OKOnly, kStopCaption);
    platform::ui::EndAfterFatalError(platform::ui::FatalErrorInfo{text, 0, name});
}

// Whole-number rounding as the original integer division does it: operands rounded half to even.
int64_t RoundWhole(double value)
{
    return static_cast<int64_t>(platform::basic::RoundHalfEven(value));
}

// Clamps after rounding, because casting a double outside the int16_t range is undefined: 40000
// gives 32767. The first test is written with a negation so that a NaN also ends there and gives
// the minimum.
int16_t ToInt16(double value)
{
    const double rounded = platform::basic::RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<int16_t>::min())) {
        return std::numeric_limits<int16_t>::min();
    }
    if (rounded > std::numeric_limits<int16_t>::max()) {
        return std::numeric_limits<int16_t>::max();
    }
    return static_cast<int16_t>(rounded);
}

// Halves go away from zero here, unlike in RoundWhole: 2.5 gives 3, where RoundWhole gives 2.
int ToTwips(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// Handing back the replaced factory lets a caller install its own for a while and then restore the
// earlier one.
FormFactory SetFormFactory(FormFactory factory)
{
    FormFactory previous = std::move(formFactory);
    formFactory = std::move(factory);
    return previous;
}

void SetParentContinuation(const QString& formName, ParentContinuation continuation)
{
    if (continuation) {
        continuations[formName] = std::move(continuation);
    } else {
        // An empty function removes the entry, after which ContinueParentForm stops the program
        // for that name.
        continuations.erase(formName);
    }
}

void ClearParentContinuations()
{
    continuations.clear();
}

TempPictureCleaner SetDeleteTempPictures(TempPictureCleaner cleaner)
{
    TempPictureCleaner previous = std::move(tempPictureCleaner);
    tempPictureCleaner = std::move(cleaner);
    return previous;
}

void LoadFormByName(const QString& name)
{
    platform::ui::Form* form = formFactory ? formFactory(name) : nullptr;
    if (!form) {
        StopProgram(QStringLiteral("Error Form Loop"), name);
    }
    // The slot is filled before LoadForm, so TopForm already gives the new form while its load
    // code runs. With an empty stack the form is loaded but stored nowhere.
    if (frmStack.top >= 0 && frmStack.top < frmStack.capacity()) {
        frmStack.forms[static_cast<std::size_t>(frmStack.top)] = form;
    }
    form->LoadForm();
}

void ContinueParentForm(platform::ui::Form* form, int16_t code, const QString& name)
{
    const auto it = continuations.find(name);
    if (it == continuations.end()) {
        StopProgram(QStringLiteral("Error"), name);
    }
    // A copy: the continuation may replace its own table entry while it runs.
    ParentContinuation continuation = it->second;
    continuation(form, code);
}

platform::ui::Form* LoadHiddenForm(const QString& name)
{
    platform::ui::Form* form = formFactory ? formFactory(name) : nullptr;
    if (form) {
        form->LoadForm();
    }
    return form;
}

void DeleteTempPictures()
{
    if (tempPictureCleaner) {
        tempPictureCleaner();
    }
}

// ---------------------------------------------------------------------------------------------

void InitFormStack()
{
    frmStack.forms.assign(1, nullptr);
    frmStack.entries.assign(1, FormStackEntry{});
    frmStack.top = -1;
}

void PushForm(const QString& name)
{
    ++frmStack.top;
    // After InitFormStack the first push uses slot 0 without growing. The second makes top 1 with
    // a capacity of 1, so both arrays grow to 6. They must keep the same size, since one index
    // serves both.
    if (frmStack.top >= frmStack.capacity()) {
        const std::size_t grown = frmStack.forms.size() + kFormStackGrowth;
        frmStack.forms.resize(grown);
        frmStack.entries.resize(grown);
    }
    frmStack.entries[static_cast<std::size_t>(frmStack.top)].txtFormName = name;
    LoadFormByName(name);
}

void PushAndShowForm(const QString& name)
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The control that opened the child gets the focus back when the parent is shown again.
    if (platform::ui::Form* parent = TopForm()) {
        parent->RememberFocus();
    }
    // The height to return to if the load fails. Popping down to it also removes forms that the
    // new form may itself have stacked while loading or activating.
    const int below = frmStack.top;
    try {
        PushForm(name);
        platform::ui::Form* form = TopForm();
        if (form) {
            CenterChildForm(form);
            form->Show();
            // The first activation of the form, run here rather than by the window system.
            form->Activate();
        }
    } catch (const platform::jet::JetError&) {
        // A form whose data could not be read (another program holds them) is not left half made on
        // the stack: the stack is as it was, and the error goes on to the handler that opened it.
        while (frmStack.top > below) {
            PopForm();
        }
        platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
        // Rethrown after the clean-up, so GoToForm can bring back the form it hid.
        throw;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

// The code belongs to the form that is on top now, so it must be set before a child is pushed. An
// empty stack ignores it.
void SetReturnCode(int16_t code)
{
    if (frmStack.top >= 0) {
        frmStack.entries[static_cast<std::size_t>(frmStack.top)].numReturnCode = code;
    }
}

void HideTopForm(int16_t code)
{
    SetReturnCode(code);
    if (platform::ui::Form* form = TopForm()) {
        form->Hide();
    }
}

void GoToForm(const QString& name, int16_t code)
{
    // Hiding must come before the push, because afterwards TopForm is the child.
    HideTopForm(code);
    try {
        PushAndShowForm(name);
    } catch (const platform::jet::JetError&) {
        // The form that stepped aside comes back as it was (not resumed: nothing closed).
        if (platform::ui::Form* form = TopForm()) {
            form->Show();
        }
        throw;
    }
}

void CallForm(const QString& name, int16_t code)
{
    SetReturnCode(code);
    PushAndShowForm(name);
}

void ShowTopForm()
{
    if (platform::ui::Form* form = TopForm()) {
        form->Show();
        form->Activate();
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

// The form is unloaded while it is still on top, and top moves down afterwards. The popped slot
// keeps its contents until the next push overwrites it. numDialogOK is not touched.
void PopForm()
{
    if (frmStack.top < 0) {
        return;
    }
    if (platform::ui::Form* form = TopForm()) {
        form->UnloadForm();
    }
    --frmStack.top;
}

// Code 0 shows the parent, -1 makes it follow the child's result, and other codes go to its
// continuation. With A (0), B (-1) and C stacked, CloseFormOK from C pops C, then B because of its
// -1, and shows A. With Cancel, B is shown instead.
void ResumeTopForm()
{
    // The bottom form is never closed through the stack; an empty stack has nothing to resume.
    if (frmStack.top < 0) {
        return;
    }
    // A copy, because the continuation may push a form; that can grow the array and move the entry
    // whose name is still being passed by reference.
    const FormStackEntry entry = frmStack.entries[static_cast<std::size_t>(frmStack.top)];
    if (entry.numReturnCode == -1) {
        if (platform::basic::FlagIsSet(numDialogOK)) {
            CloseFormAndResume();
        } else {
            ShowTopForm();
        }
    } else if (entry.numReturnCode == 0) {
        ShowTopForm();
    } else {
        ContinueParentForm(TopForm(), entry.numReturnCode, entry.txtFormName);
    }
}

// Leaves numDialogOK as it was, so a parent with code -1 acts on the last result recorded.
// CloseFormOK and CloseFormCancel record theirs first.
void CloseFormAndResume()
{
    PopForm();
    ResumeTopForm();
}

void CloseFormOK()
{
    numDialogOK = platform::basic::kFlagTrue;
    CloseFormAndResume();
}

void CloseFormCancel()
{
    numDialogOK = platform::basic::kFlagFalse;
    CloseFormAndResume();
}

void CloseAllForms()
{
    // Pops from the top down without resuming, so no parent is shown or continued on the way. The
    // pictures go last, after the forms have been unloaded.
    while (frmStack.top >= 0) {
        PopForm();
    }
    DeleteTempPictures();
}

bool HasOpenChildForms()
{
    // Index 0 is the bottom form, so a child is open from index 1 up.
    return frmStack.top > 0;
}

int16_t FindStackedForm(const QString& name)
{
    for (int16_t i = 0; i <= frmStack.top; ++i) {
        if (frmStack.entries[static_cast<std::size_t>(i)].txtFormName == name) {
            return i;
        }
    }
    return -1;
}

platform::ui::Form* TopForm()
{
    return StackedForm(frmStack.top);
}

// The test against top hides popped slots. A form that was destroyed while stacked also gives
// nullptr, because the slot holds a QPointer.
platform::ui::Form* StackedForm(int index)
{
    if (index < 0 || index > frmStack.top || index >= frmStack.capacity()) {
        return nullptr;
    }
    return frmStack.forms[static_cast<std::size_t>(index)].data();
}

// ---------------------------------------------------------------------------------------------

ChildPosition CenterChildPosition(double mdiHeight, double mdiScaleWidth, double statusBarHeight,
                                  double statusBarTop, double formWidth, double formHeight)
{
    ChildPosition position;
    // Twice the status bar: room for the progress panel that sits above it.
    const int64_t available = RoundWhole(mdiHeight - 2 * statusBarHeight);
    int64_t top = std::llabs(RoundWhole(static_cast<double>(available) - formHeight) / 2);
    if (statusBarTop < static_cast<double>(top) + formHeight) {
        top = 0;
    }
    int64_t left = RoundWhole(mdiScaleWidth - formWidth) / 2;
    if (left < 0) {
        left = 0;
    }
    position.left = static_cast<int>(left);
    position.top = static_cast<int>(top);
    return position;
}

// With tag "6000\4000", 80 percent and a main window of 10000 by 8000, the target width is 8000
// and left is 1000. The height uses 10 points less, 70 percent, giving 5600 and top 1200. The
// tag's sizes act as minimums and are also returned, clamped to int16_t, as the design sizes.
FormSizing SizeToMDI(const QString& tag, int16_t percent, double mdiWidth, double mdiHeight)
{
    FormSizing sizing;
    const int slash = tag.indexOf(QLatin1Char('\\'));
    sizing.width = platform::basic::Val(slash < 0 ? tag : tag.left(slash));
    sizing.height = platform::basic::Val(slash < 0 ? tag : tag.mid(slash + 1));
    sizing.designWidth = ToInt16(sizing.width);
    sizing.designHeight = ToInt16(sizing.height);

    const double targetWidth = platform::basic::RoundHalfEven(percent * mdiWidth / 100.0);
    if (targetWidth > sizing.width) {
        sizing.width = targetWidth;
    }
    sizing.left = (mdiWidth - targetWidth) / 2;

    const double targetHeight = platform::basic::RoundHalfEven((percent - 10) * mdiHeight / 100.0);
    if (targetHeight > sizing.height) {
        sizing.height = targetHeight;
    }
    sizing.top = (mdiHeight - targetHeight) / 2;
    return sizing;
}

ChildPosition CenterOnScreen(double screenWidth, double screenHeight, double formWidth, double formHeight)
{
    ChildPosition position;
    // A window taller than the screen goes half its excess below the top edge, never above it.
    position.top = static_cast<int>(std::llabs(RoundWhole(screenHeight - formHeight) / 2));
    // Unlike top, left may be negative: a form of 13000 on a screen of 12000 gets -500, so it
    // sticks out equally on both sides.
    position.left = static_cast<int>(RoundWhole(screenWidth - formWidth) / 2);
    return position;
}

void CenterChildForm(platform::ui::Form* form)
{
    frmMDIMain* main = MDIMain();
    if (!form || !main) {
        return;
    }
    const platform::ui::WindowState state = form->windowStateValue();
    // A maximized or minimized window is left where it is, since moving it would disturb that
    // state.
    if (state != platform::ui::WindowState::Normal) {
        return;
    }
    const ChildPosition position =
        CenterChildPosition(main->Height(), main->ScaleWidth(), main->StatusBarHeight(), main->StatusBarTop(),
                            form->Width(), form->Height());
    form->Move(position.left, position.top);
}

void SizeFormToMDI(platform::ui::Form* form, int16_t percent, int16_t& designWidth, int16_t& designHeight)
{
    if (!form) {
        return;
    }
    // Without a main window both measures are 0, so the targets are 0 and the tag's sizes stand;
    // the form is then resized where it is. A null form returns earlier and leaves the two design
    // values untouched.
    frmMDIMain* main = MDIMain();
    const double mdiWidth = main ? main->Width() : 0;
    const double mdiHeight = main ? main->Height() : 0;
    const FormSizing sizing = SizeToMDI(form->Tag(), percent, mdiWidth, mdiHeight);
    designWidth = sizing.designWidth;
    designHeight = sizing.designHeight;
    if (!main) {
        form->Move(form->Left(), form->Top(), ToTwips(sizing.width), ToTwips(sizing.height));
        return;
    }
    form->Move(ToTwips(sizing.left), ToTwips(sizing.top), ToTwips(sizing.width), ToTwips(sizing.height));
}

void CenterForm(platform::ui::Form* form)
{
    if (!form) {
        return;
    }
    const ChildPosition position =
        CenterOnScreen(platform::ui::ScreenWidth(), platform::ui::ScreenHeight(), form->Width(), form->Height());
    form->Move(position.left, position.top);
}

} // namespace appshell
