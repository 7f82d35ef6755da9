// SDL's virtual pad, for tests, benchmarks and the pad's script (pad/pad_script.h): a standard
// controller with every button and axis, attached and detached in the process. Its button i is
// the controller's button i (the virtual buttons follow the set bits of the mask, and every bit
// is set). Values set on it reach SDL at its next pump: a press and a release between two pumps
// are lost. SDL's joystick subsystem must be started.
#pragma once
#include <SDL.h>

class TVirtualPad {
public:
    TVirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Gemstack test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            Joystick = SDL_JoystickOpen(index);
            Id = SDL_JoystickGetDeviceInstanceID(index);
        }
    }
    ~TVirtualPad() { Detach(); }
    TVirtualPad(const TVirtualPad&) = delete;
    TVirtualPad& operator=(const TVirtualPad&) = delete;

    bool Attached() const { return Joystick != nullptr; }
    SDL_JoystickID InstanceId() const { return Id; }
    void Set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(Joystick, button, down ? 1 : 0);
    }
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(Joystick, axis, value);
    }
    // Pulls the pad out; SDL tells of it at its next pump.
    void Detach() {
        if (!Joystick)
            return;
        SDL_JoystickClose(Joystick);
        Joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == Id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
    }

private:
    SDL_Joystick* Joystick = nullptr;
    SDL_JoystickID Id = -1;
};
