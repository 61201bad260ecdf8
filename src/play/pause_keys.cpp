// Escape and the pause key during a level: they pause the run as its pause button does, and
// resume it from the pause panel as its Resume button does. The other panels of the level keep
// their own buttons.
#include "platform/input.h"
#include "play/gameplay.h"

namespace sw {

void GamePlay::pauseKeys() {
    if (!input::pressed(Key::Escape) && !input::pressed(Key::Pause)) return;
    if (state == game_state::Playing && gamePlayPanel.activeSelf())
        OnPause();
    else if (state == game_state::Pause && pausePanel.activeSelf())
        OnResume();
}

}  // namespace sw
