#include "app/input_feeds.h"
#include "pad/gamepad.h"
#include "pad/pad_script.h"

// The devices, a line each, in the order they start: a feed that drives another follows it.
TInputFeeds::TInputFeeds() {
    // SDL waits until a pad may be there: a game played by keyboard never loads it.
    TGamepad* pad = Add(std::make_unique<TGamepad>("/dev/input", LoadSdl, TSdlStart::WhenPadSeen));
    Add(TPadScript::FromEnvironment(*pad)); // the tests' virtual pad, only with its variable
}

TInputFeeds::TInputFeeds(std::vector<std::unique_ptr<TInputFeed>> feeds)
    : Feeds(std::move(feeds)) {}

TInputFeeds::~TInputFeeds() {
    // A runner watches its feed's descriptor, which the feed closes.
    Runners.clear();
    while (!Feeds.empty())
        Feeds.pop_back();
}

template <class TFeed> TFeed* TInputFeeds::Add(std::unique_ptr<TFeed> feed) {
    TFeed* added = feed.get();
    if (feed)
        Feeds.push_back(std::move(feed));
    return added;
}

void TInputFeeds::Start(TInputTarget& target) {
    if (IsStarted)
        return;
    IsStarted = true;
    for (const std::unique_ptr<TInputFeed>& feed : Feeds) {
        if (!feed->Start(target))
            continue;
        Runners.push_back(std::make_unique<TFeedRunner>(*feed));
        Runners.back()->Start();
    }
}
