// The window's devices other than the keyboard and the mouse: the list of their feeds
// (input/input_feed.h), made in one place (app/input_feeds.cpp, a line a device), and a runner
// for each feed that started, which watches and pumps it in the event loop (app/feed_runner.h).
#pragma once
#include "app/feed_runner.h"
#include "input/input_feed.h"
#include <cstddef>
#include <memory>
#include <vector>

class TInputFeeds {
public:
    // The devices of the program, made but not started.
    TInputFeeds();
    // These feeds instead, in the order they start (tests).
    explicit TInputFeeds(std::vector<std::unique_ptr<TInputFeed>> feeds);
    // The runners first, then the feeds, the last made first: a feed may use one made before.
    ~TInputFeeds();
    TInputFeeds(const TInputFeeds&) = delete;
    TInputFeeds& operator=(const TInputFeeds&) = delete;

    // Starts each feed in order, its inputs for target, which outlives the feeds, and runs those
    // that started; one that did not costs nothing. Once only.
    void Start(TInputTarget& target);
    // How many feeds there are, and how many started and run.
    std::size_t Count() const { return Feeds.size(); }
    std::size_t Running() const { return Runners.size(); }

private:
    // Takes feed into the list, if there is one; the feed itself, to hand to a later one.
    template <class TFeed> TFeed* Add(std::unique_ptr<TFeed> feed);

    std::vector<std::unique_ptr<TInputFeed>> Feeds;
    std::vector<std::unique_ptr<TFeedRunner>> Runners;
    bool IsStarted = false;
};
