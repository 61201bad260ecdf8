// What the window tells the player about saving: a strip that stays on screen while progress
// is not being saved (or was set aside), and a message box when the data folder is taken.
#pragma once

#include <functional>

#include "front/window_game.h"

struct SDL_Window;

namespace sw {

// Draws the strip inside the current ImGui frame while there is something to say.
void drawStorageWarning();

// Starts the window's game; a data folder another game holds is also told in a message box
// before the error goes on to the caller (stderr, exit 2).
void startGame(WindowGame& game, std::function<void()> onLaunch, SDL_Window* window);

}  // namespace sw
