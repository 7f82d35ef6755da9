/*
 * Drives OnTimer from a QTimer: both setters go through Apply, and each timeout goes through Fire,
 * which runs the handler under TApplication::Guard.
 */
#include "platform/timer.h"
#include "platform/application.h"
#include <QTimer>

struct TTimer::Impl {
    QTimer Timer;
};

TTimer::TTimer(int intervalMs, bool enabled)
    : IntervalMs(intervalMs), IsEnabled(enabled), P(std::make_unique<Impl>()) {
    QObject::connect(&P->Timer, &QTimer::timeout, [this] { Fire(); });
    Apply();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int ms) {
    IntervalMs = ms;
    Apply();
}

void TTimer::SetEnabled(bool on) {
    IsEnabled = on;
    Apply();
}

void TTimer::Apply() {
    // Starting a QTimer that already runs restarts it, so a full interval passes before the next
    // tick.
    if (IsEnabled && IntervalMs > 0)
        P->Timer.start(IntervalMs);
    else
        P->Timer.stop();
}

void TTimer::Fire() {
    if (!OnTimer)
        return;
    TApplication::Guard([this] { OnTimer(); });
}
