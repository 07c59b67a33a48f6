#pragma once

// A save on a disk or share whose opens for writing fail (FailingOpens.h), run as the program's one handler
// meets what escapes a button's click.

#include "appshell/EngineErrors.h"
#include "platform/ui/FatalExit.h"
#include "tests/support/FailingOpens.h"

namespace testsupport {

// Runs save in a child process whose opens for writing fail: SaidAndWentOn when the handler took what
// escaped it and saidAsFailedSave() holds after, Ended when the program would end, SaidOtherwise else (or
// NoFilter, Killed as RunWithOpensFailing gives them).
template <class Save, class Said> int SaveOnAFailingDisk(Save save, Said saidAsFailedSave)
{
    return RunWithOpensFailing([&] {
        try {
            const bool done = appshell::RunReportingEngineErrors(save);
            return !done && saidAsFailedSave() ? SaidAndWentOn : SaidOtherwise;
        } catch (const platform::ui::FatalErrorException&) {
            return Ended;
        }
    });
}

} // namespace testsupport
