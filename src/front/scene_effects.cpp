/*
 * Turns the state of the running scene into short-lived visual effects and draws them as two
 * batches of triangles, one blended and one glowing. Each update() looks for particle renderers
 * that have newly appeared, takes a CarView snapshot of the player's car, adds the ground, landing
 * and scrape to it, and steps CarEffects with the result. draw() then has CarEffects emit its
 * triangles for the camera's axes and sends them through one shared vertex buffer. A GL context
 * must be current from construction to destruction.
 */
#include "front/scene_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "front/car_effects.h"
#include "front/car_sounds.h"
#include "front/gl_util.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace sw {

namespace {

// Sizes both the meshes and the GL buffer, which are uploaded whole: a batch of more than these
// 12288 vertices would not fit in the buffer.
constexpr std::size_t kVertices = 6 * 2048;  // per batch
constexpr std::size_t kEmitters = 64;        // pickup and finish effects live at once

// Positions arrive in world space, so there is no model matrix. The three locations must match the
// attribute pointers set in Impl().
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aSprite;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vSprite;
void main() {
    vColor = aColor;
    vSprite = aSprite;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A sprite is a soft disc; a solid shape has its sprite coordinates at 0.
const char* const kFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vSprite;
out vec4 fragColor;
void main() {
    float r = length(vSprite);
    float a = vColor.a * (1.0 - smoothstep(0.3, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// The texture must equal the word, but the name need only contain it, in lower case: a material
// named "old_dirt_2" is dusty whatever its texture.
bool dustyMaterial(const Material& m) {
    auto has = [&](const char* word) {
        return m.texture == word || m.name.find(word) != std::string::npos;
    };
    return has("dirt") || has("sand");
}

}  // namespace

// Takes what the car itself can tell; ground, dust, landing and scrape are left for
// SceneEffects::Impl to fill in.
CarView viewOf(const CarController& car) {
    CarView v;
    const Transform& t = car.transform();
    v.position = t.position();
    v.rotation = t.rotation();
    v.speedKmh = std::abs(car.forwardSpeed());
    v.brake = std::clamp(std::max(car.brakeInput, car.handbrakeInput), 0.0f, 1.0f);
    v.boosting = !car.boostArmed();
    const glm::vec3 up = v.rotation * glm::vec3(0, 1, 0);
    // Without a rigid body, velocity and sideways keep their defaults.
    if (const RigidBody* rb = car.rigid()) {
        v.velocity = rb->velocity;
        v.sideways = glm::dot(rb->velocity, v.rotation * glm::vec3(1, 0, 0));
    }
    // The height scale is applied to every length below, so the sizes hold for an evenly scaled
    // car.
    const float scale = std::abs(t.lossyScale().y);
    float minZ = 1e9f, maxZ = -1e9f, maxX = 0, wheelY = 0;
    for (std::size_t i = 0; i < car.wheels.size(); ++i) {
        const CarController::Wheel& w = car.wheels[i];
        glm::vec3 centre = t.localToWorld() * glm::vec4(w.position, 1);
        // A wheel's model, when there is one, gives its real place, which replaces the mounting
        // point; the contact is then one radius below it along the car's own up.
        if (const GameObject* m = w.model.get()) centre = m->transform.position();
        v.wheels[i].contact = centre - up * (car.wheelRadius * scale);
        v.wheels[i].grounded = w.grounded;
        v.wheels[i].rear = !w.front;
        minZ = std::min(minZ, w.position.z);
        maxZ = std::max(maxZ, w.position.z);
        maxX = std::max(maxX, std::abs(w.position.x));
        wheelY += w.position.y / static_cast<float>(car.wheels.size());
    }
    const glm::mat4 world = t.localToWorld();
    // In the car's own space, 1.6 radii behind the rearmost wheel: with that wheel at z -1.3 and a
    // radius of 0.35, z is -1.86.
    v.exhaust = world * glm::vec4(0.25f, wheelY, minZ - 1.6f * car.wheelRadius, 1);
    v.halfWidth = (maxX + 0.15f) * scale;
    // Half the wheelbase plus the same overhang: wheels at z -1.3 and 1.3 with radius 0.35 give
    // 1.86 at scale 1.
    v.halfLength = (0.5f * (maxZ - minZ) + 1.6f * car.wheelRadius) * scale;
    v.middle = world * glm::vec4(0, wheelY, 0.5f * (minZ + maxZ), 1);
    return v;
}

// The members build GL objects in the order declared, so program must stay ahead of viewProj,
// which looks up a uniform in it.
struct SceneEffects::Impl {
    CarEffects effects;
    EffectMesh blended{kVertices}, glowing{kVertices};
    gl::Program program{kVertex, kFragment, "effects"};
    GLint viewProj = program.loc("uViewProj");
    GLuint vao = 0, vbo = 0;
    // Negative until the first update, which therefore steps by zero time.
    double last = -1;
    CarSoundModel feel;  // the same landing and scrape the car's sounds hear
    // Kept to notice a change of car; update() replaces it before following it, so a pointer left
    // from the last frame is only compared.
    const CarController* car = nullptr;
    // A serial of 0 marks a free slot, so the renderers' own serials must not be 0.
    struct Emitter {
        std::uint64_t serial = 0;
        bool seen = false;
    };
    std::array<Emitter, kEmitters> emitters{};

    Impl() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Only reserves the space; drawBatch() fills it for each batch.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertices * sizeof(EffectVertex)),
                     nullptr, GL_STREAM_DRAW);
        const GLsizei stride = sizeof(EffectVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(EffectVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(EffectVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(EffectVertex, sprite)));
        glBindVertexArray(0);
    }

    ~Impl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    // A pickup or finish effect that has just come on bursts once where it is.
    void watchEmitters(const Engine& engine) {
        // Mark and sweep: renderers still live are marked seen, and the slots of the rest are
        // freed at the end, so one that goes away and comes back later bursts again.
        for (Emitter& e : emitters) e.seen = false;
        for (const MeshRenderer* r : MeshRenderer::live(engine)) {
            if (r->shape != MeshShape::Particles || r->gameObject().destroying()) continue;
            auto known = std::find_if(emitters.begin(), emitters.end(),
                                      [&](const Emitter& e) { return e.serial == r->serial(); });
            if (known != emitters.end()) {
                known->seen = true;
                continue;
            }
            auto free = std::find_if(emitters.begin(), emitters.end(),
                                     [](const Emitter& e) { return e.serial == 0; });
            // Not recorded, so it is tried again at the next update.
            if (free == emitters.end()) continue;  // more at once than any course has
            *free = {r->serial(), true};
            glm::vec3 at = r->gameObject().transform.position();
            glm::vec3 size = r->size;
            const Material* m = r->material.get();
            // A nearly white material, or none, gives gold instead: (1, 1, 1) sums to 3 and is
            // replaced, while (1, 0.5, 0) is kept.
            glm::vec3 color = m && m->color.r + m->color.g + m->color.b < 2.9f
                                  ? glm::vec3(m->color)
                                  : glm::vec3(1, 0.85f, 0.2f);
            // Told apart by size alone: 4 x 4 x 4 sums to 12 and is still a pickup.
            bool finish = size.x + size.y + size.z > 12;
            effects.burst(finish ? BurstKind::Finish : BurstKind::Pickup, at, color);
        }
        for (Emitter& e : emitters)
            if (!e.seen) e.serial = 0;
    }

    void ground(CarView& v, const CarController& c) {
        // From just under the body, so the car's own box is not what the ray finds.
        float clearance = 0.2f;
        // A box centred at 0.5 and 0.6 high has its bottom at 0.2, so the ray starts 0.14 up; the
        // floor of 0.05 covers a box that reaches down to the origin.
        if (const BoxCollider* box = c.gameObject().get<BoxCollider>())
            clearance = std::max(0.05f, 0.7f * (box->center.y - 0.5f * box->size.y));
        glm::vec3 up = v.rotation * glm::vec3(0, 1, 0);
        RaycastHit hit;
        // The start is offset along the car's up, but the ray goes straight down in the world, so
        // a tilted car still finds what is beneath it.
        if (!physics::raycast(v.position + up * clearance, {0, -1, 0}, 8, hit)) return;
        v.ground = true;
        v.groundPoint = hit.point;
        v.groundNormal = hit.normal;
        // A hit without a collider still counts as ground; only the dust is left out.
        if (!hit.collider) return;
        if (const MeshRenderer* r = hit.collider->gameObject().get<MeshRenderer>())
            if (const Material* m = r->material.get(); m && dustyMaterial(*m)) {
                v.dusty = true;
                // Dust is the ground's colour, paler: fine grains in the light.
                v.dustColor = glm::mix(glm::vec3(m->color), glm::vec3(0.9f, 0.85f, 0.75f), 0.55f);
            }
    }

    void update(const Engine& engine, double seconds, bool shadowMap) {
        // Scaled by the engine's time, so effects slow down with the game and stand still at a
        // time scale of 0.
        float dt = last < 0 ? 0 : static_cast<float>(seconds - last) * engine.timeScale();
        last = seconds;
        // The blob is asked for only when no shadow map is in use.
        effects.setShadowBlob(!shadowMap);
        watchEmitters(engine);
        const CarController* now = vehicles::activePlayerVehicle().get();
        if (now && (now->gameObject().destroying() || !now->isLive())) now = nullptr;
        // A new car starts with a fresh sound model, so the old car's motion is not taken for a
        // landing or scrape. The effects are cleared only when no car is left.
        if (now != car) {
            feel = CarSoundModel{};
            if (!now) effects.clear();
        }
        car = now;
        if (!car) {
            // Stepped even without a car, so that bursts go on running.
            effects.update(nullptr, dt);
            return;
        }
        CarView v = viewOf(*car);
        // Needs the position and rotation that viewOf() has just filled in.
        ground(v, *car);
        if (dt > 0) {
            CarSoundLevels l = feel.step(hear(*car), dt);
            v.landing = l.thud;
            v.scrape = l.scrape;
            if (v.scrape > 0.15f) {
                // The side that touches: whichever way a short ray meets something first.
                glm::vec3 side = v.rotation * glm::vec3(1, 0, 0);
                glm::vec3 from = v.middle;
                RaycastHit hit;
                float best = 1e9f;
                // Stands when neither ray below meets anything.
                v.scrapePoint = from + side * v.halfWidth;
                // Each ray reaches 0.6 past the car's side, 1.5 in all for a half width of 0.9,
                // and the nearer hit wins.
                for (float s : {-1.0f, 1.0f})
                    if (physics::raycast(from, side * s, v.halfWidth + 0.6f, hit) &&
                        hit.distance < best) {
                        best = hit.distance;
                        v.scrapePoint = hit.point;
                    }
            }
        }
        effects.update(&v, dt);
    }

    // Expects the program, vertex array and buffer already bound by draw(); returns the number of
    // draw calls made. Glow adds its light to the picture, while the other batch covers what is
    // behind it by its alpha.
    int drawBatch(const EffectMesh& mesh, bool glow) {
        if (mesh.vertices().empty()) return 0;
        glBlendFunc(GL_SRC_ALPHA, glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(EffectVertex)),
                        mesh.vertices().data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.vertices().size()));
        return 1;
    }

    int draw(const glm::mat4& vp, glm::vec3 right, glm::vec3 up) {
        blended.clear();
        glowing.clear();
        effects.emit(right, up, blended, glowing);
        // Returns before any GL state is touched.
        if (blended.vertices().empty() && glowing.vertices().empty()) return 0;
        program.use();
        gl::uniform(viewProj, vp);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Effects are tested against the scene's depth but do not write their own, so scenery
        // hides them while they do not cut holes in one another.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the blended shapes towards the camera, so those lying flat on a
        // surface do not flicker against it.
        glPolygonOffset(-1.0f, -2.0f);
        int calls = drawBatch(blended, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The glowing batch goes through the same buffer: GL keeps the first draw's data.
        calls += drawBatch(glowing, true);
        // Blending, depth function and depth writes are set back for later passes; face culling
        // stays off, so a pass that wants it must turn it on.
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        return calls;
    }
};

SceneEffects::SceneEffects() : impl_(std::make_unique<Impl>()) {}
// Defined here because Impl is a complete type only in this file.
SceneEffects::~SceneEffects() = default;

void SceneEffects::update(const Engine& engine, double seconds, bool shadowMap) {
    impl_->update(engine, seconds, shadowMap);
}

// Returns the draw calls made, from 0 to 2, one for each batch that has vertices.
int SceneEffects::draw(const glm::mat4& viewProj, glm::vec3 cameraRight, glm::vec3 cameraUp) {
    return impl_->draw(viewProj, cameraRight, cameraUp);
}

}  // namespace sw
