#pragma once

#include <QStringList>

namespace appshell {
class FormTable;
}

namespace velor {

// Every name the program opens forms by, in the stack's order of comparison (case matters). Forms of
// later steps join the table as they are built; a name whose form is not there yet ends the program
// with "Error Form Loop", as any unknown name does.
QStringList VelorFormNames();
// Registers the built forms of that list that the start forms do not register themselves.
void AddWorkflowForms(appshell::FormTable& table);
// The continuations of the workflow menu, the item list and the five component hubs.
void InstallWorkflowContinuations();
// At program exit: unloads the hidden picture form, then removes the temporary pictures and the
// preview pages.
void DeleteVelorTempPictures();

} // namespace velor
