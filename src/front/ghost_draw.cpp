#include "front/ghost_draw.h"

#include <algorithm>
#include <unordered_map>

#include "front/gl_util.h"
#include "front/shaders.h"
#include "front/world_look.h"

namespace sw {
namespace {

// The scene's lit program of one pattern and shadow filter, as the opaque parts use it.
struct LitPass {
    gl::Program program;
    int call = -1;  // the draw() call whose frame-wide uniforms it holds
    struct {
        GLint model, normalMat, viewProj, lightVP, meters, color, offset, sunDir, sunColor,
            skyZenith, skyHorizon, ground, camPos, fog, shadow, shadowTexel, twoSided, noise,
            fogColor, ambient;
    } u{};
    LitPass(int pattern, int filter)
        : program(shaders::kSceneVertex, shaders::sceneFragment(pattern, filter).c_str(),
                  "see-through") {
        const gl::Program& p = program;
        auto L = [&p](const char* n) { return p.loc(n); };
        u = {L("uModel"),       L("uNormalMat"),  L("uViewProj"),   L("uLightVP"),
             L("uMeters"),      L("uColor"),      L("uOffset"),     L("uSunDir"),
             L("uSunColor"),    L("uSkyZenith"),  L("uSkyHorizon"), L("uGround"),
             L("uCamPos"),      L("uFog"),        L("uShadow"),     L("uShadowTexel"),
             L("uTwoSided"),    L("uNoise"),      L("uFogColor"),   L("uAmbient")};
    }
};

}  // namespace

struct GhostDraw::Impl {
    std::unordered_map<int, LitPass> passes;  // by pattern * 3 + filter
    int call = 0;                             // draw() calls so far

    LitPass& passFor(int pattern, int filter) {
        const int key = pattern * 3 + filter;
        auto it = passes.find(key);
        if (it == passes.end()) it = passes.emplace(key, LitPass(pattern, filter)).first;
        return it->second;
    }
};

GhostDraw::GhostDraw() : impl_(std::make_unique<Impl>()) {}
GhostDraw::~GhostDraw() = default;

int GhostDraw::draw(const std::vector<GhostPart>& parts, const GhostFrame& frame,
                    const WorldLook& look, int& triangles) {
    if (parts.empty()) return 0;
    Impl& m = *impl_;
    ++m.call;
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    const LitPass* current = nullptr;
    int draws = 0;
    for (const GhostPart& part : parts) {
        LitPass& p = m.passFor(part.pattern, frame.shadowFilter);
        if (&p != current) {
            current = &p;
            p.program.use();
            if (p.call != m.call) {
                p.call = m.call;
                gl::uniform(p.u.viewProj, frame.viewProj);
                gl::uniform(p.u.lightVP, frame.lightVP);
                gl::uniform(p.u.sunDir, look.sunDir);
                gl::uniform(p.u.sunColor, look.sunColor);
                gl::uniform(p.u.skyZenith, look.zenith);
                gl::uniform(p.u.skyHorizon, look.horizon);
                gl::uniform(p.u.ground, look.ground);
                gl::uniform(p.u.camPos, frame.eye);
                gl::uniform(p.u.fog, look.fog);
                gl::uniform(p.u.fogColor, look.fogColor);
                gl::uniform(p.u.ambient, look.ambient);
                gl::uniform(p.u.shadowTexel, frame.shadowTexel);
                gl::uniform(p.u.shadow, 0);
                gl::uniform(p.u.noise, 1);
            }
        }
        gl::uniform(p.u.model, part.model);
        gl::uniform(p.u.normalMat, part.normalMat);
        gl::uniform(p.u.meters, part.meters);
        gl::uniform(p.u.color, part.color);
        gl::uniform(p.u.offset, part.offset);
        gl::uniform(p.u.twoSided, part.twoSided ? 1 : 0);
        if (part.twoSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(part.vao);
        glDrawArrays(GL_TRIANGLES, 0, part.count);
        if (part.twoSided) glEnable(GL_CULL_FACE);
        ++draws;
        triangles += part.count / 3;
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    return draws;
}

}  // namespace sw
