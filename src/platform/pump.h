// Services that deliver their events between frames (the ads SDK, the analytics sinks):
// the engine calls every installed pump once per frame, after the frame's routines, with the
// real time since launch. Everything they raise runs on the main thread, whatever the time scale.
#pragma once

namespace sw {

class FramePump {
public:
    virtual ~FramePump() = default;
    virtual void pump(double realNow) = 0;
};

}  // namespace sw
