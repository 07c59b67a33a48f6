#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::ui {
class Form;
}

namespace appshell {

// One stacked form: the name it was pushed under and the code it left when it opened a child.
struct FormStackEntry {
    QString txtFormName;
    int16_t numReturnCode = 0;
};

// The program's form stack. Both arrays grow by 5 slots at once and never shrink.
struct FormStack {
    std::vector<QPointer<platform::ui::Form>> forms;
    std::vector<FormStackEntry> entries;
    int16_t top = -1;

    int capacity() const { return static_cast<int>(forms.size()); }
};

extern FormStack frmStack;
// How the last closed child ended: -1 OK, 0 Cancel.
extern int16_t numDialogOK;

inline constexpr int kFormStackGrowth = 5;

// ---- The program's tables ----

// Gives the program's single instance of the named form (names compared with case), or nullptr
// for a name the program does not know.
using FormFactory = std::function<platform::ui::Form*(const QString& name)>;
FormFactory SetFormFactory(FormFactory factory); // returns the one it replaces

// What a parent form does when its child closed and left it a code other than 0 and -1.
using ParentContinuation = std::function<void(platform::ui::Form* form, int16_t code)>;
void SetParentContinuation(const QString& formName, ParentContinuation continuation);
void ClearParentContinuations();

// Unloads the hidden picture form and removes the temporary pictures; run by CloseAllForms.
using TempPictureCleaner = std::function<void()>;
TempPictureCleaner SetDeleteTempPictures(TempPictureCleaner cleaner);

// Puts the named form in the top slot and loads it (not shown). An unknown name shows
// "Error Form Loop" and ends the program.
void LoadFormByName(const QString& name);
// Runs the parent's continuation; a name without one shows "Error" and ends the program.
void ContinueParentForm(platform::ui::Form* form, int16_t code, const QString& name);
void DeleteTempPictures();
// Loads a form of the program's table without stacking or showing it (the hidden picture
// form); nullptr, and nothing shown, when the table does not have it.
platform::ui::Form* LoadHiddenForm(const QString& name);

// ---- The stack ----

void InitFormStack();
void PushForm(const QString& name);
// An engine error while the new form loads or first activates (its data held by another program)
// leaves the stack as it was, the form that stepped aside shown again, and goes on to the caller.
void PushAndShowForm(const QString& name);
void SetReturnCode(int16_t code);
void HideTopForm(int16_t code);
void GoToForm(const QString& name, int16_t code); // the current form steps aside
void CallForm(const QString& name, int16_t code); // the current form stays visible
void ShowTopForm();                                // shows and resumes (Activate) the top form
void PopForm();
void ResumeTopForm();
void CloseFormAndResume();
void CloseFormOK();
void CloseFormCancel();
void CloseAllForms();
bool HasOpenChildForms();
int16_t FindStackedForm(const QString& name); // lowest index with that exact name, or -1

platform::ui::Form* TopForm();                // nullptr when empty
platform::ui::Form* StackedForm(int index);   // nullptr outside 0..top

// ---- Placing windows (lengths in twips) ----

void CenterChildForm(platform::ui::Form* form);
void SizeFormToMDI(platform::ui::Form* form, int16_t percent, int16_t& designWidth, int16_t& designHeight);
void CenterForm(platform::ui::Form* form);

// The arithmetic behind them, on plain numbers.
struct ChildPosition {
    int left = 0;
    int top = 0;
};
ChildPosition CenterChildPosition(double mdiHeight, double mdiScaleWidth, double statusBarHeight,
                                  double statusBarTop, double formWidth, double formHeight);

struct FormSizing {
    int16_t designWidth = 0;
    int16_t designHeight = 0;
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
};
// tag: "width\height" (one number serves both when there is no backslash).
FormSizing SizeToMDI(const QString& tag, int16_t percent, double mdiWidth, double mdiHeight);

ChildPosition CenterOnScreen(double screenWidth, double screenHeight, double formWidth, double formHeight);

} // namespace appshell
