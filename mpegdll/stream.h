// A caller's stream behind the six callbacks, as libmpg123 reads it: read and seek with POSIX
// meaning over the callbacks' bytes, words and result bytes.
#pragma once
#include "mpegdll/mpegdll.h"
#include <sys/types.h>

struct TStreamCallbacks {
    TMpegOpenStream Open = nullptr;
    TMpegCloseStream Close = nullptr;
    TMpegRestartStream Restart = nullptr;
    TMpegReadStream Read = nullptr;
    TMpegSeekStream Seek = nullptr;
    TMpegStreamSize Size = nullptr;
    bool Complete() const { return Open && Close && Restart && Read && Seek && Size; }
};

class TStreamSource {
public:
    // Calls the open callback. The callbacks must be complete.
    TStreamSource(const TStreamCallbacks& callbacks, void* context);
    // Calls the close callback.
    ~TStreamSource();
    TStreamSource(const TStreamSource&) = delete;
    TStreamSource& operator=(const TStreamSource&) = delete;

    bool Nonseekable() const { return IsNonseekable; }
    // Back to the first byte; false when the stream refuses.
    bool Restart();
    // Length in bytes, -1 when unknown.
    long Size();

    // The reader pair handed to libmpg123 with the source as its handle. Read gives -1 on a
    // failed read; Seek gives -1 on a non-seekable stream or a failed seek.
    static ssize_t Read(void* source, void* buffer, size_t bytes);
    static off_t Seek(void* source, off_t offset, int whence);

private:
    TStreamCallbacks Calls;
    void* Context;
    void* Handle = nullptr;
    bool IsNonseekable = false;
};
