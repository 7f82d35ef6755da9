// Programs the benchmarks start and end: a child run in a folder with variables of its own,
// its output silenced where asked, and no descriptor of the bench but one left open to it.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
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

// Ends a program Spawn started, at once, and forgets it; nothing when none runs.
inline void Stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}
