/*
 * Turns the database layer's calls about a wait into an hourglass: the first one with true saves
 * the pointer, later ones just let the windows repaint, and one with false puts the saved pointer
 * back.
 */
#include "appshell/LockWaiting.h"

#include "platform/jet/Database.h"
#include "platform/ui/Pointer.h"

#include <QCoreApplication>
#include <QThread>

namespace appshell {

namespace {
bool shown = false; // the hourglass is this wait's
platform::ui::MousePointer before = platform::ui::MousePointer::Default;
bool repainting = false;
} // namespace

void WhileWaitingForLock(bool waiting)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // The state above has no lock, so a call from another thread leaves before it touches it.
    if (!application || QThread::currentThread() != application->thread()) {
        return;
    }
    if (!waiting) {
        // False with no hourglass up changes nothing, so a pointer set elsewhere stays.
        if (shown) {
            shown = false;
            platform::ui::SetMousePointer(before);
        }
        return;
    }
    if (!shown) {
        shown = true;
        before = platform::ui::CurrentMousePointer();
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    // A paint that waits too is not repainted from inside itself.
    if (!repainting) {
        repainting = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        repainting = false;
    }
}

void InstallLockWaitHourglass()
{
    platform::jet::SetLockWaitHook(WhileWaitingForLock);
}

} // namespace appshell
