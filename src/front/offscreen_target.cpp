/*
 * Draws the scene at a percentage of the window's size and stretches it to fit. begin() binds the
 * target and returns the size to draw at; present() copies the picture over and leaves the window
 * bound. When nothing is to be scaled, begin() binds the window itself and present() does nothing.
 * The GL context must be current for both.
 */
#include "front/offscreen_target.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace sw {

// Rounds to nearest and stays at 1 or more: 1281 at 50 percent is 640.5, which gives 641.
int scaledSide(int side, int percent) {
    percent = std::clamp(percent, 1, 100);
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * percent / 100.0)));
}

OffscreenTarget::~OffscreenTarget() { release(); }

// Clearing the names makes a second call harmless, and the zero size makes begin() build afresh.
void OffscreenTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    target_ = {};
}

OffscreenTarget::Size OffscreenTarget::begin(int width, int height, int percent) {
    window_ = {std::max(width, 1), std::max(height, 1)};
    Size want{scaledSide(window_.w, percent), scaledSide(window_.h, percent)};
    // A tiny window can round back to its full size and is then drawn directly.
    active_ = !broken_ && (want.w < window_.w || want.h < window_.h);
    if (!active_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return window_;
    }
    if (want.w != target_.w || want.h != target_.h) {
        release();
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, want.w, want.h);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, want.w, want.h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // A driver that cannot: the scene goes to the window at full size.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            // Remembered so that later frames do not try again.
            broken_ = true;
            active_ = false;
            return window_;
        }
        target_ = want;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return target_;
}

void OffscreenTarget::present() {
    if (!active_) return;
    active_ = false;
    // A scissor left on would cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    // Only colour is copied; GL does not allow linear filtering when depth is included.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target_.w, target_.h, 0, 0, window_.w, window_.h, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sw
