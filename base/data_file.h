// Opening the data files beside the program. A named pipe, a device or a folder in a data
// file's place is refused at once: reading it would block the program or read nothing.
#pragma once
#include <cstdio>
#include <string>

// errno of a file refused because it is not a regular file (beyond the system's own numbers).
constexpr int kNotRegularFile = 0x10000;

// open(2) with the flags given (O_RDONLY or O_RDWR, maybe O_CREAT with mode), never blocking and
// closed on exec. Returns the descriptor of a regular file, or -1 with errno set: EISDIR for a
// folder, kNotRegularFile for anything else that is not a regular file.
int OpenRegularFile(const std::string& path, int flags, unsigned mode = 0);

// The same as a stream for reading bytes; nullptr with errno set as above.
std::FILE* OpenRegularFileForReading(const std::string& path);

// The system's text for errno err; "Not a regular file" for kNotRegularFile.
std::string SystemErrorText(int err);

// Why a data file could not be opened: "File not found" for ENOENT, else SystemErrorText.
std::string OpenErrorText(int err);
