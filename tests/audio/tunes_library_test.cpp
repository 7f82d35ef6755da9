// The main window's own player over the real decoder library: a tune file that is not there
// plays nothing and says nothing, and closing the window then is quiet too.
#include "tests/support/game_fixture.h"

namespace {

class TunesLibraryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        W->Tunes().Mpeg.reset();
        Player = nullptr;
        W->Tunes().StartPlayer();
        ASSERT_NE(W->Tunes().Mpeg, nullptr) << (Errors.empty() ? "" : Errors.front());
    }
};

TEST_F(TunesLibraryTest, AMissingTuneIsSilentAndShowsNothing) {
    W->Tunes().PlayTune("top.mp3", true);
    EXPECT_NE(W->Tunes().Mpeg->GetPlayerMode(), 3);
    W->ToggleSound();
    W->ToggleSound();
    W->FormClose();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
