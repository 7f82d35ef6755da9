#include "base/data_file.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path, int flags, unsigned mode) {
    // Without O_NONBLOCK opening a named pipe waits for a writer that never comes.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode_t(mode));
    struct stat st {};
    if (fd < 0) {
        // A socket cannot be opened at all ("No such device or address"): say what it is.
        const int err = errno;
        errno = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)
                    ? kNotRegularFile
                    : err;
        return -1;
    }
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = kNotRegularFile;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileForReading(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

std::string SystemErrorText(int err) {
    return err == kNotRegularFile ? "Not a regular file" : std::strerror(err);
}

std::string OpenErrorText(int err) {
    return err == ENOENT ? "File not found" : SystemErrorText(err);
}
