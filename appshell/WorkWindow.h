#pragma once

// Long work that the user waits for (a repair of a large file takes minutes), shown in a window of its
// own while it runs on a thread of its own: the window names the work, lists its stages as they are
// reached (the current one in bold) and has a bar for the share done of the current stage, moving to and
// fro where nothing tells the share. It repaints all the while; the program's other windows take no
// input until the work is done, and the window cannot be closed before.

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>

class QWidget;

namespace appshell {

// What the work tells its window, from the work's thread.
class WorkTeller {
public:
    // The stage reached: its number in the window's list of stages; the share done not yet known.
    void Stage(int stage);
    // The share done of the current stage, 0 to 100.
    void Percent(int percent);

    struct State {
        int stage = -1;
        int percent = -1;
        bool done = false;
        unsigned told = 0; // how many changes were told
    };

private:
    friend class WorkWindowRun;
    void Tell(int stage, int percent);
    std::mutex mutex_;
    std::condition_variable shown_;
    State state_;
    unsigned shownTold_ = 0;
    bool lockstep_ = false;
    std::function<void()> wake_;
};

// Runs work on a thread of its own while the window (titled title, headed by heading, with the stages'
// texts) shows what it tells; returns when it is done, and throws what it threw. Work needs nothing of the
// user-interface thread: what it says is said after it. Without the programs' windows (no QApplication)
// the work runs on the calling thread and nothing is shown.
void RunWithWorkWindow(const QString& title, const QString& heading, const QStringList& stages,
                       const std::function<void(WorkTeller& teller)>& work);

// For tests: called on the user-interface thread each time the window has shown a change of what the
// work tells (the window, the stage, the share done), the work waiting meanwhile, so that every change
// is seen while the work runs. Returns the watch it replaces.
using WorkWindowWatch = std::function<void(QWidget* window, int stage, int percent)>;
WorkWindowWatch SetWorkWindowWatch(WorkWindowWatch watch);

// For tests: with false, work runs on the calling thread with no window.
void ShowWorkWindows(bool shown);

} // namespace appshell
