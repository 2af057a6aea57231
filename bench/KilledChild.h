#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

// One round of a crash soak: a forked child writes and reports every write that returned by
// sending its number through a pipe; the parent kills it with SIGKILL after a delay and collects
// what it reported.
struct KilledChild {
    int acknowledged = 0;      // the last number the child reported (the one before, if none)
    long long reports = 0;     // how many numbers it reported this round
    bool diedOfTheKill = true; // false: it had exited (or died) on its own before the kill

    // Runs `child(ackFd)` in a forked process (it must not return: it writes until killed, or
    // _exit()s with a code of its own on failure) and kills it after `delayUs` microseconds.
    // `lastAcknowledged` is what counts as acknowledged when the child reports nothing. Returns
    // nothing when the pipe or the fork fails.
    template <class Child>
    static std::optional<KilledChild> Run(int lastAcknowledged, useconds_t delayUs, Child&& child) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            return std::nullopt;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            ::close(fds[0]);
            ::close(fds[1]);
            return std::nullopt;
        }
        if (pid == 0) {
            ::close(fds[0]);
            child(fds[1]);
            ::_exit(6); // a child that returns failed the soak's contract
        }
        ::close(fds[1]);
        ::usleep(delayUs);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        KilledChild round;
        round.diedOfTheKill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        round.acknowledged = lastAcknowledged;
        int value = 0;
        while (::read(fds[0], &value, sizeof value) == sizeof value) {
            round.acknowledged = value;
            ++round.reports;
        }
        ::close(fds[0]);
        return round;
    }
};
