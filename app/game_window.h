// The main window: the shell (creation, drag strip, cursors, hints) and, as its methods, every
// operation of the game that draws: the glass, the piece, matches, flow, panels, buttons, the
// top ten and the tunes. The methods live in the folders of their subsystems.
#pragma once
#include "game/game_state.h"
#include "game/random.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/timer.h"
#include "topten/topten_file.h"
#include "ui/charset.h"
#include <array>
#include <memory>
#include <string>

class TTunePlayer;

// Custom cursor ids registered at creation.
enum TCursorId { crHand = 1, crCoolArrow = 2, crCoolCross = 3 };

class TGameWindow : public TForm, public TGameState {
public:
    TGameWindow();
    ~TGameWindow() override;

    // ---- shell (app/) ----
    void FormCreate() override;
    void WhAfterMessage(TMessage& msg) override;
    void mouseCheckerTimer();
    void ShowHintHandler(std::string& hintText, bool& canShow, THintInfo& info);
    // The drag strip: the part of the window that moves it.
    static constexpr TRect DragStrip{0, 0, 200, 27};
    // Set once FormCreate has run to its end: the window has what it needs to draw.
    bool Created = false;

    // ---- game state (game/) ----
    void InitGame();
    void ClearGlass();
    // ---- glass drawing ----
    TRect CellRect(int col, int row) const;
    // The rectangle of all the glass's cells: what DrawGlass covers.
    TRect GlassRect() const;
    void DrawGlass();
    void DrawPiece();
    void DrawNextPiece(bool show);
    // Puts the background back where the preview shows the next piece.
    void EraseNextPiece();
    // ---- piece and keys ----
    void NextPiece(bool draw);
    void RotatePiece();
    void ShiftPiece(bool right);
    void DropPiece();
    void StepPiece();
    void moverTimer();
    void LevelUp();
    void FormKeyUp(int key) override;
    // ---- matches ----
    void ResolveMatches();
    // ---- flow ----
    void NewGame();
    void SetPaused(bool on);
    void GameOver();
    void FormDeactivate() override;

    // ---- presentation (ui/) ----
    int DrawText(int x, int y, TCanvas& canvas, const std::string& text, bool rightAligned);
    // The same, changing only pixels inside clip; the result is still the whole text's width.
    int DrawText(int x, int y, TCanvas& canvas, const std::string& text, bool rightAligned,
                 const TRect& clip);
    void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
                   int alpha);
    void DrawGreyed(TCanvas& canvas, int x, int y, TBitmap& picture, int amount);
    void FormPaint() override;
    void DrawTallies();
    void DrawStatus();
    void ShowPausedText();
    void ShowOops();
    void ShowPressStart();
    // ---- buttons and toolbar ----
    void InitControls();
    int ControlAt(int x, int y) const;
    void DrawControl(int index, bool hover);
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    void FormMouseLeave() override;
    bool Ask(const std::string& text);
    // The about command's window: the intro window, shown modally (intro/).
    void ShowAbout();

    // ---- top ten (topten/) ----
    void LoadTopTen();
    void SaveTopTen();
    void ShowNameEntry();
    void FormKeyPress(char key) override;
    void ShowTopTen();

    // ---- tunes (audio/) ----
    void StartPlayer();
    void PlayTune(const std::string& fileName, bool interrupt);
    void ToggleSound();
    void MpegPlayEnd();
    void FormClose() override;

    // ---- components ----
    TTimer mover{700, false};
    TTimer mouseChecker{125, false};
    TImageList glassImg{24, 24};
    TImageList pointImg{16, 16};
    TImageList btnImg{120, 25};
    TImageList menus{20, 20};
    std::unique_ptr<TTunePlayer> Mpeg;
    static constexpr TRect nextMoveFrame{205, 41, 231, 115};

    // ---- resident pictures and data ----
    TBitmap FieldBitmap;
    TBitmap CharsetBitmap;
    TGlyphMetrics GlyphMetrics{};
    TTopTenTable TopTen = DefaultTopTen();
    TRandom Random;

    // ---- controls ----
    std::array<TRect, 10> HitRects{};
    std::array<std::string, 10> HintTexts{};
    std::uint8_t HotControl = 255;

    // The home page and the author's mail address of the product.
    static constexpr const char* HomePage = "https://gemstack.example.org/";
    static constexpr const char* AuthorMail = "mailto:gemstack@example.org";
};

extern TGameWindow* GameWindow;
