// Another program holding the exclusive lock on a file (flock), as a second copy of the game or
// a sync tool holds the top-ten file's: a child process keeps the lock until the test lets it
// go, and dies with the test's end whatever it comes to. Plain C++, for every test program.
#pragma once
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class TLockHolder {
public:
    TLockHolder() = default;
    // Takes the lock on the file at path at once (Take).
    explicit TLockHolder(const std::string& path) { Take(path); }
    ~TLockHolder() { LetGo(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

    // Locks the file at path, made when missing, and hands the lock to a child process: only
    // the child holds it once this returns, so the test's own later forks do not keep it. Lets
    // go of any lock held before. Throws std::runtime_error when the file cannot be opened or
    // locked.
    void Take(const std::string& path) {
        LetGo();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            throw std::runtime_error("cannot lock \"" + path + "\": errno " + std::to_string(err));
        }
        Pid = ::fork();
        if (Pid == 0) {
            ::pause();
            ::_exit(0);
        }
        ::close(fd);
        if (Pid < 0)
            throw std::runtime_error("cannot fork the holder of \"" + path + "\"");
    }

    // Ends the holder: the lock is free once this returns. Nothing when none holds it; after
    // LetGoAfter, waits for that.
    void LetGo() {
        if (Later.joinable()) {
            Later.join();
            return;
        }
        End(Pid);
        Pid = 0;
    }

    // Lets go delayMs from now, while the test waits on the lock: the test takes its lock in the
    // meantime as soon as it frees.
    void LetGoAfter(int delayMs) {
        if (Pid <= 0 || Later.joinable())
            return;
        const pid_t pid = Pid;
        Pid = 0;
        Later = std::thread([pid, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            End(pid);
        });
    }

private:
    static void End(pid_t pid) {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    pid_t Pid = 0;
    std::thread Later;
};

// True when the lock on the file at path is taken now, by this process through another opening
// or by another program: a try for it fails. A test asks it from inside what must run under the
// lock. The lock is given back at once when it could be had.
inline bool LockIsTaken(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}
