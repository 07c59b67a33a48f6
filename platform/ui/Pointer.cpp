#include "platform/ui/Pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

namespace {
MousePointer current = MousePointer::Default;

bool haveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void SetMousePointer(MousePointer pointer)
{
    current = pointer;
    if (!haveGui()) {
        return;
    }
    // Qt stacks override cursors; the program's pointer is a single setting, so clear the stack first.
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (pointer == MousePointer::Hourglass) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

MousePointer CurrentMousePointer()
{
    return current;
}

void DoEvents()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace platform::ui
