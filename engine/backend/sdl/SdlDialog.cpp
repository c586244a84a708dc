// The message box of engine/Dialog.h, on SDL's.

#include "engine/Dialog.h"

#include "engine/Log.h"
#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL2/SDL_messagebox.h>

namespace eng {

bool showConfirmDialog(const std::string& title, const std::string& message) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = sdl::currentWindow(); // modal over the game when there is a window
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1; // stays so when the box is closed without a button
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        log("cannot show the dialog '%s': %s", title.c_str(), SDL_GetError());
        return false;
    }
    return pressed == 1;
}

} // namespace eng
