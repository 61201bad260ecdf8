// The sky behind a camera that stands still (the store's showroom, a paused level, a replay on
// pause) kept as a picture: the sky's per-pixel maths runs once every kRefreshSeconds, and
// the frames between lay the picture where nothing else is drawn, one fetch a pixel. A camera
// that moved since the last frame draws its sky straight, so driving pays nothing for it.
#pragma once

#include <GL/gl.h>

#include <glm/glm.hpp>

#include "front/gl_util.h"

namespace sw {

// Everything the sky's picture depends on, but the time.
struct SkyKey {
    glm::mat4 invViewProj{1};
    glm::vec3 zenith{0}, horizon{0}, ground{0}, sunDir{0}, sunDisc{0}, cloudColor{0};
    float cloudCover = 0;
    int width = 0, height = 0;
    bool operator==(const SkyKey&) const = default;
};

// When the picture may stand in for the sky; kept apart from GL so that the rule can be tried
// on its own.
class SkyReuse {
  public:
    // The clouds drift slowly enough that a picture this old is not told from a new one.
    static constexpr double kRefreshSeconds = 0.5;

    // Straight: the view or the sky changed since the last frame, draw it as ever. Fill: paint
    // the picture, then lay it. Picture: lay the picture as it is.
    enum class Use { Straight, Fill, Picture };
    Use frame(const SkyKey& key, double seconds);

  private:
    SkyKey last_;
    bool haveLast_ = false;
    bool filled_ = false;
    double filledAt_ = 0;
};

class SkyCache {
  public:
    SkyCache();
    ~SkyCache();
    SkyCache(const SkyCache&) = delete;
    SkyCache& operator=(const SkyCache&) = delete;

    // What this frame's sky does (see SkyReuse); Fill also makes the picture's target, and
    // says Straight when the driver will not make one.
    SkyReuse::Use frame(const SkyKey& key, double seconds);

    // Binds the picture as the target of the sky's own draw, without depth.
    void beginFill();
    // Binds `target` again, as the scene's pass left it.
    void endFill(GLuint target);
    // Lays the picture at the far plane: where the depth test lets the sky through.
    void draw(GLuint emptyVao) const;

  private:
    void release();

    SkyReuse reuse_;
    gl::Program program_;
    GLint texLoc_ = -1;
    GLuint fbo_ = 0, colour_ = 0;
    int w_ = 0, h_ = 0;
    bool broken_ = false;
};

}  // namespace sw
