/*
 * Keeps a rendered sky in a texture and decides for each frame whether to paint it, reuse it or
 * leave it out. The caller asks `SkyCache::frame` first; on Fill it calls `beginFill`, draws the
 * sky, calls `endFill` and then `draw`, and on Picture it calls `draw` alone.
 */
#include "front/sky_cache.h"

namespace sw {
namespace {

// Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3): one triangle that covers the window
// without a vertex buffer.
const char* const kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Fetches the texel with the pixel's own coordinates, so texture and viewport must have the same
// size.
const char* const kFragment = R"(#version 330 core
uniform sampler2D uSky;
out vec4 fragColor;
void main() { fragColor = texelFetch(uSky, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace

SkyCache::SkyCache() : program_(kVertex, kFragment, "sky picture") {
    texLoc_ = program_.loc("uSky");
}

SkyCache::~SkyCache() { release(); }

// Zeroing the size makes the next Fill build a new target.
void SkyCache::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    fbo_ = colour_ = 0;
    w_ = h_ = 0;
}

// With a still camera the first frame is Straight, the second Fill, and those after it Picture
// until half a second has passed since the fill.
SkyReuse::Use SkyReuse::frame(const SkyKey& key, double seconds) {
    const bool still = haveLast_ && key == last_;
    last_ = key;
    haveLast_ = true;
    if (!still) {
        filled_ = false;
        return Use::Straight;
    }
    // A clock that went back (a new session's) paints again too.
    if (filled_ && seconds >= filledAt_ && seconds - filledAt_ < kRefreshSeconds)
        return Use::Picture;
    filled_ = true;
    filledAt_ = seconds;
    return Use::Fill;
}

SkyReuse::Use SkyCache::frame(const SkyKey& key, double seconds) {
    const SkyReuse::Use use = reuse_.frame(key, seconds);
    if (broken_) return SkyReuse::Use::Straight;
    // A changed size needs no test under Picture: the size is part of the key, so a change goes
    // through Straight and Fill first.
    if (use != SkyReuse::Use::Fill || (key.width == w_ && key.height == h_)) return use;
    release();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, key.width, key.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // There is a single level, so a filter without mipmaps is needed for the texture to be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // A driver that cannot: the sky is drawn straight from now on.
        release();
        broken_ = true;
        return SkyReuse::Use::Straight;
    }
    w_ = key.width;
    h_ = key.height;
    return use;
}

void SkyCache::beginFill() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
    glDisable(GL_DEPTH_TEST);
}

// Expects `target` to have the picture's size and the scene to use the depth test.
void SkyCache::endFill(GLuint target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w_, h_);
    glEnable(GL_DEPTH_TEST);
}

void SkyCache::draw(GLuint emptyVao) const {
    program_.use();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, colour_);
    gl::uniform(texLoc_, 3);
    // A core profile context needs a bound vertex array even when the shader reads no attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace sw
