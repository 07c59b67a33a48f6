#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace platform::ui {

// What the fatal report was about, handed to the ending hook.
struct FatalErrorInfo {
    QString key;
    int16_t errorNumber = 0;
    QString extra;
};

// Thrown by the ending hook of tests in place of ending the process.
class FatalErrorException : public std::runtime_error {
public:
    explicit FatalErrorException(FatalErrorInfo info);
    const FatalErrorInfo& info() const { return info_; }

private:
    FatalErrorInfo info_;
};

using FatalExitHandler = std::function<void(const FatalErrorInfo&)>;

// Ends the program after a fatal report (the box has been shown): runs the installed hook,
// and ends the process at once (no handler, no save, no question) when the hook returns.
[[noreturn]] void EndAfterFatalError(const FatalErrorInfo& info);

// Installs the hook (an empty one: back to ending the process); returns the one it replaces.
FatalExitHandler SetFatalExitHandler(FatalExitHandler handler);

// While it lives, EndAfterFatalError throws FatalErrorException.
class ScopedFatalErrorThrows {
public:
    ScopedFatalErrorThrows();
    ~ScopedFatalErrorThrows();
    ScopedFatalErrorThrows(const ScopedFatalErrorThrows&) = delete;
    ScopedFatalErrorThrows& operator=(const ScopedFatalErrorThrows&) = delete;

private:
    FatalExitHandler previous_;
};

} // namespace platform::ui
