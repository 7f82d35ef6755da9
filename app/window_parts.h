// What the main window is made of: its resident pictures and fonts, loaded as it first shows,
// and the parts that draw with them or are windows of their own. Each part draws what it is
// handed; the window's screen (app/window_screen.h) hands them the game's values.
#pragma once
#include "audio/tunes.h"
#include "game/gameplay.h"
#include "intro/intro.h"
#include "platform/bitmap.h"
#include "platform/form.h"
#include "platform/imagelist.h"
#include "topten/topten_screen.h"
#include "ui/bitmap_font.h"
#include "ui/charset.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/panels.h"
#include "views/bonus_unit.h"
#include "views/glass_view.h"

struct TWindowParts {
    // Drawn on window, from the game's state; the tunes follow the game's sound switch.
    TWindowParts(TForm& window, const TGameplay& play)
        : GlassView(play.State(), window, FieldBitmap, glassImg),
          Panels(window, FieldBitmap, glassImg, pointImg, Font, LightFont),
          Controls(window, FieldBitmap, btnImg, menus), TopTenScreen(window, FieldBitmap, Font),
          Tunes(&window, play.Game().SoundOn), BonusWindow(glassImg, window), Intro(Tunes, window) {
        glassImg.BkColor = RGB(128, 128, 128);
    }

    // The skin's pictures the start needs (the cursors, which the intro shows too), to be read
    // ahead while the toolkit starts. LoadPictures' own wait for the main window: held from the
    // start, they would lie unused in memory while the intro plays.
    static std::vector<std::string> StartPictures() {
        return {"hand.png", "cool_arrow.png", "cool_cross.png"};
    }
    // The glyph metrics, a file beside the program; throws, naming it, when it is missing.
    void ReadMetrics() { ReadGlyphMetrics(GlyphMetrics, "charset.gx"); }
    // The resident pictures, compiled into the program, after ReadMetrics.
    void LoadPictures() {
        FieldBitmap.LoadFromResourceName("field");
        Font.Load();
        LightFont.Load();
        glassImg.LoadStrip("glassImg.png");
        pointImg.LoadStrip("pointImg.png");
        btnImg.LoadStrip("btnImg.png");
        menus.LoadStrip("menus.png");
    }

    // ---- resident pictures and data ----
    TImageList glassImg{kCellSize, kCellSize};
    TImageList pointImg{kTallyMarkSize.X, kTallyMarkSize.Y};
    TImageList btnImg{kButtonSize.X, kButtonSize.Y};
    TImageList menus{kIconSize.X, kIconSize.Y};
    TBitmap FieldBitmap;
    TGlyphMetrics GlyphMetrics{};
    TBitmapFont Font{GlyphMetrics, "charset"};
    TBitmapFont LightFont{GlyphMetrics, "charset1"};

    // ---- the parts ----
    TGlassView GlassView;
    TPanels Panels;
    TControls Controls;
    TTopTenScreen TopTenScreen;
    TTunes Tunes;
    TBonus BonusWindow;
    Tintroduc Intro;
};
