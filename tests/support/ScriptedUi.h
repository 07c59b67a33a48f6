#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

namespace testsupport {

// Scripted message boxes and dialogs, and fatal errors that throw. An unscripted box or
// dialog fails the test; answers left unused fail it too.
class ScriptedUi {
public:
    ScriptedUi()
    {
        messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString& why) {
            ADD_FAILURE() << "unexpected message box (" << why.toStdString() << "): " << request.text.toStdString();
        };
        dialogs.onUnexpected = [](platform::ui::DialogKind, const QString& why) {
            ADD_FAILURE() << "unexpected dialog: " << why.toStdString();
        };
    }
    ~ScriptedUi()
    {
        EXPECT_EQ(messages.pendingAnswers(), 0u) << "message answers left unused";
        EXPECT_EQ(dialogs.pendingAnswers(), 0u) << "dialog answers left unused";
    }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    platform::ui::ScriptedMessages messages;
    platform::ui::ScriptedDialogs dialogs;
    platform::ui::ScopedFatalErrorThrows fatalThrows;
};

} // namespace testsupport
