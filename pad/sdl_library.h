// SDL's functions that the pads use, looked up in SDL's library when the gamepad feed starts
// rather than linked: the library and the some thirty it loads in turn cost the program's start,
// and a pad is wanted only after the window shows. SDL's headers give the types and constants.
#pragma once
#include <SDL.h>
#include <string>

// The library's name as the system's loader knows it.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The functions, named as SDL names them without the SDL_ prefix.
#define GEMSTACK_SDL_FUNCTIONS(F)                                                                  \
    F(InitSubSystem)                                                                               \
    F(QuitSubSystem)                                                                               \
    F(Quit)                                                                                        \
    F(SetHint)                                                                                     \
    F(GetError)                                                                                    \
    F(PumpEvents)                                                                                  \
    F(PeepEvents)                                                                                  \
    F(NumJoysticks)                                                                                \
    F(IsGameController)                                                                            \
    F(JoystickNameForIndex)                                                                        \
    F(JoystickGetDeviceInstanceID)                                                                 \
    F(JoystickOpen)                                                                                \
    F(JoystickClose)                                                                               \
    F(JoystickAttachVirtualEx)                                                                     \
    F(JoystickDetachVirtual)                                                                       \
    F(JoystickSetVirtualButton)                                                                    \
    F(JoystickSetVirtualAxis)                                                                      \
    F(GameControllerOpen)                                                                          \
    F(GameControllerClose)                                                                         \
    F(GameControllerGetAttached)                                                                   \
    F(GameControllerGetAxis)                                                                       \
    F(GameControllerGetButtonFromString)

struct TSdl {
#define GEMSTACK_SDL_FIELD(name) decltype(&::SDL_##name) name = nullptr;
    GEMSTACK_SDL_FUNCTIONS(GEMSTACK_SDL_FIELD)
#undef GEMSTACK_SDL_FIELD
};

// How a gamepad comes by its table: the table, or null with why set.
using TSdlLoader = const TSdl* (*)(std::string& why);

// The table of kSdlLibrary, loaded at the first call and kept for the life of the process (SDL
// is never unloaded). Null, with why set to the loader's reason, when the library or one of the
// functions is missing; a later call tries no more.
const TSdl* LoadSdl(std::string& why);
// The same from the library at path (a name the loader searches for, or a file): each path is
// loaded once.
const TSdl* LoadSdlFrom(const std::string& path, std::string& why);
