// Real users for tests of files that a player may not write. The tests run as root, which may
// write anything; these helpers make unprivileged system users (once, by useradd) and run a
// piece of a test in a child process that has become one of them.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TTestUser {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// The system user of that name, made when missing. nullopt unless the test runs as root or when
// the user cannot be made (the test should then skip, saying why).
inline std::optional<TTestUser> TestUser(const std::string& name) {
    if (::geteuid() != 0)
        return std::nullopt;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const passwd* pw = ::getpwnam(name.c_str()))
            return TTestUser{pw->pw_uid, pw->pw_gid};
        // Another test may be adding a user at the same moment; useradd then fails on its lock.
        const std::string cmd = "useradd --system --user-group --no-create-home "
                                "--shell /usr/sbin/nologin " +
                                name + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            ::usleep(100000);
    }
    return std::nullopt;
}

// The id of the group of that name, made when missing; nullopt when it cannot be.
inline std::optional<gid_t> TestGroup(const std::string& name) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const group* gr = ::getgrnam(name.c_str()))
            return gr->gr_gid;
        const std::string cmd = "groupadd --system " + name + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            ::usleep(100000);
    }
    return std::nullopt;
}

// Runs fn in a child process and returns what it returned: "" for success, else what went
// wrong; "exit N" when the child ended at once with status N, "killed" when a signal ended it.
// become, run in the child first, makes it what the test needs (a user, a mount namespace); a
// text it returns is reported instead of running fn.
inline std::string RunInChild(const std::function<std::string()>& fn,
                              const std::function<std::string()>& become = {}) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        std::string result = become ? become() : "";
        if (result.empty()) {
            try {
                result = fn();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        if (result.empty())
            result = "ok";
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buf, std::size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "killed";
    if (out.empty())
        return "exit " + std::to_string(WEXITSTATUS(status));
    return out == "ok" ? "" : out;
}

// RunInChild as the user, with the extra groups given and the umask 002.
inline std::string RunAs(const TTestUser& user, const std::function<std::string()>& fn,
                         const std::vector<gid_t>& groups = {}) {
    return RunInChild(fn, [&]() -> std::string {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user.Gid) != 0 ||
            ::setuid(user.Uid) != 0)
            return "cannot become the test user";
        ::umask(002);
        return "";
    });
}
