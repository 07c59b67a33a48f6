#pragma once

#include <QStringList>

namespace appshell {
class FormTable;
}

namespace reports {

// The report program's table of forms and its parent continuation, installed into the form stack.
appshell::FormTable& ReportsForms();
// Every name the program opens forms by, in the stack's order of comparison (case matters); a name
// whose form is not built yet ends the program with "Error Form Loop", as any unknown name does.
QStringList ReportsFormNames();
void AddReportsForms(appshell::FormTable& table);
void InstallReportsTables();

// What the welcome window starts: the main window, the data folder and its paths, the login list.
void StartReportsMain();

} // namespace reports
