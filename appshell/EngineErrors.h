#pragma once

// One way for every program to meet an engine error that a handler did not handle: a file that
// another program holds is said to be in use and the program goes on; a damaged file is offered
// the repair; a file that cannot be written or reached is said plainly; anything else is the fatal
// report.

#include <QApplication>
#include <QString>

#include <functional>

namespace platform::jet {
class JetError;
}

namespace appshell {

enum class EngineErrorKind {
    Busy,        // another program holds the file (past the engine's wait)
    Damaged,     // a page of the file cannot be read as a database
    DiskFull,    // the disk holding the file is full
    CannotWrite, // the file or its folder cannot be written (no journal can be made beside the file)
    DiskFailed,  // the disk or network share holding the file failed to read or write it
    NameTaken,   // a name beside the file that the engine keeps for its own (the lock) is no plain file
    Other,
};
EngineErrorKind ClassifyEngineError(int errorNumber);
// True when another program holds the file the error is about.
bool IsDataInUse(const platform::jet::JetError& error);
// True for an error about the state of the file rather than a fault of the program or the row at
// hand (busy, damaged, disk full, not writable, not reachable): the user can be told what it is, so a
// table routine throws it on for the program's report instead of the fatal report of the row.
bool IsReportableFileState(const platform::jet::JetError& error);

// True when an open of path failed on damage that the repair mends: path is one of the two database
// files, a file of the engine's, and the error says it is damaged (a page that failed its check, a write
// by another program that left the checks stale). The opener throws it on to the program's handler,
// which offers the repair ("DB61"); any other failure of an open stays the open's own report ("DB10").
bool IsRepairableDamage(const platform::jet::JetError& error, const QString& path);

// A database file as the user knows it: its name, what it holds, and its whole path ("APPRAISE.MDB, the
// appraisals (/data/APPRAISE.MDB)"); the path alone for a file that is neither of the two.
QString DatabaseFileTitle(const QString& path);

// "DB60": another program is using the data; the caller's form stays as it is.
void ReportDataInUse(const platform::jet::JetError& error);
// True (after "DB60") for a busy file; false, and nothing shown, for any other error.
bool ReportIfDataInUse(const platform::jet::JetError& error);
// True for an error about the state of the file (IsReportableFileState), after ReportEngineError has said
// it: a damaged file is offered the repair, never taken for a row another program changed. False, and
// nothing shown, for any other error.
bool ReportIfFileState(const platform::jet::JetError& error);

// An error of a read, or of work not known to write. Busy: "DB60" and back to the caller. Damaged:
// the question "DB61", naming the damaged file by DatabaseFileTitle; Yes ends the program through its one
// exit and then repairs the databases as "Repair" at start does, No ends it the same way without the
// repair. A damaged file whose page size nothing tells is offered no repair (it cannot run): "DB67", and
// the program ends. A full disk ("DB62") or a file
// that cannot be written ("DB63"), or a name beside it that is no plain file ("DB65", naming it): said,
// and back to the caller, whose work stays as it was. A disk or share that failed a write (the write
// undone, as of any save: "DB64") likewise. One that failed to read the file: "DB10" with the number and
// the details, the program's end as when it cannot open the file at start; it does not return. Anything
// else: the fatal report "DB0", which does not return.
// False when the program has ended (after "DB61"): the caller says and shows nothing more.
bool ReportEngineError(const platform::jet::JetError& error);

// A save that failed and was undone: a file that cannot be written, or whose journal cannot be made
// ("DB63"), or a disk or share that failed the write ("DB64"), said and back to the caller; any other
// file state as ReportEngineError says it; anything else "DB23" with the error's number and text.
// busyIsFailure: another program holding the file is said as any failed save ("DB23"), as the client's
// save does. False when the program has ended (after "DB61").
bool ReportFailedSave(const platform::jet::JetError& error, bool busyIsFailure = false);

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
