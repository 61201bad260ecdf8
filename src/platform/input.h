// Keyboard and game-pad state for the frame: keys held, and keys pressed this frame. The device's
// back button arrives as Escape. The window front end and the script runner write it. Up, Down,
// Left, Right, Space and Pause are the driving actions as the player bound them; W, A, S, D the
// letter keys themselves.
#pragma once

#include <optional>
#include <string>

namespace sw {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, Enter, F3, F11, Pause, Count };

namespace input {
bool held(Key k);
bool pressed(Key k);  // went down this frame
void setHeld(Key k, bool down);
void tap(Key k);   // down for exactly the next frame (script `key escape`)
void endFrame();   // call after each frame: releases taps, forgets this frame's presses
void reset();

// Analog driving input from a stick, the mouse or tilt (-1..1), for the steering schemes.
struct Axes {
    float steer = 0;
    float throttle = 0;
    float brake = 0;
    float tilt = 0;  // device tilt (or its stand-in)
    bool handbrake = false;
};
Axes& axes();

// Rebinding: the settings panel asks for the next key or pad button the player presses, and the
// window hands over its name instead of pressing it ("Escape" for the back key).
enum class Listen { None, Key, PadButton };
void listen(Listen what);
Listen listening();
void hear(std::string name);            // the window: what was pressed; ends the listening
std::optional<std::string> takeHeard();  // the panel: what was heard, once
}  // namespace input

}  // namespace sw
