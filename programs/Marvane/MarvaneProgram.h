#pragma once

#include <QStringList>

namespace appshell {
class FormTable;
}

namespace marvane {

// The customization program's table of forms and its continuation, installed into the form stack.
appshell::FormTable& MarvaneForms();
void InstallMarvaneTables();

// Every name the program opens forms by. A name whose form is not built yet ends the program with
// "Error Form Loop", as any unknown name does.
QStringList MarvaneFormNames();
// Registers the built forms of that list (and the hidden picture form).
void AddMarvaneForms(appshell::FormTable& table);
// At program exit: unloads the hidden picture form, then removes the temporary pictures and the
// preview pages.
void DeleteMarvaneTempPictures();

} // namespace marvane
