// Runs a feeder of the input door that the toolkit's events do not wake (a gamepad) in the
// window's event loop: watches its descriptor, and pumps it on a timer only while it asks to be
// pumped, so that an idle feed costs no wakeup. The window's feeds each have one
// (app/input_feeds.h).
#pragma once
#include "input/input_feed.h"
#include "platform/fd_watch.h"
#include "platform/timer.h"
#include <memory>

class TFeedRunner {
public:
    // feed outlives the runner.
    explicit TFeedRunner(TInputFeed& feed);
    // Watches the feed's descriptor and pumps it as it asks; once, after the feed has started.
    void Start();

private:
    void Sync();

    TInputFeed& Feed;
    std::unique_ptr<TFdWatch> Watch;
    TTimer Pumper{TInputFeed::kPumpMs, false};
};
