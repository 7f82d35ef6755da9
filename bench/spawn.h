// Programs the benchmarks start and end: a child run in a folder with variables of its own,
// its output silenced where asked, and no descriptor of the bench but one left open to it.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts argv[0] (found on PATH when it names no folder) in cwd with env added; -1 when it
// cannot fork. The child ends with 127 when the program cannot be run.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                   const std::map<std::string, std::string>& env, bool quiet, int keepFd = -1) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                close(fd);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Starts Xvfb (found on PATH) with one 1024 x 768 screen and returns its display's name (":N");
// throws std::runtime_error when it does not start.
inline std::string StartXvfb(const std::filesystem::path& cwd, pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", "1024x768x24"},
                cwd, {}, true, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    return ":" + number;
}

// Ends a program Spawn started, at once, and forgets it; nothing when none runs.
inline void Stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}
