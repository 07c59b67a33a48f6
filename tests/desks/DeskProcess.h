#pragma once

// A desk as the test sees it: a child process running desk_child with a program folder and a home of its
// own, to which the test sends one command at a time (DeskProtocol.h). Nothing runs at a desk unless the
// test has sent it a command, so the order of the desks' work is the order of the test's lines.

#include "DeskProtocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace desks {

// What a command came to.
struct Reply {
    QStringList boxes;  // the boxes shown while it ran
    QString question;   // the question it waits on; empty when it is over
    QStringList result; // after "done"
    QString failure;    // "fail" (a command the desk could not follow), "fatal", "ended", or the desk gone
    bool over() const { return question.isEmpty(); }
};

class DeskProcess {
public:
    // program: Velor, Reports or Marvane; programFolder holds its appraise.ini; home is its HOME.
    DeskProcess(const QString& child, const QString& program, const QString& programFolder, const QString& home,
                const QString& appraiser)
        : name_(appraiser)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            for (const char* replaced : {"VELOR_HOME=", "HOME=", "ASAN_OPTIONS=", "QT_QPA_PLATFORM="}) {
                if (entry.rfind(replaced, 0) == 0) {
                    goto skip;
                }
            }
            environment.push_back(entry);
        skip:;
        }
        environment.push_back("VELOR_HOME=" + programFolder.toStdString());
        environment.push_back("HOME=" + home.toStdString());
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.push_back("CUPS_SERVER=" + home.toStdString() + "/no-print-server");
        // A desk ends as a program ends; what Qt keeps until then is no leak of the test's.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=0");
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const std::string path = child.toStdString();
        const std::string programName = program.toStdString();
        const std::string appraiserName = appraiser.toStdString();
        const std::string folder = programFolder.toStdString();
        std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(programName.c_str()),
                                const_cast<char*>(appraiserName.c_str()), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            ::close(toChild[0]);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::close(fromChild[1]);
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(126);
            }
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        const Reply ready = Collect();
        EXPECT_TRUE(ready.failure.isEmpty())
            << appraiser.toStdString() << " did not start: " << ready.failure.toStdString();
    }
    ~DeskProcess()
    {
        if (pid_ > 0 && !gone_) {
            Write(QStringList{QStringLiteral("quit")});
            Collect();
        }
        if (in_ >= 0) {
            ::close(in_);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    DeskProcess(const DeskProcess&) = delete;
    DeskProcess& operator=(const DeskProcess&) = delete;

    Reply Send(const QStringList& command)
    {
        Write(command);
        return Collect();
    }
    // Answers the question the last reply waits on ("Yes", "No").
    Reply Answer(const QString& answer)
    {
        shown_.back() += QStringLiteral(" => ") + answer;
        Write({QStringLiteral("answer"), answer});
        return Collect();
    }
    // Sends the command and answers each question it asks with what answer gives for its text.
    template <class Answers> Reply Run(const QStringList& command, Answers answer)
    {
        Reply reply = Send(command);
        while (!reply.over()) {
            Reply next = Answer(answer(reply.question));
            next.boxes = reply.boxes + next.boxes;
            reply = next;
        }
        return reply;
    }
    // Waits for the desk's process to end (after a kill it gave itself).
    bool WaitGone()
    {
        if (!gone_) {
            Collect();
        }
        return gone_;
    }
    bool gone() const { return gone_; }
    // Every box and question the desk showed, in order, a question followed by " => " and its answer.
    const QStringList& shown() const { return shown_; }
    QString name() const { return name_; }

private:
    // DESKS_TRACE set: every line to and from a desk on the test's error output.
    void Trace(const char* way, const QString& line) const
    {
        if (qEnvironmentVariableIsSet("DESKS_TRACE")) {
            std::fprintf(stderr, "%s %s %s\n", name_.toUtf8().constData(), way, line.toUtf8().constData());
        }
    }
    void Write(const QStringList& words)
    {
        Trace(">", Line(words));
        const QByteArray line = Line(words).toUtf8() + '\n';
        if (::write(in_, line.constData(), static_cast<std::size_t>(line.size())) != line.size()) {
            gone_ = true;
        }
    }
    Reply Collect()
    {
        Reply reply;
        for (;;) {
            QString text;
            if (!ReadLine(text)) {
                gone_ = true;
                reply.failure = QStringLiteral("gone");
                return reply;
            }
            Trace("<", text);
            const QStringList words = Words(text);
            const QString kind = words.value(0);
            if (kind == QLatin1String("box")) {
                reply.boxes << words.value(1);
                shown_ << words.value(1);
            } else if (kind == QLatin1String("ask")) {
                reply.question = words.value(1);
                shown_ << words.value(1);
                return reply;
            } else if (kind == QLatin1String("done")) {
                reply.result = words.mid(1);
                return reply;
            } else {
                reply.failure = words.join(QLatin1Char(' '));
                if (kind == QLatin1String("fail")) {
                    return reply;
                }
            }
        }
    }

    // The next line from the desk, without its end; false once it has gone.
    bool ReadLine(QString& line)
    {
        for (;;) {
            const qsizetype end = buffer_.indexOf('\n');
            if (end >= 0) {
                line = QString::fromUtf8(buffer_.left(end));
                buffer_.remove(0, end + 1);
                return true;
            }
            // A bound for a hang only: a desk answers every command.
            pollfd wait{out_, POLLIN, 0};
            if (::poll(&wait, 1, 600000) <= 0) {
                ADD_FAILURE() << name_.toStdString() << " does not answer";
                ::kill(pid_, SIGKILL);
            }
            char chunk[4096];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) {
                return false;
            }
            buffer_.append(chunk, got);
        }
    }

    QString name_;
    QByteArray buffer_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool gone_ = false;
    QStringList shown_;
};

} // namespace desks
