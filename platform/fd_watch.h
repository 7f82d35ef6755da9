// A file descriptor watched for reading by the event loop: the handler runs, on the one thread,
// each time the loop finds it readable. No timer and no thread: an idle descriptor costs nothing.
#pragma once
#include <functional>
#include <memory>

class TFdWatch {
public:
    // fd must stay open while the watch lives; a negative fd watches nothing.
    TFdWatch(int fd, std::function<void()> onReadable);
    ~TFdWatch();
    TFdWatch(const TFdWatch&) = delete;
    TFdWatch& operator=(const TFdWatch&) = delete;

    int Fd() const { return Descriptor; }
    // The handler must read what made the descriptor readable, or it runs again at once.
    std::function<void()> OnReadable;

private:
    int Descriptor;
    struct Impl;
    std::unique_ptr<Impl> P;
};
