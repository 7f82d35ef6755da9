/*
 * Descriptor and timer wake-ups both end in Sync, which rematches the timer to the feed's need.
 */
#include "app/feed_runner.h"

TFeedRunner::TFeedRunner(TInputFeed& feed) : Feed(feed) {
    Pumper.OnTimer = [this] {
        Feed.Pump();
        Sync();
    };
}

void TFeedRunner::Start() {
    if (Watch)
        return;
    Watch = std::make_unique<TFdWatch>(Feed.WatchFd(), [this] {
        Feed.FdReady();
        Sync();
    });
    // The feed may need pumping before its descriptor first wakes.
    Sync();
}

void TFeedRunner::Sync() {
    if (Pumper.Enabled() != Feed.NeedsPump())
        Pumper.SetEnabled(Feed.NeedsPump());
}
