// Keyboard, game pad, mouse and the touch buttons into the game's input state, once a frame.
// Driving keys and pad buttons go through the player's bindings (progress/bindings.h).
#pragma once

#include <SDL.h>

#include <array>

#include "front/ui_draw.h"
#include "platform/input.h"

namespace sw {

class InputFeed {
  public:
    InputFeed();
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Returns true when the event was about our keys or pads.
    bool event(const SDL_Event& e);
    // Writes input::setHeld and input::axes() for the coming frame. `mouseX` runs -1..1 across
    // the window; `mouseFree` when the mouse is in the window and not over a widget.
    // `blockBack` keeps the back key from the game (a full-screen ad has it).
    void apply(const TouchControls& touch, float mouseX, bool mouseFree, bool blockBack);

    // Went down since the last call (window keys the game does not see).
    bool takeF3() { return take(f3_); }
    bool takeF11() { return take(f11_); }
    // The back key while a full-screen ad covers the game closes the ad instead.
    bool takeBack() { return take(back_); }
    void releaseAll();

    // The last driving input was a touch or a press on the on-screen buttons, not a key or pad.
    bool touchInUse() const { return touchInUse_; }

  private:
    static bool take(bool& b) {
        bool v = b;
        b = false;
        return v;
    }
    bool bound(Key k) const;
    bool padButton(const SDL_ControllerButtonEvent& b, bool down);

    std::array<bool, SDL_NUM_SCANCODES> scan_{};      // held, by scancode
    std::array<bool, SDL_NUM_SCANCODES> scanDown_{};  // went down since the last apply
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> keys_{};      // fixed keys (back, enter, F3, F11, letters), by Key
    std::array<bool, kKeys> wentDown_{};  // since the last apply: a tap shorter than a frame counts
    bool padBack_ = false, padEnter_ = false, padHandbrake_ = false, padPause_ = false;
    bool padPauseDown_ = false;
    bool padUp_ = false, padDown_ = false, padLeft_ = false, padRight_ = false;
    bool f3_ = false, f11_ = false, back_ = false;
    bool touchInUse_ = false;
    SDL_GameController* pad_ = nullptr;
};

}  // namespace sw
