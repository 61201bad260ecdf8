/*
 * Draws ImGui's output, keeping the picture of the background draw list in a texture while that
 * list stays the same from frame to frame. Each call to render turns the list into a byte key and
 * compares it with the key of the frame before. A changed list is drawn straight, and one that has
 * repeated is measured by cover and, if laying a box over is cheaper, drawn once into the texture
 * that prepare sets up. From then on composite lays that texture over the frame, until the key
 * changes. The remaining lists are drawn afterwards, so they stay on top.
 */
#include "front/ui_layer_cache.h"

#include <GL/glext.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "front/gl_util.h"

namespace sw {
namespace {

// No vertex buffer is needed: vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and
// (1,1), which a triangle strip joins into the box.
const char* const kVertex = R"(#version 330 core
uniform vec4 uBox;  // x0, y0, x1, y1 in clip space
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(mix(uBox.xy, uBox.zw, corner), 0.0, 1.0);
}
)";

// The texture is the window's size, pixel for pixel.
const char* const kFragment = R"(#version 330 core
uniform sampler2D uUi;
out vec4 fragColor;
void main() { fragColor = texelFetch(uUi, ivec2(gl_FragCoord.xy), 0); }
)";

// The picture is kept only when its lists fill this many times the box laid over instead.
constexpr double kWorthRatio = 1.5;

// Copies raw bytes, so it suits plain data without pointers to follow. A count of zero adds
// nothing, which covers empty buffers.
template <class T>
void append(std::vector<unsigned char>& out, const T* p, std::size_t count) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + count * sizeof(T));
}

// What the composite changes, put back afterwards so the frame goes on as if it drew straight.
struct SavedState {
    GLint program = 0, vao = 0, activeTexture = 0, texture = 0, drawFbo = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint blendEqRgb = 0, blendEqAlpha = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLfloat clear[4] = {0, 0, 0, 0};
    GLboolean blend = GL_FALSE, scissor = GL_FALSE, depth = GL_FALSE, cull = GL_FALSE;

    // The active unit is read before switching to unit 0, because the texture binding read next
    // belongs to whichever unit is active. Unit 0 also stays selected for the texture calls that
    // follow.
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        blend = glIsEnabled(GL_BLEND);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        // Unit 0 must still be active here, so that its old texture goes back to the right unit;
        // only then is the old active unit chosen again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_SCISSOR_TEST, scissor);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

}  // namespace

UiLayerCache::~UiLayerCache() { release(); }

// Needs the GL context current whenever there is something to delete. Zeroing the names makes a
// second call harmless and lets prepare build everything anew. It leaves broken_ alone, so a
// failed setup is not tried again.
void UiLayerCache::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    fbo_ = texture_ = vao_ = program_ = 0;
    width_ = height_ = 0;
    valid_ = false;
}

// Writes down everything that decides how the lists are drawn, so equal bytes mean an equal
// picture. On false, out holds only part of a key and must not be compared.
bool UiLayerCache::key(const ImDrawData& data, std::vector<unsigned char>& out) {
    out.clear();
    append(out, &data.DisplayPos, 1);
    append(out, &data.DisplaySize, 1);
    append(out, &data.FramebufferScale, 1);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& dl = *data.CmdLists[l];
        // The sizes go in ahead of the contents, so bytes cannot slide from one buffer into the
        // next and make two different lists look equal.
        const int counts[3] = {dl.VtxBuffer.Size, dl.IdxBuffer.Size, dl.CmdBuffer.Size};
        append(out, counts, 3);
        append(out, dl.VtxBuffer.Data, static_cast<std::size_t>(dl.VtxBuffer.Size));
        append(out, dl.IdxBuffer.Data, static_cast<std::size_t>(dl.IdxBuffer.Size));
        for (const ImDrawCmd& cmd : dl.CmdBuffer) {
            // A callback draws what the lists do not show.
            if (cmd.UserCallback) return false;
            append(out, &cmd.ClipRect, 1);
            append(out, &cmd.TextureId, 1);
            const unsigned int at[3] = {cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount};
            append(out, at, 3);
        }
    }
    return true;
}

// Measures the drawing cost in layers, meaning the filled area divided by the window's area, and
// finds the box around whatever survives clipping. Two full-window rectangles on top of each other
// count as 2 layers with a box of one window.
UiLayerCache::Cover UiLayerCache::cover(const ImDrawData& data) {
    Cover c;
    // The limits start inside out, so the first visible triangle sets all four. If none is visible
    // they stay that way, and the box is left at its initial value.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& dl = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : dl.CmdBuffer) {
            const ImVec4& cr = cmd.ClipRect;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                ImVec2 p[3];
                // Indices count from the command's own VtxOffset, not from the start of the vertex
                // buffer, so the offset has to be added to each.
                for (unsigned k = 0; k < 3; ++k)
                    p[k] =
                        dl.VtxBuffer[static_cast<int>(cmd.VtxOffset + dl.IdxBuffer[static_cast<int>(
                                                                          cmd.IdxOffset + i + k)])]
                            .pos;
                const float bx0 = std::min({p[0].x, p[1].x, p[2].x});
                const float bx1 = std::max({p[0].x, p[1].x, p[2].x});
                const float by0 = std::min({p[0].y, p[1].y, p[2].y});
                const float by1 = std::max({p[0].y, p[1].y, p[2].y});
                // Clipped by its bounding box: exact for the rectangles most of the UI is.
                const float cx0 = std::max(cr.x, bx0), cx1 = std::min(cr.z, bx1);
                const float cy0 = std::max(cr.y, by0), cy1 = std::min(cr.w, by1);
                if (cx1 <= cx0 || cy1 <= cy0) continue;
                const float full = std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) -
                                            (p[2].x - p[0].x) * (p[1].y - p[0].y)) /
                                   2;
                const float box = (bx1 - bx0) * (by1 - by0);
                // The triangle's area is scaled by the share of its bounding box left after
                // clipping. A 100x50 rectangle is two triangles of 2500 each; clipped to 50x50,
                // each counts 2500 * 2500 / 5000 = 1250, which adds up to the 2500 really filled.
                // A triangle with no area would divide by zero, hence the test.
                c.layers += box > 0 ? full * (cx1 - cx0) * (cy1 - cy0) / box : 0;
                x0 = std::min(x0, cx0);
                y0 = std::min(y0, cy0);
                x1 = std::max(x1, cx1);
                y1 = std::max(y1, cy1);
            }
        }
    }
    const double area = static_cast<double>(data.DisplaySize.x) * data.DisplaySize.y;
    c.layers = area > 0 ? c.layers / area : 0;
    if (x1 > x0 && y1 > y0) c.box = ImVec4(x0, y0, x1, y1);
    return c;
}

// Makes the shader once and the texture again at each new size. It changes the bound texture and
// framebuffer without putting them back, so the caller must hold a SavedState. On false nothing
// may be drawn into the cache.
bool UiLayerCache::prepare(int width, int height) {
    if (broken_) return false;
    if (!program_) {
        try {
            program_ = gl::program(kVertex, kFragment, "ui layer");
        } catch (const std::exception&) {
            broken_ = true;  // drawn straight, as without the cache
            return false;
        }
        boxLoc_ = glGetUniformLocation(program_, "uBox");
        glGenVertexArrays(1, &vao_);
    }
    if (fbo_ && width == width_ && height == height_) return true;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    // The new texture has no picture in it yet, so the old one must not count as kept.
    valid_ = false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Deletes the half-built objects, including the framebuffer bound just now; the caller's
        // SavedState binds the earlier one again.
        release();
        broken_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void UiLayerCache::composite(const ImVec4& box, int width, int height, float scaleX, float scaleY) {
    // The box in framebuffer pixels, grown to whole pixels, then in clip space (y up).
    const float x0 = std::floor(box.x * scaleX), x1 = std::ceil(box.z * scaleX);
    const float y0 = std::floor(box.y * scaleY), y1 = std::ceil(box.w * scaleY);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The viewport spans the whole framebuffer, because the fragment shader fetches the texel at
    // its own pixel position; any other viewport would move the box but not the picture in it.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Blending onto a clear texture has already multiplied the colours by their alpha, so the
    // source is added as it is. White at alpha 0.5 is stored as 0.5; multiplying again would
    // darken it to 0.25.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    // ImGui's y runs down and clip space's runs up, so the box's bottom edge y1 becomes the lower
    // value. In a 1280x720 framebuffer, a box from (320, 180) to (960, 360) becomes x -0.5 to 0.5
    // and y 0 to 0.5.
    glUniform4f(boxLoc_, x0 / w * 2 - 1, 1 - y1 / h * 2, x1 / w * 2 - 1, 1 - y0 / h * 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

UiLayerCache::Frame UiLayerCache::render(ImDrawData* data) {
    Frame f;
    // Only the background list (the game's widgets) is kept: ImGui's windows and the foreground
    // list, where what moves every frame goes, draw straight over it.
    const bool steadyFirst = data && data->CmdListsCount > 0 && data->DisplaySize.x > 0 &&
                             data->DisplaySize.y > 0 &&
                             data->CmdLists[0] == ImGui::GetBackgroundDrawList();
    // Without a background list in front there is nothing to keep. Forgetting the key as well
    // means that a list coming back must again repeat for a frame before it is cached.
    if (!steadyFirst) {
        valid_ = false;
        lastKey_.clear();
        ImGui_ImplOpenGL3_RenderDrawData(data);
        return f;
    }
    // Both copies are shallow: they point at the same lists, and only the counts and the starting
    // pointer differ. The totals are adjusted so each copy describes just its own lists.
    ImDrawData steady = *data;
    steady.CmdListsCount = 1;
    steady.TotalIdxCount = data->CmdLists[0]->IdxBuffer.Size;
    steady.TotalVtxCount = data->CmdLists[0]->VtxBuffer.Size;
    ImDrawData rest = *data;
    rest.CmdLists = data->CmdLists + 1;
    rest.CmdListsCount = data->CmdListsCount - 1;
    rest.TotalIdxCount -= steady.TotalIdxCount;
    rest.TotalVtxCount -= steady.TotalVtxCount;

    const int width = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int height = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    const bool cacheable = key(steady, key_);
    const bool same = cacheable && key_ == lastKey_;
    // This frame's key becomes the one to compare with next time, and the older buffer is reused
    // for the next key without copying.
    std::swap(key_, lastKey_);
    // An unfinished key must not match a later one. A finished key is never empty, so clearing
    // guarantees a mismatch on the next frame.
    if (!cacheable) lastKey_.clear();

    // A new picture may be worth keeping even if the last was not. While the picture stays the
    // same, a refusal stands, so cover does not walk the triangles again each frame.
    if (!same) worth_ = true;
    if (same && !valid_ && worth_ && width > 0 && height > 0) {
        // Steady for a frame: kept from now on, where laying the box over costs less than
        // drawing the lists (a HUD in the corners spans the window for a fraction of a layer).
        cached_ = cover(steady);
        const ImVec4& b = cached_.box;
        const double box = static_cast<double>(std::max(0.0f, b.z - b.x)) *
                           std::max(0.0f, b.w - b.y) /
                           (static_cast<double>(data->DisplaySize.x) * data->DisplaySize.y);
        // Two full-window layers give 2 > 1.5 * 1 and are kept. Corner widgets filling 0.2 of the
        // window but spanning all of it give 0.2 against 1.5 and are drawn straight.
        worth_ = cached_.layers > kWorthRatio * box;
    }
    if (same && !valid_ && worth_ && width > 0 && height > 0) {
        SavedState saved;
        if (prepare(width, height)) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
            glViewport(0, 0, width, height);
            // glClear obeys the scissor test, so a leftover scissor would leave old pixels outside
            // it.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(&steady);
            valid_ = true;
            f.drawn = Drawn::IntoCache;
            f.layers = cached_.layers;
        }
    } else if (same && valid_) {
        f.drawn = Drawn::FromCache;
    } else {
        // Reached when the picture changed or is not worth keeping; the texture no longer matches
        // what should be shown.
        valid_ = false;
    }
    // Also taken when prepare failed, so the whole frame still appears, in its normal order.
    if (f.drawn == Drawn::Straight) {
        ImGui_ImplOpenGL3_RenderDrawData(data);
        return f;
    }
    const ImVec4& b = cached_.box;
    if (b.z > b.x && b.w > b.y) {
        SavedState saved;
        const ImVec2 at = data->DisplayPos;
        // The box is in ImGui's coordinates, which start at DisplayPos, while the framebuffer
        // starts at zero, so that origin is taken off first.
        composite({b.x - at.x, b.y - at.y, b.z - at.x, b.w - at.y}, width, height,
                  data->FramebufferScale.x, data->FramebufferScale.y);
        // The overlay costs its box as a share of the window. On the frame that filled the texture
        // this comes on top of the layers drawn into it.
        f.layers += static_cast<double>(b.z - b.x) * (b.w - b.y) /
                    (static_cast<double>(data->DisplaySize.x) * data->DisplaySize.y);
    }
    if (rest.CmdListsCount > 0) {
        ImGui_ImplOpenGL3_RenderDrawData(&rest);
        f.layers += cover(rest).layers;
    }
    return f;
}

}  // namespace sw
