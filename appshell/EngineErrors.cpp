#include "appshell/EngineErrors.h"

#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FatalExit.h"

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
        return EngineErrorKind::CannotWrite;
    default:
        return EngineErrorKind::Other;
    }
}

bool IsDataInUse(const platform::jet::JetError& error)
{
    return ClassifyEngineError(error.number()) == EngineErrorKind::Busy;
}

bool IsFileCondition(const platform::jet::JetError& error)
{
    return ClassifyEngineError(error.number()) != EngineErrorKind::Other;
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

void OfferRepair(const platform::jet::JetError& error)
{
    const bool repair = ConfirmYesNo(GetLabelText(QStringLiteral("DB61")) + QStringLiteral("\r\n\r\n") + error.text());
    // Whatever the answer, nothing more is read from the damaged file: the program ends. The repair
    // needs every database closed, and its reports must be seen before the program has gone.
    EndProgram(repair ? std::function<void()>(RepairDatabaseFiles) : std::function<void()>());
}

} // namespace

void ReportEngineError(const platform::jet::JetError& error)
{
    switch (ClassifyEngineError(error.number())) {
    case EngineErrorKind::Busy:
        ReportDataInUse(error);
        return;
    case EngineErrorKind::Damaged:
        OfferRepair(error);
        return;
    case EngineErrorKind::DiskFull:
        ShowWarning(QStringLiteral("DB62"), error.text());
        return;
    case EngineErrorKind::CannotWrite:
        ShowWarning(QStringLiteral("DB63"), error.text());
        return;
    case EngineErrorKind::Other:
        ReportFatalEngineError(error);
    }
}

void ReportFailedSave(const platform::jet::JetError& error, bool busyIsFailure)
{
    if (IsFileCondition(error) && !(busyIsFailure && IsDataInUse(error))) {
        ReportEngineError(error);
        return;
    }
    ShowInfo(QStringLiteral("DB23"), QStringLiteral("%1 %2").arg(error.number()).arg(error.text()));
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
