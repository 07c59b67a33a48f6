/*
 * Keeps one process-wide hook that runs after a fatal report and may leave by throwing; when it
 * returns, or none is installed, the process ends with a failure status. The scoped object swaps
 * in a throwing hook and puts the replaced one back when destroyed, so nested scopes must end in
 * reverse order.
 */
#include "platform/ui/FatalExit.h"

#include <cstdio>
#include <cstdlib>

namespace platform::ui {

namespace {
FatalExitHandler& handler()
{
    // Built on first use, so a hook can be installed even during static initialisation.
    static FatalExitHandler installed;
    return installed;
}
} // namespace

FatalErrorException::FatalErrorException(FatalErrorInfo info)
    : std::runtime_error(
          QStringLiteral("fatal error %1 %2 %3").arg(info.key).arg(info.errorNumber).arg(info.extra).toStdString()),
      info_(std::move(info))
{
}

void EndAfterFatalError(const FatalErrorInfo& info)
{
    if (const FatalExitHandler& hook = handler()) {
        hook(info);
    }
    // Nothing else may run: no destructors, no pending events. Open files are left to the system.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

FatalExitHandler SetFatalExitHandler(FatalExitHandler next)
{
    FatalExitHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

ScopedFatalErrorThrows::ScopedFatalErrorThrows()
{
    previous_ = SetFatalExitHandler([](const FatalErrorInfo& info) { throw FatalErrorException(info); });
}

ScopedFatalErrorThrows::~ScopedFatalErrorThrows()
{
    SetFatalExitHandler(std::move(previous_));
}

} // namespace platform::ui
