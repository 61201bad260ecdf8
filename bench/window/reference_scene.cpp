/*
 * Draws a synthetic scene of lit boxes on a ground slab with plain OpenGL, sized by the caller in
 * objects and triangles. Impl owns the shaders, the shadow map and a single box mesh that every
 * object shares under its own matrix. A draw call fits the mesh to the triangle budget, fills the
 * shadow map if asked, then draws the lit objects and last the sky. A GL context must be current
 * when the scene is made, drawn and destroyed.
 */
#include "reference_scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "front/gl_util.h"

namespace sw::bench {
namespace {

constexpr int kShadowSize = 2048;

// The model matrix can transform the normals directly only because the boxes are scaled and moved
// but not rotated: an axis-aligned normal keeps its direction, and the fragment shader restores
// its length.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = mat3(uModel) * aNormal;
    vLight = uLightVP * w;
    gl_Position = uViewProj * w;
}
)";

const char* const kFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vLight;
uniform vec3 uColor;
uniform vec3 uSunDir;
uniform float uShadowOn;
uniform sampler2DShadow uShadow;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sh = 1.0;
    if (uShadowOn > 0.5) {
        vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
        sh = texture(uShadow, vec3(p.xy, p.z - 0.001));
    }
    float ndl = max(dot(n, uSunDir), 0.0);
    fragColor = vec4(uColor * (0.35 + 0.65 * ndl * sh), 1.0);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle that covers the screen from the vertex number alone: 0, 1 and 2 give (-1,-1),
// (3,-1) and (-1,3). Depth is 1.0, the far plane, and vHeight runs from 0 at the bottom edge of
// the screen to 1 at the top.
const char* const kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* const kSkyFragment = R"(#version 330 core
in float vHeight;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vec3(0.7, 0.8, 1.0), vec3(0.2, 0.4, 0.9), vHeight), 1.0); }
)";

struct Vertex {
    glm::vec3 position, normal;
};

// A unit box whose faces are split into `cuts` x `cuts` quads: 12 * cuts^2 triangles.
std::vector<Vertex> box(int cuts) {
    std::vector<Vertex> out;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (glm::vec3 n : normals) {
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // With v = n x u, u x v points along n, so the triangles of all six faces wind the same
        // way seen from outside. The culling in draw() relies on this.
        glm::vec3 v = glm::cross(n, u);
        auto at = [&](int i, int j) {
            float a = static_cast<float>(i) / static_cast<float>(cuts) - 0.5f;
            float b = static_cast<float>(j) / static_cast<float>(cuts) - 0.5f;
            return Vertex{n * 0.5f + u * a + v * b, n};
        };
        for (int i = 0; i < cuts; ++i)
            for (int j = 0; j < cuts; ++j) {
                Vertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                out.insert(out.end(), {a, b, c, a, c, d});
            }
    }
    return out;
}

// Repeatable noise from 0 to 1, both included: the same index gives the same value, so the layout
// is the same in every frame and run. The unsigned multiplications are meant to wrap.
float hash01(int i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return static_cast<float>(x & 0xffff) / 65535.0f;
}

}  // namespace

struct ReferenceScene::Impl {
    gl::Program lit{kVertex, kFragment, "reference"};
    gl::Program depth{kDepthVertex, kDepthFragment, "reference depth"};
    gl::Program sky{kSkyVertex, kSkyFragment, "reference sky"};
    GLuint vao = 0, vbo = 0, emptyVao = 0, shadowFbo = 0, shadowTex = 0;
    GLsizei count = 0;
    // 0 means no mesh yet; draw() asks for at least 1, so its first call uploads one.
    int cuts = 0;

    Impl() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // The core profile needs a vertex array bound even for the sky, which reads no attributes.
        glGenVertexArrays(1, &emptyVao);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The shader's sampler2DShadow needs compare mode; a lookup then returns how far the point
        // is lit instead of a stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has no colour attachment, so colour drawing and reading must be off for
        // it to be complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Impl() {
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteVertexArrays(1, &emptyVao);
    }

    void shape(int wantCuts) {
        // The upload happens only when the subdivision changes, so frames with steady arguments
        // reuse the buffer.
        if (wantCuts == cuts) return;
        cuts = wantCuts;
        std::vector<Vertex> v = box(cuts);
        glBindVertexArray(vao);
        // Must be bound before the attribute pointers are set: the vertex array records the buffer
        // bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(sizeof(glm::vec3)));
        glBindVertexArray(0);
        count = static_cast<GLsizei>(v.size());
    }
};

ReferenceScene::ReferenceScene() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ReferenceScene::~ReferenceScene() = default;

void ReferenceScene::draw(int width, int height, int objects, int triangles, bool shadows) {
    Impl& m = *impl_;
    // The ground and at least one box, which also keeps the division below from dividing by zero.
    objects = std::max(objects, 2);
    int perObject = std::max(12, triangles / objects);
    // A box has 12 * cuts^2 triangles, so the budget is met only to the nearest whole cut: 100,000
    // triangles over 100 objects is 1000 each, sqrt(83.3) rounds to 9 cuts, and 972 are drawn. The
    // shadow pass submits them all a second time.
    m.shape(std::max(1, static_cast<int>(std::lround(std::sqrt(perObject / 12.0)))));

    // Object 0 is the ground; the rest stand on it in front of the camera, as a course would.
    std::vector<glm::mat4> models;
    // The slab is 1 m thick and centred at -0.5, which puts its top at height 0, where the boxes
    // stand.
    models.push_back(glm::scale(glm::translate(glm::mat4(1), {0, -0.5f, 150}), {300, 1, 400}));
    for (int i = 1; i < objects; ++i) {
        glm::vec3 size(2 + 6 * hash01(i * 3), 1 + 5 * hash01(i * 3 + 1), 2 + 6 * hash01(i * 3 + 2));
        glm::vec3 at(-60 + 120 * hash01(i * 7), size.y / 2, 5 + 250 * hash01(i * 7 + 1));
        models.push_back(glm::scale(glm::translate(glm::mat4(1), at), size));
    }
    const glm::vec3 eye(0, 4, -10), sunDir = glm::normalize(glm::vec3(0.42f, 0.78f, -0.46f));
    glm::mat4 view = glm::lookAtLH(eye, eye + glm::vec3(0, -0.15f, 1), glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f),
                                           static_cast<float>(width) / static_cast<float>(height),
                                           0.2f, 1500.0f);
    // The shadow map covers a 110 m square around a point 40 m up the course. The light's eye sits
    // on that point, so the near plane is negative to take in casters on the sun's side of it.
    glm::mat4 lightVP = glm::orthoLH_NO(-55.0f, 55.0f, -55.0f, 55.0f, -300.0f, 300.0f) *
                        glm::lookAtLH(glm::vec3(0, 0, 40), glm::vec3(0, 0, 40) - sunDir,
                                      glm::vec3(0, 1, 0));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m.vao);
    GLint target = 0;  // the window, or the scaled scene's target
    // Read before the shadow pass binds its own framebuffer, so that the caller's target can be
    // put back afterwards.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        m.depth.use();
        GLint mvp = m.depth.loc("uMVP");
        for (const glm::mat4& model : models) {
            gl::uniform(mvp, lightVP * model);
            glDrawArrays(GL_TRIANGLES, 0, m.count);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    // Set after the shadow pass, which leaves the viewport at the map's size.
    glViewport(0, 0, width, height);
    glClearColor(0.7f, 0.8f, 1.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Outward faces wind counter-clockwise; through a left-handed view that reads clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    m.lit.use();
    gl::uniform(m.lit.loc("uViewProj"), proj * view);
    gl::uniform(m.lit.loc("uLightVP"), lightVP);
    gl::uniform(m.lit.loc("uSunDir"), sunDir);
    gl::uniform(m.lit.loc("uShadowOn"), shadows ? 1.0f : 0.0f);
    gl::uniform(m.lit.loc("uShadow"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    GLint model = m.lit.loc("uModel"), color = m.lit.loc("uColor");
    for (std::size_t i = 0; i < models.size(); ++i) {
        gl::uniform(model, models[i]);
        gl::uniform(color, i == 0 ? glm::vec3(0.3f, 0.55f, 0.3f)
                                  : glm::vec3(0.5f + 0.5f * hash01(static_cast<int>(i)), 0.5f, 0.6f));
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    }
    // Culling has to be off again before the sky: its triangle winds counter-clockwise on screen
    // and would be dropped as a back face.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // The sky last, where nothing else is.
    glDepthFunc(GL_LEQUAL);
    // The sky's depth equals the cleared depth of 1.0, so GL_LESS would reject it; GL_LEQUAL lets
    // it through where no object was drawn.
    m.sky.use();
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
}

}  // namespace sw::bench
