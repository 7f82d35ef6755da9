// The player's timer is a toolkit timer: the tests run inside an application object.
#include "platform/application.h"
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    // An error that escapes a timer tick would otherwise wait in a message box.
    app.ErrorReportHook = [](const std::string& text) { ADD_FAILURE() << "reported: " << text; };
    return RUN_ALL_TESTS();
}
