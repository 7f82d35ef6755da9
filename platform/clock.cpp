/*
 * Holds one replaceable clock pointer; the default clock sleeps the calling thread and reads the
 * system time.
 */
#include "platform/clock.h"
#include "platform/form.h"
#include <chrono>
#include <thread>

namespace {

class TRealClock : public TClock {
public:
    void Sleep(int ms) override {
        PresentAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    std::uint32_t TimeOfDayMs() override {
        using namespace std::chrono;
        const auto now = system_clock::now().time_since_epoch();
        // Counts from midnight UTC, not local time: 86400005 ms gives 5.
        return std::uint32_t(duration_cast<milliseconds>(now).count() % 86400000LL);
    }
};

TRealClock RealClock;
TClock* Current = &RealClock;

} // namespace

TClock& Clock() {
    return *Current;
}
void SetClock(TClock* clock) {
    // Not owned: the clock must outlive its use here.
    Current = clock ? clock : &RealClock;
}
void PresentAll() {
    TForm::PresentAllForms();
}
