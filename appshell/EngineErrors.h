#pragma once

// One way for every program to meet an engine error that a handler did not handle: a file that
// another program holds is said to be in use and the program goes on; a damaged file is offered
// the repair; anything else is the fatal report.

#include <QApplication>

#include <functional>

namespace platform::jet {
class JetError;
}

namespace appshell {

enum class EngineErrorKind {
    Busy,    // another program holds the file (past the engine's wait)
    Damaged, // a page of the file cannot be read as a database
    Other,
};
EngineErrorKind ClassifyEngineError(int errorNumber);
// True when another program holds the file the error is about.
bool IsDataInUse(const platform::jet::JetError& error);

// "DB60": another program is using the data; the caller's form stays as it is.
void ReportDataInUse(const platform::jet::JetError& error);
// True (after "DB60") for a busy file; false, and nothing shown, for any other error.
bool ReportIfDataInUse(const platform::jet::JetError& error);

// Busy: "DB60" and back to the caller. Damaged: the question "DB61"; Yes ends the program through
// its one exit and then repairs the databases as "Repair" at start does, No ends it the same way
// without the repair. Anything else: the fatal report "DB0", which does not return.
void ReportEngineError(const platform::jet::JetError& error);

// Runs action; an engine error escaping it goes to ReportEngineError. False when one did.
bool RunReportingEngineErrors(const std::function<void()>& action);

// The application object of every program: an engine error that reaches the event loop is
// reported as above instead of ending the process.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace appshell
