/*
 * Turns a descriptor's readiness into a guarded call of the handler, through a Qt socket notifier.
 */
#include "platform/fd_watch.h"
#include "platform/application.h"
#include <QSocketNotifier>

struct TFdWatch::Impl {
    explicit Impl(int fd) : Notifier(fd, QSocketNotifier::Read) {}
    QSocketNotifier Notifier;
};

TFdWatch::TFdWatch(int fd, std::function<void()> onReadable)
    : OnReadable(std::move(onReadable)), Descriptor(fd) {
    if (fd < 0)
        return;
    P = std::make_unique<Impl>(fd);
    QObject::connect(&P->Notifier, &QSocketNotifier::activated, [this] {
        // Looked up at each activation, so a handler replaced or emptied later takes effect.
        if (OnReadable)
            TApplication::Guard([this] { OnReadable(); });
    });
}

TFdWatch::~TFdWatch() = default;
