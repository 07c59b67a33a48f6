#pragma once

#include <QString>
#include <QStringList>

namespace appshell {
class FormTable;
}

namespace testsupport {

// Opens a form of a program's table through the form stack, as the program does, over a stand-in parent
// whose button opened it, and lists what is wrong with it, one line a fault ("name what"):
// - its window lies outside the client area of the main window (as the program shows it on the screen
//   in use; one is made when there is none), or a button outside it;
// - opened, back from a child (one it stayed shown under, one it was hidden for) and after a message
//   box, its window is not the active one with the focus inside, or back from a child the focus is not
//   where it was;
// - Tab from its first control does not go round its controls in screen order back to it, or Shift+Tab
//   not the other way (a grid or a text box keeps the key);
// - Tab or Shift+Tab into a group of options does not land on its chosen option, or an arrow key and Space
//   do not choose the next option;
// - an option group keeps a choice after a double click on an option or on a label that answers for it;
// - its close box is there and neither asks (No keeps it) nor leaves as Cancel does (the parent shown
//   again, numDialogOK False); a close box that asks label "3" ends the program on Yes, as its Part says.
// A form that closes itself while it opens (nothing to work on) is passed over. Boxes get their default
// answers. Adds the two stand-in forms to the table.
class EveryFormWalk {
public:
    explicit EveryFormWalk(appshell::FormTable& table);
    QStringList check(const QString& name);
};

} // namespace testsupport
