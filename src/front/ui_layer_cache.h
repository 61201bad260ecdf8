// The UI's picture kept in a texture while it stays the same. The menus draw a card, its shade,
// buttons and text over one another: several window-sized layers of blending a frame, which
// the software rasteriser pays for pixel by pixel. When a frame's draw lists are byte for byte
// those of the frame before, the UI is drawn once into a texture (premultiplied, so that laying
// it over the scene gives what drawing it straight would) and from then on only that texture
// is laid over the scene: one layer, and only over the box the UI covers. It is kept only where
// the lists fill clearly more than that box (a HUD in the window's corners spans it for a
// fraction of a layer, and is drawn straight). Only ImGui's background list (the game's widgets) is
// kept; ImGui's windows and the foreground list, where the widgets that pulse every frame go, are
// drawn straight over it. A background that changes every frame (the HUD of a level being driven)
// is drawn straight, as without the cache.
#pragma once

#include <GL/gl.h>
#include <imgui.h>

#include <cstdint>
#include <vector>

namespace sw {

class UiLayerCache {
  public:
    UiLayerCache() = default;
    ~UiLayerCache();
    UiLayerCache(const UiLayerCache&) = delete;
    UiLayerCache& operator=(const UiLayerCache&) = delete;

    // How this frame's UI reached the window.
    enum class Drawn { Straight, IntoCache, FromCache };
    struct Frame {
        Drawn drawn = Drawn::Straight;
        // Window-sized layers filled through the cache: the background's area when it was
        // drawn into the texture, the laid-over box and the lists drawn straight over it. 0
        // when everything was drawn straight: then the lists' own area (cover()) was filled.
        double layers = 0;
    };

    // Draws `data` (after ImGui::Render) into the framebuffer bound now, through the cache when
    // it can. Needs the ImGui OpenGL backend initialised.
    Frame render(ImDrawData* data);
    // The font atlas was made again: its texture may have the old name with new glyphs.
    void invalidate() { valid_ = false; }

    // The bytes that make a frame's picture (vertices, indices, commands): two frames with the
    // same bytes look the same. False for lists with a callback, which draw what the bytes do
    // not hold.
    static bool key(const ImDrawData& data, std::vector<unsigned char>& out);
    // The area of `data`'s triangles inside their clip rects, in window-sized layers, and the
    // box (x0, y0, x1, y1 in display pixels) they all fall within.
    struct Cover {
        double layers = 0;
        ImVec4 box{0, 0, 0, 0};
    };
    static Cover cover(const ImDrawData& data);

  private:
    bool prepare(int width, int height);  // the texture and framebuffer of that size
    void composite(const ImVec4& box, int width, int height, float scaleX, float scaleY);
    void release();

    std::vector<unsigned char> key_, lastKey_;
    bool valid_ = false;   // the texture holds lastKey_'s picture
    bool worth_ = true;    // lastKey_'s picture fills enough to be worth keeping
    bool broken_ = false;  // the driver would not make the framebuffer: always draw straight
    Cover cached_;
    GLuint fbo_ = 0, texture_ = 0, program_ = 0, vao_ = 0;
    GLint boxLoc_ = -1;
    int width_ = 0, height_ = 0;
};

}  // namespace sw
