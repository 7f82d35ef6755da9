// The signals that end a session: each reaches the event loop as one call, later ones do nothing,
// and the main loop answers them by closing the main window after what stands in front of it.
#include "platform/application.h"
#include "platform/form.h"
#include "platform_private.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Turns the loop until done says so, for two seconds at most.
template <class F> bool TurnUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Turns the loop long enough for a byte in the pipe to be read.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void (*HandlerOf(int sig))(int) {
    struct sigaction now = {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

} // namespace

TEST(EndSignals, EachSignalRunsTheEndOnceOnTheLoopAndGivesTheSignalBackAfter) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        ASSERT_EQ(HandlerOf(sig), SIG_DFL);
        std::vector<int> ends;
        {
            TEndSignals watch([&](int s) { ends.push_back(s); });
            raise(sig);
            EXPECT_TRUE(ends.empty()) << "the end ran inside the handler";
            EXPECT_TRUE(TurnUntil([&] { return !ends.empty(); }));
            // A second signal, of the same kind or another, while the end is under way.
            raise(sig);
            raise(SIGTERM);
            Settle();
            EXPECT_EQ(ends, std::vector<int>{sig});
        }
        EXPECT_EQ(HandlerOf(sig), SIG_DFL);
    }
}

TEST(EndSignals, ASignalThatCameWhileNoLoopWatchedIsNotTakenForANewOne) {
    std::vector<int> ends;
    {
        TEndSignals first([&](int s) { ends.push_back(s); });
        raise(SIGTERM);
        TurnUntil([&] { return !ends.empty(); });
        raise(SIGHUP); // into the pipe, after the end
    }
    ends.clear();
    TEndSignals second([&](int s) { ends.push_back(s); });
    Settle();
    EXPECT_TRUE(ends.empty());
    raise(SIGINT);
    EXPECT_TRUE(TurnUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<int>{SIGINT});
}

namespace {

// The main window: what its close saw.
class TMainForm : public TForm {
public:
    TMainForm() : TForm(100, 100, "Main") { IsMainForm = true; }
    void FormClose() override {
        ++Closes;
        FrontEndedFirst = FrontEnded;
        // Another signal while the close runs must not start a second one.
        raise(SIGHUP);
        Application->ProcessMessages();
    }
    int Closes = 0;
    bool FrontEnded = false;
    bool FrontEndedFirst = false;
};

class TFrontForm : public TForm {
public:
    TFrontForm() : TForm(40, 40, "Front") {}
};

} // namespace

TEST(EndSignals, TheMainLoopClosesTheMainWindowAfterTheWindowsInFront) {
    enum TFront { kNothing, kBox, kModalForm, kPopupForm };
    for (const TFront front : {kNothing, kBox, kModalForm, kPopupForm}) {
        SCOPED_TRACE(front);
        TMainForm main;
        TFrontForm other;
        main.Show();
        int answer = 0;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [] { raise(SIGTERM); });
            switch (front) {
            case kNothing:
                main.FrontEnded = true;
                return;
            case kBox:
                answer = Application->MessageBox("Start a new game?", "Gemstack", MB_YESNO);
                break;
            case kModalForm:
                other.ShowModal();
                break;
            case kPopupForm:
                other.SetOwner(main, false); // as the bonus window shows over the glass
                other.ShowModal();
                break;
            }
            main.FrontEnded = true;
        });
        EXPECT_EQ(Application->Run(), 0);
        EXPECT_EQ(main.Closes, 1);
        EXPECT_TRUE(main.FrontEndedFirst) << "the close ran inside the loop of a window in front";
        EXPECT_FALSE(main.Visible());
        EXPECT_FALSE(other.Visible());
        if (front == kBox) {
            EXPECT_EQ(answer, IDNO);
        }
    }
}
