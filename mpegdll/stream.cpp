/*
 * Carries reads and seeks over to the caller's callbacks. The handle obtained at construction goes
 * with each later call until the destructor closes it. Read and Seek reach their object through
 * the source pointer, so it must outlive its reader.
 */
#include "mpegdll/stream.h"
#include <climits>

TStreamSource::TStreamSource(const TStreamCallbacks& callbacks, void* context)
    : Calls(callbacks), Context(context) {
    unsigned char nonseekable = 0;
    Calls.Open(Context, &nonseekable, &Handle);
    IsNonseekable = nonseekable != 0;
}

TStreamSource::~TStreamSource() {
    Calls.Close(Context, Handle);
}

bool TStreamSource::Restart() {
    unsigned char ok = 0;
    Calls.Restart(Context, Handle, &ok);
    return ok != 0;
}

long TStreamSource::Size() {
    // Stays -1, unknown, if the callback writes nothing.
    int size = -1;
    Calls.Size(Context, Handle, &size);
    return size < 0 ? -1 : size;
}

ssize_t TStreamSource::Read(void* source, void* buffer, size_t bytes) {
    auto* self = static_cast<TStreamSource*>(source);
    // A larger request is shortened, which the caller sees as a short read.
    const int wanted = bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
    int got = 0;
    unsigned char ok = 0;
    self->Calls.Read(self->Context, self->Handle, buffer, wanted, &got, &ok);
    if (!ok || got < 0)
        return -1;
    // A count beyond the request would make the decoder read past its buffer.
    return got > wanted ? wanted : got;
}

off_t TStreamSource::Seek(void* source, off_t offset, int whence) {
    auto* self = static_cast<TStreamSource*>(source);
    // The callback takes an int distance: an offset of 4294967296 would be cut to 0, so it is
    // refused.
    if (self->IsNonseekable || offset > INT_MAX || offset < INT_MIN || whence < 0 || whence > 2)
        return -1;
    int result = -1;
    self->Calls.Seek(self->Context, self->Handle, static_cast<int>(offset), whence, &result);
    return result < 0 ? -1 : result;
}
