#include "appshell/EngineErrors.h"

#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FatalExit.h"

#include <QFileInfo>
#include <QStringList>

namespace appshell {

namespace err = platform::jet::err;

EngineErrorKind ClassifyEngineError(int errorNumber)
{
    switch (errorNumber) {
    case err::RecordLocked:
    case err::FileLocked:
        return EngineErrorKind::Busy;
    case err::NotADatabase:
        return EngineErrorKind::Damaged;
    case err::DiskFull:
        return EngineErrorKind::DiskFull;
    case err::ReadOnly:
    case err::CannotOpen:
        return EngineErrorKind::CannotWrite;
    case err::DiskIo:
        return EngineErrorKind::DiskFailed;
    case err::NotAPlainFile:
        return EngineErrorKind::NameTaken;
    default:
        return EngineErrorKind::Other;
    }
}

bool IsDataInUse(const platform::jet::JetError& error)
{
    return ClassifyEngineError(error.number()) == EngineErrorKind::Busy;
}

bool IsReportableFileState(const platform::jet::JetError& error)
{
    return ClassifyEngineError(error.number()) != EngineErrorKind::Other;
}

bool IsRepairableDamage(const platform::jet::JetError& error, const QString& path)
{
    return ClassifyEngineError(error.number()) == EngineErrorKind::Damaged && !path.isEmpty() &&
           (path == txtAppraiseDbFile || path == txtSettingsDbFile) && platform::jet::IsDatabaseFile(path);
}

QString DatabaseFileTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!path.isEmpty() && path == txtAppraiseDbFile) {
        return QStringLiteral("%1, the appraisals (%2)").arg(name, path);
    }
    if (!path.isEmpty() && path == txtSettingsDbFile) {
        return QStringLiteral("%1, the settings (%2)").arg(name, path);
    }
    return path;
}

void ReportDataInUse(const platform::jet::JetError& error)
{
    ShowWarning(QStringLiteral("DB60"), error.text());
}

bool ReportIfDataInUse(const platform::jet::JetError& error)
{
    if (!IsDataInUse(error)) {
        return false;
    }
    ReportDataInUse(error);
    return true;
}

namespace {

[[noreturn]] void ReportFatalEngineError(const platform::jet::JetError& error)
{
    const QLatin1String lineBreak("\r\n");
    const QString text = error.text() + lineBreak + QString::number(error.number()) + lineBreak +
                         QStringLiteral("Bad. Please record all information and call technical support");
    ShowCritical(QStringLiteral("DB0"), text);
    platform::ui::EndAfterFatalError(
        platform::ui::FatalErrorInfo{QStringLiteral("DB0"), static_cast<int16_t>(error.number()), text});
}

// As the program's start meets a database file it cannot open.
[[noreturn]] void ReportUnreadableFile(const platform::jet::JetError& error)
{
    FatalError(QStringLiteral("DB10"), static_cast<int16_t>(error.number()), error.text());
}

// The one of the two database files that the error names, or nothing.
QString DamagedDatabaseFile(const platform::jet::JetError& error)
{
    QStringList named;
    for (const QString& file : {txtAppraiseDbFile, txtSettingsDbFile}) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!file.isEmpty() &&
            (error.text().contains(file) || (!canonical.isEmpty() && error.text().contains(canonical))))
            named << file;
    }
    return named.size() == 1 ? named.first() : QString();
}

void OfferRepair(const platform::jet::JetError& error)
{
    // Both files are repaired whichever is damaged; the user is told which one it is.
    const QLatin1String twoBreaks("\r\n\r\n");
    const QString damaged = DamagedDatabaseFile(error);
    // A file whose page size nothing tells cannot be read by a repair: no repair is offered that would fail.
    if (!damaged.isEmpty() && !platform::jet::PageSizeKnown(damaged)) {
        ShowCritical(QStringLiteral("DB67"), DatabaseFileTitle(damaged) + twoBreaks + error.text());
        EndProgram({});
        return;
    }
    const QString which = damaged.isEmpty() ? QString()
                                            : GetLabelText(QStringLiteral("DB66")) + QLatin1Char(' ') +
                                                  DatabaseFileTitle(damaged) + twoBreaks;
    const bool repair = ConfirmYesNo(GetLabelText(QStringLiteral("DB61")) + twoBreaks + which + error.text());
    // Whatever the answer, nothing more is read from the damaged file: the program ends. The repair
    // needs every database closed, and its reports must be seen before the program has gone.
    EndProgram(repair ? std::function<void()>(RepairDatabaseFiles) : std::function<void()>());
}

} // namespace

bool ReportEngineError(const platform::jet::JetError& error)
{
    switch (ClassifyEngineError(error.number())) {
    case EngineErrorKind::Busy:
        ReportDataInUse(error);
        return true;
    case EngineErrorKind::Damaged:
        OfferRepair(error);
        return false;
    case EngineErrorKind::DiskFull:
        ShowWarning(QStringLiteral("DB62"), error.text());
        return true;
    case EngineErrorKind::CannotWrite:
        // An open file meets "cannot open" at the journal beside it, which only a write makes.
        ShowWarning(QStringLiteral("DB63"), error.text());
        return true;
    case EngineErrorKind::NameTaken:
        ShowWarning(QStringLiteral("DB65"), error.text());
        return true;
    case EngineErrorKind::DiskFailed:
        // A write that failed was undone, as any save that failed: said, and the program goes on.
        if (error.failedWrite()) {
            ShowWarning(QStringLiteral("DB64"), error.text());
            return true;
        }
        // A read that failed: nothing more of the file can be trusted to come.
        ReportUnreadableFile(error);
    case EngineErrorKind::Other:
        ReportFatalEngineError(error);
    }
    return true;
}

bool ReportIfFileState(const platform::jet::JetError& error)
{
    if (!IsReportableFileState(error)) {
        return false;
    }
    ReportEngineError(error);
    return true;
}

bool ReportFailedSave(const platform::jet::JetError& error, bool busyIsFailure)
{
    const EngineErrorKind kind = ClassifyEngineError(error.number());
    // Of a save, a failed disk or share is a write that failed, not the end of the program.
    if (kind == EngineErrorKind::DiskFailed) {
        ShowWarning(QStringLiteral("DB64"), error.text());
        return true;
    }
    if (kind != EngineErrorKind::Other && !(busyIsFailure && kind == EngineErrorKind::Busy)) {
        return ReportEngineError(error);
    }
    ShowInfo(QStringLiteral("DB23"), QStringLiteral("%1 %2").arg(error.number()).arg(error.text()));
    return true;
}

bool RunReportingEngineErrors(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const platform::jet::JetError& error) {
        ReportEngineError(error);
        return false;
    }
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    RunReportingEngineErrors([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace appshell
