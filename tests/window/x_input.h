// A person's mouse and keyboard on an X display, through the XTest extension (libX11 and
// libXtst loaded at run time, so the tests need no X development files to build).
#pragma once

#include <memory>
#include <string>

namespace sw::test {

class XInput {
public:
    // Null with `why` filled when the libraries or the display cannot be had.
    static std::unique_ptr<XInput> open(const std::string& display, std::string& why);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    void moveTo(int x, int y);
    // Press and release the left button at (x, y), as a tap.
    void click(int x, int y);
    // Press and release a key by its X name ("Escape", "Up"); or hold it down and let go.
    void key(const char* name);
    void keyDown(const char* name);
    void keyUp(const char* name);

private:
    XInput() = default;
    struct Api;
    std::unique_ptr<Api> api_;
    void* display_ = nullptr;
};

}  // namespace sw::test
