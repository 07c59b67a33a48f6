#pragma once

// For the modal windows a test cannot wait on: runs then with the visible top-level window of class W
// once ready(window) holds, from the event loop that the modal window runs.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

template <class W> void WhenWindowReady(std::function<bool(W*)> ready, std::function<void(W*)> then)
{
    auto check = std::make_shared<std::function<void()>>();
    *check = [check, ready = std::move(ready), then = std::move(then)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<W*>(window); found && found->isVisible() && ready(found)) {
                then(found);
                *check = {}; // the timer's copy runs; this lets go of the one that waits
                return;
            }
        }
        QTimer::singleShot(0, *check);
    };
    QTimer::singleShot(0, *check);
}

} // namespace testsupport
