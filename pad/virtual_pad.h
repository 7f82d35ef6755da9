// SDL's virtual pad, for tests, benchmarks and the pad's script (pad/pad_script.h): a standard
// controller with every button and axis, attached and detached in the process. Its button i is
// the controller's button i (the virtual buttons follow the set bits of the mask, and every bit
// is set). Values set on it reach SDL at its next pump: a press and a release between two pumps
// are lost. SDL's joystick subsystem must be started; SDL's functions are those of the table
// (pad/sdl_library.h), and without SDL's library the pad is never attached.
#pragma once
#include "pad/sdl_library.h"
#include <string>

class TVirtualPad {
public:
    // sdl: the functions to use, kSdlLibrary's when null.
    explicit TVirtualPad(const TSdl* sdl = nullptr) : S(sdl) {
        std::string why;
        if (!S)
            S = LoadSdl(why);
        if (!S)
            return;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Gemstack test pad";
        const int index = S->JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            Joystick = S->JoystickOpen(index);
            Id = S->JoystickGetDeviceInstanceID(index);
        }
    }
    ~TVirtualPad() { Detach(); }
    TVirtualPad(const TVirtualPad&) = delete;
    TVirtualPad& operator=(const TVirtualPad&) = delete;

    bool Attached() const { return Joystick != nullptr; }
    SDL_JoystickID InstanceId() const { return Id; }
    void Set(SDL_GameControllerButton button, bool down) {
        if (Joystick)
            S->JoystickSetVirtualButton(Joystick, button, down ? 1 : 0);
    }
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
        if (Joystick)
            S->JoystickSetVirtualAxis(Joystick, axis, value);
    }
    // Pulls the pad out; SDL tells of it at its next pump.
    void Detach() {
        if (!Joystick)
            return;
        S->JoystickClose(Joystick);
        Joystick = nullptr;
        for (int i = 0; i < S->NumJoysticks(); ++i)
            if (S->JoystickGetDeviceInstanceID(i) == Id) {
                S->JoystickDetachVirtual(i);
                break;
            }
    }

private:
    const TSdl* S;
    SDL_Joystick* Joystick = nullptr;
    SDL_JoystickID Id = -1;
};
