#pragma once

// A FIFO at a path for a test that must never hang on it: if the test is still there after the deadline,
// the guard opens the FIFO's two ends itself and feeds it a byte at a time, so that an open or a read
// blocked on it returns (and the test goes on to fail on hung()).

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class FifoGuard {
public:
    explicit FifoGuard(const QString& path, std::chrono::seconds deadline = std::chrono::seconds(10))
        : name_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(name_.constData(), 0644) == 0;
        watch_ = std::thread([this, deadline] {
            std::unique_lock<std::mutex> guard(mutex_);
            if (done_.wait_for(guard, deadline, [this] { return stop_; })) {
                return;
            }
            hung_ = true;
            while (!stop_) {
                // O_RDWR never blocks on a FIFO and stands for a reader and a writer at once.
                const int fd = ::open(name_.constData(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) {
                    [[maybe_unused]] const auto written = ::write(fd, "x", 1);
                    ::close(fd);
                }
                done_.wait_for(guard, std::chrono::milliseconds(50), [this] { return stop_; });
            }
        });
    }
    ~FifoGuard()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        done_.notify_all();
        watch_.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return made_; }
    // Something waited on the FIFO past the deadline.
    bool hung() const { return hung_; }
    // Still a FIFO at the path (nothing replaced or removed it).
    bool there() const
    {
        struct stat st {};
        return ::lstat(name_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    QByteArray name_;
    bool made_ = false;
    std::atomic<bool> hung_{false};
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable done_;
    std::thread watch_;
};

} // namespace testsupport
