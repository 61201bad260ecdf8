// What the renderer draws: materials (shared by reference, so a scrolled texture offset moves
// every object drawn with it), mesh renderers that can be switched off, and the scene's sky.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/live_list.h"
#include "platform/object.h"

namespace sw {

struct Material {
    std::string name;
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;  // a procedural pattern name the front end knows ("checker", "stripes")
    glm::vec2 mainTextureOffset{0, 0};
    glm::vec4 skyHorizon{0.7f, 0.8f, 1.0f, 1}, skyZenith{0.2f, 0.4f, 0.9f, 1};  // sky materials
};
using MaterialRef = std::shared_ptr<Material>;

// Model: a node of a model file the window loads, named by `model`; drawn in its own colours
// (times the material's) at its own size.
enum class MeshShape { Box, Ramp, Sphere, Cylinder, Capsule, Mesh, Wheel, Star, Particles, Model };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1, 1, 1};  // local extents before the transform's scale
    MaterialRef material;
    std::vector<glm::vec3> vertices;  // for MeshShape::Mesh: triangles, three at a time
    std::string model;                // for MeshShape::Model: "models/pickup.gltf#body"
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<MeshRenderer>(*this);
    }
    ~MeshRenderer() override { LiveList<MeshRenderer>::leave(*this, &MeshRenderer::live_); }
    // The live ones of an engine: what the window draws.
    static const std::vector<MeshRenderer*>& live(const Engine& e) {
        return LiveList<MeshRenderer>::of(e);
    }

protected:
    void onLiveChanged(bool live) override {
        LiveList<MeshRenderer>::set(*this, &MeshRenderer::live_, live);
    }

private:
    LiveList<MeshRenderer>::Entry live_;
};

namespace render {
// The active scene's sky; set by the level set-up.
MaterialRef skybox();
void setSkybox(MaterialRef m);
// Materials of the running scene, by name (level files refer to them by name).
MaterialRef findMaterial(const std::string& name);
MaterialRef addMaterial(Material m);
void clearMaterials();
// No materials and no sky, as at process start.
void reset();
}  // namespace render

}  // namespace sw
