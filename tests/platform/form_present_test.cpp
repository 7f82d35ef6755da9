// A paint request of a window is presented once: the drawing its handler makes, all of the
// window as the game's full repaint does, queues no other paint. At the first show and at each
// restore after a minimise, on the offscreen platform.
#include "platform/form.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 60, kHeight = 40;

// Draws the whole window from a picture of its own, then a few small pictures over it.
class TCountedForm : public TForm {
public:
    TCountedForm() : TForm(kWidth, kHeight, "counted"), Back(TBitmap::Black(kWidth, kHeight)) {}
    int Paints = 0;
    void FormPaint() override {
        ++Paints;
        Canvas().Draw(0, 0, Back);
        for (int x = 0; x < kWidth; x += 10)
            Canvas().SetPixel(x, x % kHeight, TColor(0xffffff));
    }

private:
    TBitmap Back;
};

// Counts the paint events of one window: each is one present of it.
class TPaintCounter : public QObject {
public:
    int Presents = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++Presents;
        return false;
    }
};

QWidget* WindowTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

// Long enough for every paint that is queued to come.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(FormPresent, AShowAndEveryRestorePresentTheWindowOnce) {
    TCountedForm form;
    QWidget* w = WindowTitled("counted");
    ASSERT_NE(w, nullptr);
    TPaintCounter counter;
    w->installEventFilter(&counter);

    form.Show();
    Settle();
    EXPECT_EQ(form.Paints, 1) << "the first show";
    EXPECT_EQ(counter.Presents, 1) << "the first show";

    for (int restore = 1; restore <= 2; ++restore) {
        form.Paints = counter.Presents = 0;
        w->showMinimized();
        Settle();
        w->showNormal();
        Settle();
        EXPECT_EQ(form.Paints, 1) << "restore " << restore;
        EXPECT_EQ(counter.Presents, 1) << "restore " << restore;
    }

    // Drawing outside a paint is still presented, once.
    counter.Presents = 0;
    form.Canvas().Draw(5, 5, TBitmap::Black(8, 8));
    Settle();
    EXPECT_EQ(counter.Presents, 1);
    form.Hide();
}
