#pragma once

namespace appshell {
class FormTable;
}

namespace velor {

// The main program's table of forms and the continuations of its parent forms, installed into
// the form stack. The workflow's forms and continuations join it as they are built.
appshell::FormTable& VelorForms();
void InstallVelorTables();

} // namespace velor
