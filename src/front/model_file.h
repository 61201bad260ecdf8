// A glTF 2.0 model read into what the renderer draws: per named node, its triangles (its own
// mesh and its descendants', in the node's frame) with vertex colours, and where the node sits
// in its parent. Only what our models use is read: triangle lists of float positions, normals
// (made flat when missing) and colours (white when missing); anything else is an error.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "front/shapes.h"

namespace sw {

// "models/pickup.gltf: accessor 3 reads past the end of its buffer view"
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ModelNode {
    glm::mat4 local{1};  // the node in its parent's frame
    shapes::Triangles triangles;
};

struct Model {
    std::map<std::string, ModelNode> nodes;  // by name; unnamed nodes are not listed
    const ModelNode* find(const std::string& name) const;
};

// `shownName` is how messages name the file (the path under the data folder).
Model loadModel(const std::filesystem::path& file, const std::string& shownName);
Model parseModel(const std::string& text, const std::string& shownName);

}  // namespace sw
