// The 3D scene drawn into fewer pixels than the window has (the player's resolution scale) and
// stretched back over the whole window with a linear filter; the UI then draws over it at the
// window's own resolution, so text and panels stay sharp while the scene costs a share of its
// pixels. At 100 % nothing is made: the scene draws straight into the window.
#pragma once

#include <GL/gl.h>

namespace sw {

// The side, in pixels, of a scene drawn at `percent` % of a window side of `side` pixels
// (never below one pixel).
int scaledSide(int side, int percent);

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    struct Size {
        int w = 0, h = 0;
    };
    // Binds where the scene of a `width` x `height` window goes at `percent` % and returns its
    // size: the window itself at 100 %, else a colour and depth target of the scaled size
    // (made again when the size changes). A driver that cannot make one gets the window.
    Size begin(int width, int height, int percent);
    // Stretches the scene over the window and binds the window for what draws on top.
    void present();

  private:
    void release();

    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    Size target_, window_;
    bool active_ = false;  // begin() bound the target this frame
    bool broken_ = false;  // the driver would not make one
};

}  // namespace sw
