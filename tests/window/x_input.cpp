/*
 * Drives the pointer and keyboard of an X display by sending fake XTest events through function
 * pointers looked up at run time. Opening loads both libraries, resolves the functions and
 * connects; an object exists only if all three succeed, so the input methods use the pointers and
 * connection unchecked. Each event is followed by a sync, so the server has processed it before
 * the call returns.
 */
#include "window/x_input.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace sw::test {

struct XInput::Api {
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    int (*sync)(void*, int) = nullptr;
    unsigned long (*stringToKeysym)(const char*) = nullptr;
    unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
    int (*fakeMotion)(void*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(void*, unsigned, int, unsigned long) = nullptr;
    int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
    // Also runs when opening fails halfway, so either handle may still be null.
    ~Api() {
        if (xtst) dlclose(xtst);
        if (x11) dlclose(x11);
    }
};

namespace {
template <class F>
bool load(void* lib, const char* name, F& f) {
    // F is deduced from the destination field, so that field's declared signature must match the
    // real C function; nothing checks it.
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

std::unique_ptr<XInput> XInput::open(const std::string& display, std::string& why) {
    auto api = std::make_unique<Api>();
    api->x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    api->xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!api->x11 || !api->xtst) {
        why = "libX11 or libXtst is missing";
        return nullptr;
    }
    bool ok = load(api->x11, "XOpenDisplay", api->openDisplay) && load(api->x11, "XCloseDisplay", api->closeDisplay) &&
              load(api->x11, "XSync", api->sync) && load(api->x11, "XStringToKeysym", api->stringToKeysym) &&
              load(api->x11, "XKeysymToKeycode", api->keysymToKeycode) &&
              load(api->xtst, "XTestFakeMotionEvent", api->fakeMotion) &&
              load(api->xtst, "XTestFakeButtonEvent", api->fakeButton) &&
              load(api->xtst, "XTestFakeKeyEvent", api->fakeKey);
    if (!ok) {
        why = "libX11 or libXtst lacks a function";
        return nullptr;
    }
    void* d = api->openDisplay(display.c_str());
    if (!d) {
        why = "cannot open display " + display;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<XInput> x(new XInput());
    x->api_ = std::move(api);
    x->display_ = d;
    return x;
}

XInput::~XInput() {
    // Members are destroyed after this body, so the library code is still loaded for the close
    // call.
    if (display_) api_->closeDisplay(display_);
}

void XInput::moveTo(int x, int y) {
    // Screen -1 means the one the pointer is on; the last 0 is no delay.
    api_->fakeMotion(display_, -1, x, y, 0);
    api_->sync(display_, 0);
}

void XInput::click(int x, int y) {
    moveTo(x, y);
    pause(60);
    api_->fakeButton(display_, 1, 1, 0);
    api_->sync(display_, 0);
    pause(60);
    api_->fakeButton(display_, 1, 0, 0);
    api_->sync(display_, 0);
}

void XInput::keyDown(const char* name) {
    // Only the keycode is sent, without modifiers: "A" presses the same key as "a", with no Shift.
    api_->fakeKey(display_, api_->keysymToKeycode(display_, api_->stringToKeysym(name)), 1, 0);
    api_->sync(display_, 0);
}

void XInput::keyUp(const char* name) {
    api_->fakeKey(display_, api_->keysymToKeycode(display_, api_->stringToKeysym(name)), 0, 0);
    api_->sync(display_, 0);
}

void XInput::key(const char* name) {
    keyDown(name);
    pause(60);
    keyUp(name);
}

}  // namespace sw::test
