#include "front/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>
#include <vector>

#include "content/paths.h"
#include "front/frustum.h"
#include "front/ghost_draw.h"
#include "front/gl_util.h"
#include "front/instance_batches.h"
#include "front/model_library.h"
#include "front/scene_effects.h"
#include "front/scenery_draw.h"
#include "front/shaders.h"
#include "front/shapes.h"
#include "front/sky_cache.h"
#include "front/vertex_layout.h"
#include "front/world_look.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sw {
namespace {

constexpr float kShadowHalf = 55;  // metres each side of the shadowed area's centre
constexpr float kNear = 0.2f, kFar = 1500;

struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
    int lastUsed = 0;
    float radius = 0;  // about the origin, for a model; 0: a unit shape
};

GpuMesh upload(const shapes::Triangles& t) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(shapes::Vertex)),
                 t.data(), GL_STATIC_DRAW);
    gl::shapeVertexLayout();
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(t.size());
    return m;
}

void release(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
}

struct Item {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1};
    glm::mat3 normalMat{1};
    glm::vec3 center{0};
    float radius = 0;
    glm::vec3 meters{1};
    glm::vec4 color{1};
    glm::vec2 offset{0};
    int pattern = 0;
    bool twoSided = false;
    bool castsShadow = true;
    MeshShape shape = MeshShape::Box;
    float depth = 0;  // view distance: opaque items go front to back, see-through back to front
    int batch = -1;  // the instanced batch of its kind, if any
};

float boundingRadius(const glm::mat4& m) {
    return 0.5f * std::sqrt(glm::dot(glm::vec3(m[0]), glm::vec3(m[0])) +
                            glm::dot(glm::vec3(m[1]), glm::vec3(m[1])) +
                            glm::dot(glm::vec3(m[2]), glm::vec3(m[2])));
}

float boundingRadius(const Item& it) {
    if (it.mesh->radius <= 0) return boundingRadius(it.model);
    const glm::mat4& m = it.model;
    float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                            glm::length(glm::vec3(m[2]))});
    return it.mesh->radius * scale;
}

std::uint64_t fnv(const glm::vec3* v, std::size_t n, glm::vec3 size) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(v, n * sizeof(glm::vec3));
    mix(&size, sizeof size);
    return h;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

float hash01(int i, int salt) {
    std::uint32_t x =
        static_cast<std::uint32_t>(i) * 747796405u + static_cast<std::uint32_t>(salt) * 2891336453u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

// Value noise on a lattice of `period` cells a side that wraps: one octave, in 0..1.
float latticeNoise(float x, float y, int period, int salt) {
    auto wrap = [period](int i) {
        i %= period;
        return i < 0 ? i + period : i;
    };
    auto corner = [&](int i, int j) { return hash01(i * period + j, salt); };
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    // Wrapped once a sample, not once a corner: a million texels' divisions were most of a bake.
    const int x0 = wrap(ix), y0 = wrap(iy);
    const int x1 = x0 + 1 == period ? 0 : x0 + 1, y1 = y0 + 1 == period ? 0 : y0 + 1;
    float a = corner(x0, y0), b = corner(x1, y0);
    float c = corner(x0, y1), d = corner(x1, y1);
    float bottom = a + (b - a) * ux, top = c + (d - c) * ux;
    return bottom + (top - bottom) * uy;
}

// A texture of `size` texels a side that repeats, one 8-bit channel for each value `value(u, v)`
// gives over 0..1 (an array of one or two), with mipmaps when asked.
template <class F>
GLuint bakeTexture(int size, bool mipmaps, F&& value) {
    using Texel = decltype(value(0.0f, 0.0f));
    constexpr std::size_t channels = std::tuple_size_v<Texel>;
    static_assert(channels == 1 || channels == 2);
    const auto side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> texels(side * side * channels);
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x) {
            const Texel v = value((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            for (std::size_t c = 0; c < channels; ++c)
                texels[(y * side + x) * channels + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(v[c], 0.0f, 1.0f) * 255));
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, channels == 1 ? GL_R8 : GL_RG8, size, size, 0,
                 channels == 1 ? GL_RED : GL_RG, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// The patterns' grain over 64 lattice cells a repeat, 16 texels a cell. Red: one octave of
// value noise. Green: three octaves, at 1, 3 and 7 times the scale (the last still over two
// texels a cell), weighted 0.5, 0.3 and 0.2, so a pattern's layered grain is one fetch where it
// was one per octave. The finer octaves are shifted off the first's lattice so that their cells'
// corners never line up with its.
GLuint makeNoiseTexture() {
    return bakeTexture(1024, true, [](float u, float v) {
        const float first = latticeNoise(u * 64, v * 64, 64, 11);
        const float layered = 0.5f * first +
                              0.3f * latticeNoise(u * 192 + 0.37f, v * 192 + 0.61f, 192, 11) +
                              0.2f * latticeNoise(u * 448 + 0.71f, v * 448 + 0.23f, 448, 11);
        return std::array<float, 2>{first, layered};
    });
}

// The cloud deck's density over 16 units a repeat: three octaves, as the sky used to work out
// for every pixel.
GLuint makeCloudTexture() {
    return bakeTexture(512, false, [](float u, float v) {
        return std::array<float, 1>{0.6f * latticeNoise(u * 16, v * 16, 16, 21) +
                                    0.28f * latticeNoise(u * 32 + 7, v * 32 + 7, 32, 22) +
                                    0.12f * latticeNoise(u * 80 + 3, v * 80 + 3, 80, 23)};
    });
}

}  // namespace

const Camera* activeCamera(const Engine& engine) {
    const Camera* best = nullptr;
    for (const Camera* c : Camera::live(engine)) {
        if (c->gameObject().destroying()) continue;
        if (!best || c->depth > best->depth ||
            (c->depth == best->depth && c->serial() > best->serial()))
            best = c;
    }
    return best;
}

// The scene program of one pattern and shadow filter (0 none, 1 one tap, 2 four taps): each
// pattern's own code only, so a software rasteriser never runs the others' branches.
struct ScenePass {
    gl::Program program;
    int frame = -1;  // the frame whose frame-wide uniforms it holds
    struct {
        GLint model, normalMat, viewProj, lightVP, meters, color, offset, sunDir, sunColor,
            ambientBase, ambientUp, camPos, fog, shadow, shadowTexel, twoSided, noise, instanced,
            fogColor;
    } u{};
    ScenePass(int pattern, int filter)
        : ScenePass(shaders::sceneFragment(pattern, filter).c_str(), "scene") {}
    ScenePass(const char* fragment, const char* name)
        : program(shaders::kSceneVertex, fragment, name) {
        const gl::Program& p = program;
        auto L = [&p](const char* n) { return p.loc(n); };
        u = {L("uModel"),     L("uNormalMat"), L("uViewProj"),  L("uLightVP"),  L("uMeters"),
             L("uColor"),     L("uOffset"),    L("uSunDir"),    L("uSunColor"), L("uAmbientBase"),
             L("uAmbientUp"), L("uCamPos"),    L("uFog"),       L("uShadow"),   L("uShadowTexel"),
             L("uTwoSided"),  L("uNoise"),     L("uInstanced"), L("uFogColor")};
    }
};

struct Renderer::Impl {
    gl::Program depth, sky, backdrop;
    ScenePass prepass{shaders::kDepthFragment, "scene depth"};  // the camera's depth, no colour
    std::unordered_map<int, ScenePass> passes;  // by pattern * 3 + filter
    GLint depthMVP = -1;
    struct {
        GLint invViewProj, skyZenith, skyHorizon, ground, sunDir, time, sunDisc, cloudCover,
            cloudColor;
    } s{};
    struct {
        GLint skyZenith, skyHorizon, time;
    } b{};
    GpuMesh box, ramp, sphere, cylinder, wheel, star;
    std::unordered_map<int, GpuMesh> capsules;          // by radius share in hundredths
    std::unordered_map<std::uint64_t, GpuMesh> meshes;  // by content hash
    struct MeshKey {
        const glm::vec3* data = nullptr;
        std::size_t count = 0;
        std::uint64_t probe = 0, key = 0;
        int lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, MeshKey> meshKeys;  // by renderer serial
    std::unordered_map<std::string, GpuMesh> models;    // by "FILE#NODE"
    ModelLibrary library{paths::dataRoot()};
    SceneryDraw scenery{library};
    struct PatternName {
        std::string name;
        int pattern = 0;
        bool ghost = false;  // the ghost car's see-through shell (ghost_draw.h)
    };
    std::unordered_map<const Material*, PatternName> patterns;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0, noiseTex = 0, cloudTex = 0;
    int shadowSize = 0;
    int frame = 0;
    std::vector<Item> opaque, blended, ghosts;
    std::vector<const Item*> casters, visible, visibleBlended, visibleGhosts;
    std::vector<int> casterBatch;     // each caster's batch among the sun's copies, or -1
    InstanceBatches shadowInstances;  // copies of a model in the sun's view, one draw a model
    gl::Program depthInstanced;
    GLint depthInstancedVP = -1;
    SceneEffects effects;
    GhostDraw ghost;
    std::vector<GhostPart> ghostParts;  // the ghost's parts in view, nearest first
    SkyCache skyCache;
    InstanceBatches instances;
    std::vector<char> batchDrawn;
    GLuint instanceVbo = 0, shadowInstanceVbo = 0;
    std::size_t instanceBytes = 0, shadowInstanceBytes = 0;

    Impl()
        : depth(shaders::kDepthVertex, shaders::kDepthFragment, "depth"),
          sky(shaders::kSkyVertex, shaders::kSkyFragment, "sky"),
          backdrop(shaders::kSkyVertex, shaders::kBackdropFragment, "backdrop") {
        depthMVP = depth.loc("uMVP");
        depthInstanced =
            gl::Program(shaders::kDepthInstancedVertex, shaders::kDepthFragment, "depth copies");
        depthInstancedVP = depthInstanced.loc("uLightVP");
        GLuint q = sky.id();
        auto S = [q](const char* n) { return glGetUniformLocation(q, n); };
        s = {S("uInvViewProj"), S("uSkyZenith"), S("uSkyHorizon"), S("uGround"),    S("uSunDir"),
             S("uTime"),        S("uSunDisc"),   S("uCloudCover"), S("uCloudColor")};
        b = {backdrop.loc("uSkyZenith"), backdrop.loc("uSkyHorizon"), backdrop.loc("uTime")};

        box = upload(shapes::box());
        ramp = upload(shapes::ramp());
        sphere = upload(shapes::sphere());
        cylinder = upload(shapes::cylinder());
        wheel = upload(shapes::wheel());
        star = upload(shapes::star());
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &shadowInstanceVbo);

        noiseTex = makeNoiseTexture();
        cloudTex = makeCloudTexture();
        sky.use();
        gl::uniform(sky.loc("uClouds"), 2);
        glUseProgram(0);
    }

    // The shadow map at `size` texels a side, made again when the size changes.
    void shadowMap(int size) {
        if (size == shadowSize) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    ~Impl() {
        for (GpuMesh* m : {&box, &ramp, &sphere, &cylinder, &wheel, &star}) release(*m);
        for (auto& [k, m] : capsules) release(m);
        for (auto& [k, m] : meshes) release(m);
        for (auto& [k, m] : models) release(m);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (shadowInstanceVbo) glDeleteBuffers(1, &shadowInstanceVbo);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (noiseTex) glDeleteTextures(1, &noiseTex);
        if (cloudTex) glDeleteTextures(1, &cloudTex);
    }

    const GpuMesh* meshFor(const MeshRenderer& r) {
        switch (r.shape) {
            case MeshShape::Box:
                return &box;
            case MeshShape::Ramp:
                return &ramp;
            case MeshShape::Sphere:
                return &sphere;
            case MeshShape::Cylinder:
                return &cylinder;
            case MeshShape::Wheel:
                return &wheel;
            case MeshShape::Star:
                return &star;
            case MeshShape::Particles:
                return nullptr;  // the effects pass bursts them once
            case MeshShape::Capsule: {
                float height = std::max(r.size.y, 1e-4f);
                float share = std::clamp(0.5f * std::min(r.size.x, r.size.z) / height, 0.02f, 0.5f);
                int key = static_cast<int>(std::lround(share * 100));
                auto it = capsules.find(key);
                if (it == capsules.end())
                    it = capsules
                             .emplace(key, upload(shapes::capsule(static_cast<float>(key) / 100)))
                             .first;
                it->second.lastUsed = frame;
                return &it->second;
            }
            case MeshShape::Model: {
                auto it = models.find(r.model);
                if (it == models.end()) {
                    const ModelNode* node = library.node(r.model);
                    GpuMesh gm;
                    if (node && !node->triangles.empty()) {
                        gm = upload(node->triangles);
                        for (const shapes::Vertex& v : node->triangles)
                            gm.radius = std::max(gm.radius, glm::length(v.position));
                    }
                    it = models.emplace(r.model, gm).first;  // an empty one is not asked again
                }
                return it->second.count > 0 ? &it->second : nullptr;
            }
            case MeshShape::Mesh: {
                if (r.vertices.size() < 3) return nullptr;
                std::uint64_t key = meshKey(r);
                auto it = meshes.find(key);
                if (it == meshes.end()) {
                    // A road is far larger than a unit shape: cull it by its own extent.
                    GpuMesh gm = upload(shapes::flat(r.vertices, r.size));
                    for (glm::vec3 v : r.vertices)
                        gm.radius = std::max(gm.radius, glm::length(v * r.size));
                    it = meshes.emplace(key, gm).first;
                }
                it->second.lastUsed = frame;
                return &it->second;
            }
        }
        return nullptr;
    }

    // The content key of a renderer's own triangles. Hashing a long road every frame cost more
    // than drawing it, so the key is kept per renderer and worked out again only when its vertex
    // storage, count, size or a sample of its vertices changes (level meshes are set once).
    std::uint64_t meshKey(const MeshRenderer& r) {
        const std::uint64_t probe = sampleOf(r.vertices, r.size);
        auto [at, added] = meshKeys.try_emplace(r.serial());
        MeshKey& k = at->second;
        k.lastUsed = frame;
        if (added || k.data != r.vertices.data() || k.count != r.vertices.size() ||
            k.probe != probe) {
            k.data = r.vertices.data();
            k.count = r.vertices.size();
            k.probe = probe;
            k.key = fnv(r.vertices.data(), r.vertices.size(), r.size);
        }
        return k.key;
    }

    // Sixteen vertices spread over the mesh, its count and its size, hashed.
    static std::uint64_t sampleOf(const std::vector<glm::vec3>& v, glm::vec3 size) {
        std::array<glm::vec3, 17> picks{};
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < 16; ++i) picks[i] = v[i * (n - 1) / 15];
        picks[16] = glm::vec3(static_cast<float>(n % 16777216), 0, 0);
        return fnv(picks.data(), picks.size(), size);
    }

    void forget(std::unordered_map<std::uint64_t, GpuMesh>& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame - it->second.lastUsed > 120) {
                release(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    void collect(const Engine& engine, glm::vec3 camPos, RenderStats& st) {
        opaque.clear();
        blended.clear();
        ghosts.clear();
        const std::vector<MeshRenderer*>& live = MeshRenderer::live(engine);
        for (std::size_t i = 0; i < live.size(); ++i) {
            // A large level's renderers and objects lie all over the heap: ask for the ones a
            // few steps ahead while this one is worked on.
            if (i + 16 < live.size()) __builtin_prefetch(live[i + 16]);
            if (i + 8 < live.size()) __builtin_prefetch(&live[i + 8]->gameObject());
            const MeshRenderer* r = live[i];
            const GameObject& o = r->gameObject();
            if (o.destroying()) continue;
            const GpuMesh* mesh = meshFor(*r);
            if (!mesh) continue;
            ++st.objects;
            Item it;
            it.mesh = mesh;
            const Material* mat = r->material.get();
            it.color = mat ? mat->color : glm::vec4(0.8f, 0.8f, 0.8f, 1);
            const PatternName* look = mat ? &patternOf(*mat) : nullptr;
            it.pattern = look ? look->pattern : 0;
            it.shape = r->shape;
            it.offset = mat ? mat->mainTextureOffset : glm::vec2(0);
            it.twoSided = r->shape == MeshShape::Mesh;
            glm::mat4 world = o.transform.localToWorld();
            glm::vec3 size = r->shape == MeshShape::Mesh ? glm::vec3(1) : r->size;
            it.model = glm::scale(world, size);
            finish(it, camPos);
            it.meters = {glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                         glm::length(glm::vec3(it.model[2]))};
            // See-through things (the ghost car) let the sun through: no solid shadow of them.
            it.castsShadow = it.pattern != 13 && it.color.a >= 0.99f;
            (look && look->ghost ? ghosts : it.color.a < 0.99f ? blended : opaque).push_back(it);
        }
    }

    static void finish(Item& it, glm::vec3 camPos) {
        it.center = glm::vec3(it.model[3]);
        it.radius = boundingRadius(it);
        it.depth = glm::length(it.center - camPos);
    }

    // The look of a material, looked up again only when its texture name changes.
    const PatternName& patternOf(const Material& mat) {
        auto [at, added] = patterns.try_emplace(&mat);
        if (added || at->second.name != mat.texture) {
            at->second.name = mat.texture;
            at->second.pattern = shaders::patternFor(mat.texture.c_str());
            at->second.ghost = mat.texture == GhostDraw::kLook;
        }
        return at->second;
    }

    // The scene program for a pattern and shadow filter, compiled the first time it is needed.
    ScenePass& passFor(int pattern, int filter) {
        int key = pattern * 3 + filter;
        auto it = passes.find(key);
        if (it == passes.end()) it = passes.emplace(key, ScenePass(pattern, filter)).first;
        return it->second;
    }

    // This frame's copies' transforms, in a buffer that only grows.
    static void uploadInstances(const InstanceBatches& from, GLuint vbo, std::size_t& capacity) {
        const std::vector<glm::mat4>& all = from.matrices();
        if (all.empty()) return;
        const std::size_t bytes = all.size() * sizeof(glm::mat4);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), all.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Points the bound mesh's attributes 4..7 at the copies' matrices from `first` on.
    static void bindCopies(GLuint vbo, std::size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(
                4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                reinterpret_cast<void*>(first * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
            glVertexAttribDivisor(4 + c, 1);
        }
    }
    static void unbindCopies() {
        for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(4 + c);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Every copy of `it`'s kind in one draw; its own uniforms stand for all (the pattern's
    // metres are the first copy's).
    void drawBatch(const ScenePass& p, const Item& it) {
        const int n = instances.count(it.batch);
        const std::size_t first = static_cast<std::size_t>(instances.first(it.batch));
        gl::uniform(p.u.meters, it.meters);
        gl::uniform(p.u.color, it.color);
        gl::uniform(p.u.offset, it.offset);
        gl::uniform(p.u.twoSided, 0);
        gl::uniform(p.u.instanced, 1);
        glBindVertexArray(it.mesh->vao);
        bindCopies(instanceVbo, first);
        glDrawArraysInstanced(GL_TRIANGLES, 0, it.mesh->count, n);
        unbindCopies();
        gl::uniform(p.u.instanced, 0);
    }

    void drawItem(const ScenePass& p, const Item& it) {
        gl::uniform(p.u.model, it.model);
        gl::uniform(p.u.normalMat, it.normalMat);
        gl::uniform(p.u.meters, it.meters);
        gl::uniform(p.u.color, it.color);
        gl::uniform(p.u.offset, it.offset);
        gl::uniform(p.u.twoSided, it.twoSided ? 1 : 0);
        if (it.twoSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
        if (it.twoSided) glEnable(GL_CULL_FACE);
    }
};

void Renderer::preloadModels(const std::vector<std::string>& files) {
    impl_->library.preload(files);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

RenderStats Renderer::draw(const Engine& engine, int width, int height, double seconds) {
    Impl& m = *impl_;
    ++m.frame;
    RenderStats st;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const auto prepareStart = std::chrono::steady_clock::now();
    // The scene may go to an offscreen target (a scaled resolution): it comes back after the
    // shadow pass.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    MaterialRef skyRef = render::skybox();
    const WorldLook look = worldLook(engine, skyRef.get());
    const glm::vec3 zenith = look.zenith, horizon = look.horizon, ground = look.ground;
    const glm::vec3 sunDir = look.sunDir, sunColor = look.sunColor;

    const Camera* cam = activeCamera(engine);
    st.haveCamera = cam != nullptr;
    if (!cam) {
        st.prepareMs = msSince(prepareStart);
        // Menus without a camera get a backdrop in the studio's colours.
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        m.backdrop.use();
        gl::uniform(m.b.time, static_cast<float>(std::fmod(seconds, 10000.0)));
        gl::uniform(m.b.skyZenith, skyRef ? zenith : glm::vec3(0.10f, 0.16f, 0.34f));
        gl::uniform(m.b.skyHorizon, skyRef ? horizon : glm::vec3(0.05f, 0.42f, 0.55f));
        glBindVertexArray(m.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        st.drawCalls = 1;
        return st;
    }

    const Transform& ct = cam->transform();
    glm::vec3 eye = ct.position();
    glm::quat rot = ct.rotation();
    glm::vec3 fwd = rot * glm::vec3(0, 0, 1), up = rot * glm::vec3(0, 1, 0);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float fov = std::clamp(cam->fieldOfView, 5.0f, 150.0f);
    glm::mat4 view = glm::lookAtLH(eye, eye + fwd, up);
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, kNear, kFar);
    glm::mat4 viewProj = proj * view;
    Frustum frustum(viewProj);

    m.collect(engine, eye, st);
    m.effects.update(engine, seconds, shadowMapSize(shadows_, height) > 0);
    if (m.frame % 60 == 0) {
        m.forget(m.meshes);
        for (auto it = m.meshKeys.begin(); it != m.meshKeys.end();)
            it = m.frame - it->second.lastUsed > 120 ? m.meshKeys.erase(it) : std::next(it);
        for (auto it = m.capsules.begin(); it != m.capsules.end();) {
            if (m.frame - it->second.lastUsed > 600) {
                release(it->second);
                it = m.capsules.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Shadow map over the area in front of the camera, snapped to whole texels so it does not
    // shimmer as the camera moves.
    const int mapSize = shadowMapSize(shadows_, height);
    glm::mat4 lightVP(1);
    if (mapSize > 0) {
        glm::vec3 focus = eye + fwd * (kShadowHalf * 0.6f);
        glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), -sunDir, glm::vec3(0, 1, 0));
        glm::vec3 fl = glm::vec3(lightView * glm::vec4(focus, 1));
        float texel = 2 * kShadowHalf / static_cast<float>(mapSize);
        fl.x = std::floor(fl.x / texel) * texel;
        fl.y = std::floor(fl.y / texel) * texel;
        glm::mat4 lightProj =
            glm::orthoLH_NO(fl.x - kShadowHalf, fl.x + kShadowHalf, fl.y - kShadowHalf,
                            fl.y + kShadowHalf, fl.z - 300.0f, fl.z + 300.0f);
        lightVP = lightProj * lightView;
    }
    Frustum lightFrustum(lightVP);

    // What each pass draws, decided before any GL call. Culled first, so that only what is
    // drawn gets a normal matrix and a place in the order; the order is of pointers, an item
    // being too large to move about.
    std::vector<const Item*>& casters = m.casters;
    casters.clear();
    auto cull = [&](std::vector<Item>& items, std::vector<const Item*>& seen) {
        seen.clear();
        for (Item& it : items) {
            if (!frustum.sees(it.center, it.radius)) {
                ++st.culled;
                continue;
            }
            it.normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
            seen.push_back(&it);
        }
    };
    cull(m.opaque, m.visible);
    cull(m.blended, m.visibleBlended);
    cull(m.ghosts, m.visibleGhosts);
    m.casterBatch.clear();
    m.shadowInstances.clear();
    if (mapSize > 0)
        for (const Item& it : m.opaque)
            if (it.castsShadow && lightFrustum.sees(it.center, it.radius)) {
                casters.push_back(&it);
                // A model's copies cast in one draw: only the shape matters to the map.
                m.casterBatch.push_back(
                    it.mesh->radius > 0 ? m.shadowInstances.add({it.mesh}, it.model) : -1);
            }
    m.shadowInstances.finish();
    // The camera's pass front to back (the nearest hide the most), and see-through items too:
    // they are laid over it as one shell (see below). Ties go by place in the collected list,
    // as a stable sort would order them, without the scratch buffer std::stable_sort takes from
    // the heap every frame.
    auto nearestFirst = [](const Item* a, const Item* b) {
        float ka = a->depth - a->radius, kb = b->depth - b->radius;
        return ka < kb || (ka == kb && a < b);
    };
    std::sort(m.visible.begin(), m.visible.end(), nearestFirst);
    std::sort(m.visibleBlended.begin(), m.visibleBlended.end(), nearestFirst);
    std::sort(m.visibleGhosts.begin(), m.visibleGhosts.end(), nearestFirst);
    // Copies of a model seen more than once this frame (a course's pieces) go in one draw.
    m.instances.clear();
    for (const Item* seen : m.visible) {
        Item& it = m.opaque[static_cast<std::size_t>(seen - m.opaque.data())];
        if (it.mesh->radius > 0 && !it.twoSided)
            it.batch = m.instances.add({it.mesh, it.color, it.offset, it.pattern}, it.model);
    }
    m.instances.finish();
    glm::mat4 invViewProj = glm::inverse(viewProj);
    m.scenery.prepare(engine, viewProj, mapSize > 0 ? &lightVP : nullptr);
    st.prepareMs = msSince(prepareStart);

    if (mapSize > 0) {
        m.shadowMap(mapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, mapSize, mapSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        m.uploadInstances(m.shadowInstances, m.shadowInstanceVbo, m.shadowInstanceBytes);
        m.depth.use();
        for (std::size_t i = 0; i < casters.size(); ++i) {
            const int b = m.casterBatch[i];
            if (b >= 0 && m.shadowInstances.count(b) > 1) continue;
            gl::uniform(m.depthMVP, lightVP * casters[i]->model);
            glBindVertexArray(casters[i]->mesh->vao);
            glDrawArrays(GL_TRIANGLES, 0, casters[i]->mesh->count);
            ++st.drawCalls;
        }
        m.depthInstanced.use();
        gl::uniform(m.depthInstancedVP, lightVP);
        for (std::size_t b = 0; b < m.shadowInstances.batches(); ++b) {
            const int n = m.shadowInstances.count(static_cast<int>(b));
            if (n < 2) continue;
            const auto* mesh = static_cast<const GpuMesh*>(m.shadowInstances.key(b).mesh);
            glBindVertexArray(mesh->vao);
            m.bindCopies(m.shadowInstanceVbo,
                         static_cast<std::size_t>(m.shadowInstances.first(static_cast<int>(b))));
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh->count, n);
            m.unbindCopies();
            ++st.drawCalls;
        }
        st.drawCalls += m.scenery.drawShadows(lightVP);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }

    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.cloudTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.noiseTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mapSize > 0 ? m.shadowTex : 0);

    const int filter = mapSize == 0 ? 0 : shadows_ == ShadowQuality::High ? 2 : 1;
    ScenePass* current = nullptr;
    bool depthOnly = false;
    auto use = [&](const Item& it) -> const ScenePass& {
        ScenePass& p = depthOnly ? m.prepass : m.passFor(it.pattern, filter);
        if (&p == current) return p;
        current = &p;
        p.program.use();
        if (p.frame != m.frame) {
            // Each program's frame-wide uniforms, once a frame.
            p.frame = m.frame;
            gl::uniform(p.u.viewProj, viewProj);
            gl::uniform(p.u.lightVP, lightVP);
            gl::uniform(p.u.sunDir, sunDir);
            gl::uniform(p.u.sunColor, sunColor);
            gl::uniform(p.u.ambientBase, look.ambientBase);
            gl::uniform(p.u.ambientUp, look.ambientUp);
            gl::uniform(p.u.camPos, eye);
            gl::uniform(p.u.fog, look.fogRamp);
            gl::uniform(p.u.fogColor, look.fogColor);
            gl::uniform(p.u.shadowTexel, 1.0f / static_cast<float>(std::max(mapSize, 1)));
            gl::uniform(p.u.shadow, 0);
            gl::uniform(p.u.noise, 1);
        }
        return p;
    };
    m.uploadInstances(m.instances, m.instanceVbo, m.instanceBytes);
    auto drawAll = [&](const std::vector<const Item*>& items) {
        m.batchDrawn.assign(m.instances.batches(), 0);
        for (const Item* it : items) {
            if (it->batch >= 0 && m.instances.count(it->batch) > 1) {
                char& drawn = m.batchDrawn[static_cast<std::size_t>(it->batch)];
                if (drawn) continue;
                drawn = 1;
                m.drawBatch(use(*it), *it);
                ++st.drawCalls;
                if (!depthOnly) st.triangles += it->mesh->count / 3 * m.instances.count(it->batch);
                continue;
            }
            m.drawItem(use(*it), *it);
            ++st.drawCalls;
            if (!depthOnly) st.triangles += it->mesh->count / 3;
        }
    };

    // Our triangles wind counter-clockwise about their outward normal; through a left-handed
    // view that reads clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const SceneryFrame props{viewProj, lightVP, eye, filter,
                             1.0f / static_cast<float>(std::max(mapSize, 1))};
    // Depth first, without colour: the shading pass then lights each pixel once, where a
    // level's floor drawn early would otherwise be lit again under everything standing on it.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depthOnly = true;
    drawAll(m.visible);
    st.drawCalls += m.scenery.drawDepth(viewProj);
    depthOnly = false;
    current = nullptr;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    drawAll(m.visible);
    st.drawCalls += m.scenery.drawScene(props, look, st.triangles);
    glDisable(GL_CULL_FACE);

    // The sky last of the opaque things, only where nothing else is: its far-plane triangle
    // fails the depth test everywhere the scene drew.
    auto drawSky = [&] {
        m.sky.use();
        gl::uniform(m.s.invViewProj, invViewProj);
        gl::uniform(m.s.skyZenith, zenith);
        gl::uniform(m.s.skyHorizon, horizon);
        gl::uniform(m.s.ground, ground);
        gl::uniform(m.s.sunDir, sunDir);
        gl::uniform(m.s.sunDisc, look.sunDisc);
        gl::uniform(m.s.cloudCover, look.cloudCover);
        gl::uniform(m.s.cloudColor, look.cloudColor);
        gl::uniform(m.s.time, static_cast<float>(std::fmod(seconds, 10000.0)));
        glBindVertexArray(m.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++st.drawCalls;
    };
    glDepthMask(GL_FALSE);
    const SkyKey skyKey{invViewProj,  zenith,          horizon,         ground, sunDir,
                        look.sunDisc, look.cloudColor, look.cloudCover, width,  height};
    const SkyReuse::Use skyUse = m.skyCache.frame(skyKey, seconds);
    if (skyUse == SkyReuse::Use::Fill) {
        m.skyCache.beginFill();
        drawSky();
        m.skyCache.endFill(static_cast<GLuint>(target));
    }
    if (skyUse == SkyReuse::Use::Straight) {
        drawSky();
    } else {
        m.skyCache.draw(m.emptyVao);
        ++st.drawCalls;
    }

    // The ghost car over everything opaque, then the level's see-through things, each as one
    // translucent shell: nearest part first, writing depth, so each pixel blends only the
    // surface in front and never the parts behind it. A glass wall before the ghost still
    // shows it.
    m.ghostParts.clear();
    for (const Item* it : m.visibleGhosts)
        m.ghostParts.push_back({it->shape, it->mesh->vao, it->mesh->count, it->model,
                                it->normalMat, it->color, it->twoSided});
    st.drawCalls += m.ghost.draw(m.ghostParts, viewProj, eye, look, st.triangles);
    if (!m.visibleBlended.empty()) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        current = nullptr;
        drawAll(m.visibleBlended);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }
    st.drawCalls += m.effects.draw(viewProj, rot * glm::vec3(1, 0, 0), up);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    return st;
}

}  // namespace sw
