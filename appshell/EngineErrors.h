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
    Busy,        // another program holds the file (past the engine's wait)
    Damaged,     // a page of the file cannot be read as a database
    DiskFull,    // the disk holding the file is full
    CannotWrite, // the file or its folder cannot be written
    Other,
};
EngineErrorKind ClassifyEngineError(int errorNumber);
// True when another program holds the file the error is about.
bool IsDataInUse(const platform::jet::JetError& error);
// True for an error about the file rather than the row at hand (busy, damaged, disk full, not
// writable): a table routine throws it on for the program's report instead of reporting the row.
bool IsFileCondition(const platform::jet::JetError& error);

// "DB60": another program is using the data; the caller's form stays as it is.
void ReportDataInUse(const platform::jet::JetError& error);
// True (after "DB60") for a busy file; false, and nothing shown, for any other error.
bool ReportIfDataInUse(const platform::jet::JetError& error);

// Busy: "DB60" and back to the caller. Damaged: the question "DB61"; Yes ends the program through
// its one exit and then repairs the databases as "Repair" at start does, No ends it the same way
// without the repair. A full disk ("DB62") or a file that cannot be written ("DB63"): said, and back to
// the caller, whose work stays as it was. Anything else: the fatal report "DB0", which does not return.
void ReportEngineError(const platform::jet::JetError& error);

// A save that failed and was undone: a file condition as ReportEngineError says it, anything else
// "DB23" with the error's number and text. busyIsFailure: another program holding the file is said as
// any failed save ("DB23"), as the client's save does.
void ReportFailedSave(const platform::jet::JetError& error, bool busyIsFailure = false);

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
