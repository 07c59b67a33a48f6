/*
 * Runs a function on a worker thread while the calling thread stays in an event loop under a modal
 * window. What the worker tells goes into the teller's state under its mutex, and a queued call
 * makes the window's thread copy and show it. The end of the work travels the same way and stops
 * the loop; then the thread is joined and an exception it caught is thrown again. With a watch
 * set, the worker also waits after each change until the window has shown it.
 */
#include "appshell/WorkWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace appshell {

namespace {

WorkWindowWatch& Watch()
{
    static WorkWindowWatch watch;
    return watch;
}

bool& WindowsShown()
{
    static bool shown = true;
    return shown;
}

// The window: it cannot be closed (nor left with Esc) while the work runs.
class frmWorkProgress : public QDialog {
public:
    frmWorkProgress(const QString& title, const QString& heading, const QStringList& stages)
        : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmWorkProgress"));
        setWindowTitle(title);
        setWindowModality(Qt::ApplicationModal);
        setMinimumWidth(480);
        auto* layout = new QVBoxLayout(this);
        lblHeading = new QLabel(heading, this);
        lblHeading->setObjectName(QStringLiteral("lblHeading"));
        lblHeading->setWordWrap(true);
        layout->addWidget(lblHeading);
        for (int i = 0; i < stages.size(); ++i) {
            auto* label = new QLabel(stages[i], this);
            label->setObjectName(QStringLiteral("lblStage%1").arg(i));
            label->setWordWrap(true);
            label->setVisible(false);
            layout->addWidget(label);
            lblStage.push_back(label);
        }
        pnlProgress = new QProgressBar(this);
        pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
        // A range of 0 to 0 is Qt's busy bar, which moves without a value.
        pnlProgress->setRange(0, 0);
        layout->addWidget(pnlProgress);
    }

    // What the work told last: each stage reached shown, the current one in bold; the bar moving to and
    // fro until the share is known.
    void Show(const WorkTeller::State& state)
    {
        for (int i = 0; i < int(lblStage.size()); ++i) {
            QLabel* label = lblStage[size_t(i)];
            // A label appears when its stage becomes the current one and is not hidden again.
            if (i <= state.stage && !label->isVisible() && i == state.stage) {
                label->setVisible(true);
            }
            QFont font = label->font();
            font.setBold(i == state.stage);
            label->setFont(font);
            label->setEnabled(i == state.stage);
        }
        if (state.percent < 0) {
            pnlProgress->setRange(0, 0);
        } else {
            pnlProgress->setRange(0, 100);
            pnlProgress->setValue(std::clamp(state.percent, 0, 100));
        }
        adjustSize();
    }

    // Set to false when the work is done; until then closeEvent and reject refuse.
    bool running = true;
    QLabel* lblHeading = nullptr;
    std::vector<QLabel*> lblStage;
    QProgressBar* pnlProgress = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (running) {
            event->ignore();
        } else {
            QDialog::closeEvent(event);
        }
    }
    // Esc reaches a dialog through reject, not as a close event, so both need the guard.
    void reject() override
    {
        if (!running) {
            QDialog::reject();
        }
    }
};

} // namespace

void WorkTeller::Stage(int stage)
{
    Tell(stage, -1);
}

void WorkTeller::Percent(int percent)
{
    // Tell locks the same mutex, which is not recursive, so the lock must be given up before the
    // call.
    std::unique_lock lock(mutex_);
    const int stage = state_.stage;
    lock.unlock();
    Tell(stage, percent);
}

void WorkTeller::Tell(int stage, int percent)
{
    std::unique_lock lock(mutex_);
    // A repeated value costs nothing: no wake-up and, with a watch, no wait.
    if (state_.stage == stage && state_.percent == percent) {
        return;
    }
    state_.stage = stage;
    state_.percent = percent;
    // This change's own number; the wait below is over once the window has shown this one or a
    // later one.
    const unsigned told = ++state_.told;
    if (wake_) {
        wake_();
    }
    if (lockstep_) {
        // The wait releases the mutex, without which refresh could not copy the state and the two
        // threads would block each other.
        shown_.wait(lock, [&] { return shownTold_ >= told || !lockstep_; });
    }
}

class WorkWindowRun {
public:
    static void Run(const QString& title, const QString& heading, const QStringList& stages,
                    const std::function<void(WorkTeller& teller)>& work)
    {
        WorkTeller teller;
        // Here the teller has no wake_ and no lockstep, so Tell just records, and an exception
        // goes straight to the caller.
        if (!WindowsShown() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
            work(teller);
            return;
        }
        frmWorkProgress window(title, heading, stages);
        QEventLoop loop;
        // A copy: a watch exchanged during the run counts from the next run on.
        const WorkWindowWatch watch = Watch();
        // Every change the work tells is shown from the event loop; a change told while one waits to be
        // shown is shown with it.
        bool posted = false;
        const auto refresh = [&] {
            WorkTeller::State state;
            {
                std::lock_guard lock(teller.mutex_);
                // Cleared under the same lock as the copy is taken, so a change told afterwards
                // posts a new refresh and is not lost.
                posted = false;
                state = teller.state_;
            }
            if (state.done) {
                window.running = false;
                loop.quit();
                return;
            }
            window.Show(state);
            if (watch) {
                // Paints at once, so the watch finds the new state already drawn.
                window.repaint();
                watch(&window, state.stage, state.percent);
            }
            std::lock_guard lock(teller.mutex_);
            teller.shownTold_ = state.told;
            teller.shown_.notify_all();
        };
        {
            std::lock_guard lock(teller.mutex_);
            teller.lockstep_ = bool(watch);
            teller.wake_ = [&] {
                // Under the teller's lock.
                if (!posted) {
                    posted = true;
                    // Queued, so refresh runs on the window's thread and not here, where the
                    // worker holds the lock that refresh takes.
                    QMetaObject::invokeMethod(&window, refresh, Qt::QueuedConnection);
                }
            };
        }
        window.show();
        window.raise();
        // Written by the worker and read after join, which puts the two in order without a lock.
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                work(teller);
            } catch (...) {
                failure = std::current_exception();
            }
            // Reached after an exception too; otherwise the loop would never quit.
            std::lock_guard lock(teller.mutex_);
            teller.state_.done = true;
            ++teller.state_.told;
            teller.wake_();
        });
        // Work that ends before the loop starts does no harm: its refresh is still queued and
        // quits the loop from inside.
        loop.exec();
        // The worker uses teller, window and the lambdas by reference, so it must have ended
        // before they are destroyed.
        worker.join();
        window.hide();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

void RunWithWorkWindow(const QString& title, const QString& heading, const QStringList& stages,
                       const std::function<void(WorkTeller& teller)>& work)
{
    WorkWindowRun::Run(title, heading, stages, work);
}

WorkWindowWatch SetWorkWindowWatch(WorkWindowWatch watch)
{
    return std::exchange(Watch(), std::move(watch));
}

void ShowWorkWindows(bool shown)
{
    WindowsShown() = shown;
}

} // namespace appshell
