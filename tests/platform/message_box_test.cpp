// The application's boxes as the player sees them: the text plain whatever it holds, a long file
// name shortened in its middle, the box within the screen.
#include "platform/application.h"
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TShown {
    Qt::TextFormat Format = Qt::AutoText;
    QString Text;
    QRect Frame;
    QRect Screen;
};

// What the box showed for text, answered as soon as it is on screen.
TShown ShowBox(const std::string& text, int flags) {
    TShown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = {box->textFormat(), box->text(), box->frameGeometry(),
                 box->screen()->availableGeometry()};
        Application->AnswerBox(true);
    });
    Application->MessageBox(text, "Gemstack", flags);
    return shown;
}

const std::string kLongName = "/home/ann/" + std::string(400, 'x') + "/2026-12-16_1234.replay";

} // namespace

TEST(MessageBox, ShowsItsTextPlainAndLongNamesShortenedWithinTheScreen) {
    const struct {
        const char* what;
        std::string text;
        QString starts, ends; // of the text shown; whole when not shortened
        bool shortened;
    } cases[] = {
        {"markup in a name", "The replay \"<b>bold</b><h1>x</h1>.replay\" cannot be played.",
         "The replay \"<b>bold</b><h1>x</h1>.replay\" cannot be played.", "", false},
        {"a long name", "The replay \"" + kLongName + "\" cannot be played: it is damaged.",
         "The replay \"/home/ann/xx", "x/2026-12-16_1234.replay\" cannot be played: it is damaged.",
         true},
        {"a long name with spaces",
         "The replay \"" + kLongName + " and " + kLongName + "\" is lost.",
         "The replay \"/home/ann/xx", ".replay\" is lost.", true},
        {"a long unbroken word", "Cannot open " + kLongName, "Cannot open /home/ann/xx",
         "x/2026-12-16_1234.replay", true},
        {"an ampersand and a tag", "Tom & <i>Jerry</i>", "Tom & <i>Jerry</i>", "", false},
    };
    for (const int flags : {int(MB_OK | MB_ICONERROR), int(MB_YESNO)})
        for (const auto& c : cases) {
            const TShown shown = ShowBox(c.text, flags);
            EXPECT_EQ(shown.Format, Qt::PlainText) << c.what;
            EXPECT_TRUE(shown.Text.startsWith(c.starts))
                << c.what << ": " << shown.Text.toStdString();
            EXPECT_TRUE(shown.Text.endsWith(c.ends)) << c.what << ": " << shown.Text.toStdString();
            EXPECT_EQ(shown.Text.contains(u'…'), c.shortened) << c.what;
            EXPECT_TRUE(shown.Screen.contains(shown.Frame))
                << c.what << ": the box " << shown.Frame.width() << "x" << shown.Frame.height()
                << " at " << shown.Frame.x() << "," << shown.Frame.y();
        }
}

// The error report goes through the same box: its full stop added, the name shortened.
TEST(MessageBox, ErrorReportShowsTheSameBox) {
    TShown shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = {box->textFormat(), box->text(), box->frameGeometry(), {}};
            Application->AnswerBox(true);
        }
    });
    Application->ShowException("The replay \"<b>" + kLongName + "\" cannot be played");
    EXPECT_EQ(shown.Format, Qt::PlainText);
    EXPECT_TRUE(shown.Text.startsWith("The replay \"<b>/home/ann/x"));
    EXPECT_TRUE(shown.Text.endsWith(".replay\" cannot be played.")) << shown.Text.toStdString();
    EXPECT_TRUE(shown.Text.contains(u'…'));
}
