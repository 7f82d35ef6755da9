// The decoder library's call interface: what a caller that loads libmpegdll.so at run time
// needs to call its 19 exports by name. Numbers are 32-bit ints; names, buffers, the end byte,
// the callbacks and the context are pointer-sized. After every call but "deinit" (after "init"
// only when it failed) the caller asks "LastError" for the outcome.
#pragma once

extern "C" {

// Stream callbacks, called with the context given to "Open" first, possibly from the playback
// thread. The handle is the word that the open callback filled in.
// open: fills the non-seekable byte (0 or 1) and the stream handle.
typedef void (*TMpegOpenStream)(void* context, unsigned char* nonseekable, void** handle);
typedef void (*TMpegCloseStream)(void* context, void* handle);
// restart: back to the stream's first byte; result byte 1 on success.
typedef void (*TMpegRestartStream)(void* context, void* handle, unsigned char* result);
// read: up to `wanted` bytes into buffer, the count into *read; result byte 1 on success
// (a success with 0 bytes is the end of the stream).
typedef void (*TMpegReadStream)(void* context, void* handle, void* buffer, int wanted, int* read,
                                unsigned char* result);
// seek: method 0 from the start, 1 from the current byte, 2 from the end; result is the new
// position, or -1 on failure.
typedef void (*TMpegSeekStream)(void* context, void* handle, int distance, int method, int* result);
// size: the stream's length in bytes, or -1 when unknown.
typedef void (*TMpegStreamSize)(void* context, void* handle, int* result);

// The exports, by name.
typedef int (*TMpegInit)();   // "init": low byte non-zero when ready
typedef int (*TMpegDeinit)(); // "deinit": once before unloading
// "Open": name or null; 0 = file, 1 = stream; the six callbacks (null for a file); context.
typedef int (*TMpegOpen)(const char* name, int mode, TMpegOpenStream open, TMpegCloseStream close,
                         TMpegRestartStream restart, TMpegReadStream read, TMpegSeekStream seek,
                         TMpegStreamSize size, void* context);
typedef int (*TMpegPause)(int resume); // "Pause": 0 pauses, 1 resumes
typedef int (*TMpegSetPriority)(int level);
// "SetOutputDevice": MPEG_DEVICE_*; the output file name for MPEG_DEVICE_PCMFILE (260 bytes).
typedef int (*TMpegSetOutputDevice)(int device, const char* filename);
// "Play": start and end in milliseconds (0, 0: the whole tune); the end byte is cleared as
// playback starts and set non-zero when it ends. 0 = started; returns at once, before the sound
// device is open: a tune without a device ends at once, and while the last opening failed the
// next "Play" or "Restart" tries the device before it returns, and fails with 5. "Restart"
// reports through the last Play's end byte, also after "Close" and "Open": it must stay valid
// until the next "Play" or "deinit".
typedef int (*TMpegPlay)(int startPos, int endPos, unsigned char* finished);
typedef int (*TMpegSeek)(int pos); // "Seek": milliseconds from the start
// "Stop", "Restart", "Close", "GetFrequency", "GetBitrate", "GetLayer", "GetPlayerMode",
// "GetCurrentPos", "GetLength", "ResetPlayerMode", "LastError".
typedef int (*TMpegCall)();
}

// Output devices.
constexpr int MPEG_DEVICE_WAVEMAPPER = 0; // the desktop's default sound output
constexpr int MPEG_DEVICE_PCMFILE = 2;    // a WAV file
constexpr int MPEG_OUTNAME_SIZE = 260;    // the output file name's buffer, terminator included

// "GetPlayerMode".
constexpr int MPEG_MODE_CLOSED = 0;
constexpr int MPEG_MODE_OPENED = 1; // open, not sounding: never played, stopped
constexpr int MPEG_MODE_PAUSED = 2;
constexpr int MPEG_MODE_PLAYING = 3;
constexpr int MPEG_MODE_ENDED = 4; // reached its end; "ResetPlayerMode" turns it into opened

// "LastError".
constexpr int MPEG_OK = 0;
constexpr int MPEG_ERR_INTERNAL = 1;
constexpr int MPEG_ERR_MODE = 2;
constexpr int MPEG_ERR_INPUT = 3;
constexpr int MPEG_ERR_NONSEEKABLE = 4;
constexpr int MPEG_ERR_OUTPUT = 5;
