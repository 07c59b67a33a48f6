#pragma once

// A disk or network share that fails every open of an existing file for writing with EIO (as a failing
// disk, or a FUSE layer over one, does), for the process from the call on: files made anew and opens for
// reading alone go on. Call it in a child process of the test; it cannot be undone.

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// False when the filter cannot be set.
inline bool FailOpensForWriting()
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, O_ACCMODE | O_CREAT),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, O_RDWR, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What a child run by RunWithOpensFailing ended as: its own code, or NoFilter when the filter cannot be set
// here, or Killed when it ended by a signal.
enum ChildOutcome { SaidAndWentOn, Ended, SaidOtherwise, NoFilter = 77, Killed = 78 };

// Runs body in a child process whose opens for writing fail; the code body returns is the child's exit code.
template <class Body> int RunWithOpensFailing(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!FailOpensForWriting())
            _exit(NoFilter);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Killed;
    return WEXITSTATUS(status);
}

} // namespace testsupport
