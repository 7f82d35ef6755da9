// The event loop's watch of a descriptor (the pad's device folder): the handler runs when the
// descriptor becomes readable, and not before.
#include "platform/fd_watch.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FdWatch, TheHandlerRunsWhenTheDescriptorBecomesReadable) {
    int argc = 1;
    char name[] = "fd_watch_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    TFdWatch watch(fds[0], [&] {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        ++calls;
    });
    EXPECT_EQ(watch.Fd(), fds[0]);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    QElapsedTimer t;
    t.start();
    while (calls == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(calls, 1);
    // A negative descriptor watches nothing.
    TFdWatch none(-1, [] { FAIL(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
