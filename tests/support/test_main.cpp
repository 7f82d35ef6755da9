// Entry of the test programs that need the toolkit: one application object for the whole run,
// on the offscreen platform unless a display is asked for.
#include "platform/application.h"
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    app.Title = "Gemstack";
    return RUN_ALL_TESTS();
}
