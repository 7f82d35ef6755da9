#include "platform/application.h"
#include <gtest/gtest.h>

// A full stop is appended exactly when the last character's code lies above the full stop's.
TEST(ErrorReportText, AppendsFullStopOnlyAfterCharactersAboveIt) {
    const struct {
        std::string message, shown;
    } cases[] = {
        {"", ""},
        {"File not found", "File not found."},
        {"Read beyond end of file", "Read beyond end of file."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},              // '!' lies below '.'
        {"a-", "a-"},                    // '-' is the code just below
        {"a/", "a/."},                   // '/' is the code just above
        {"Code 7", "Code 7."},           // digits lie above
        {"Why?", "Why?."},               // so does the question mark
        {"trailing ", "trailing "},      // and the space below
        {"(\"x\")", "(\"x\")"},          // ')' lies below
        {"caf\xc3\xa9", "caf\xc3\xa9."}, // bytes above 127 count as above
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportText(c.message), c.shown) << "message: " << c.message;
}
