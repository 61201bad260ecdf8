// The models the renderer draws, read from the game's data folder once each. A MeshRenderer of
// shape Model names "FILE#NODE" (see car_data.h). The window reads every car's model when it
// opens, so a missing or damaged file stops the start with a message naming it; a model asked
// for later that fails is reported once and drawn as nothing.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "front/model_file.h"

namespace sw {

class ModelLibrary {
  public:
    explicit ModelLibrary(std::filesystem::path dataRoot) : root_(std::move(dataRoot)) {}

    // Reads each file now; throws ModelError for the first that cannot be read.
    void preload(const std::vector<std::string>& files);
    // The node "FILE#NODE" names, or null (reported on stderr once per file or node).
    const ModelNode* node(const std::string& ref);

  private:
    std::filesystem::path root_;
    std::map<std::string, Model> files_;
    std::map<std::string, bool> reported_;
};

// The shipped cars' model files, from data/cars.json.
std::vector<std::string> shippedCarModels();
// The track pieces' file: gantry, arch, boost pad, shrink tunnel, star, barrel, cone.
inline constexpr const char* kPieceModels = "models/pieces.gltf";
// The scenery props' model files, one per kind (models/scenery/tree.gltf, ...).
std::vector<std::string> sceneryModels();
// Every model file the game ships: the cars', the pieces' and the scenery's.
std::vector<std::string> shippedModels();

}  // namespace sw
