/*
 * Keeps parsed models by file name and finds the nodes that references name. preload() lets a load
 * error through to the caller, while node() loads on demand and turns the error into a message and
 * null. Both fill files_, so a preloaded file is not read again when drawing.
 */
#include "front/model_library.h"

#include <cstdio>

#include "content/car_data.h"
#include "content/world_data.h"

namespace sw {

void ModelLibrary::preload(const std::vector<std::string>& files) {
    // Repeated names are skipped. If one file throws, those before it stay loaded.
    for (const std::string& f : files)
        if (!files_.count(f)) files_.emplace(f, loadModel(root_ / f, f));
}

const ModelNode* ModelLibrary::node(const std::string& ref) {
    const std::size_t hash = ref.find('#');
    // Without a '#' this takes the whole reference as the file.
    const std::string file = ref.substr(0, hash);
    auto it = files_.find(file);
    if (it == files_.end()) {
        try {
            it = files_.emplace(file, loadModel(root_ / file, file)).first;
        } catch (const ModelError& e) {
            // Said once; the file then stands empty rather than being read again every frame.
            std::fprintf(stderr, "stuntway: %s\n", e.what());
            files_.emplace(file, Model{});
            reported_[file] = true;
            return nullptr;
        }
    }
    // A file that failed earlier ends here, with no second message.
    if (reported_[file]) return nullptr;
    const ModelNode* n =
        hash == std::string::npos ? nullptr : it->second.find(ref.substr(hash + 1));
    if (!n && !reported_[ref]) {
        std::fprintf(stderr, "stuntway: %s: no node \"%s\"\n", file.c_str(),
                     hash == std::string::npos ? "" : ref.substr(hash + 1).c_str());
        reported_[ref] = true;
    }
    // Stays valid as more files load, because std::map does not move its entries.
    return n;
}

std::vector<std::string> shippedCarModels() {
    std::vector<std::string> out;
    for (const CarData& c : shippedCars()) out.push_back(c.model);
    return out;
}

std::vector<std::string> sceneryModels() {
    std::vector<std::string> out;
    for (const char* kind : world::kSceneryKinds)
        out.push_back(std::string("models/scenery/") + kind + ".gltf");
    return out;
}

std::vector<std::string> shippedModels() {
    std::vector<std::string> out = shippedCarModels();
    out.push_back(kPieceModels);
    for (std::string& f : sceneryModels()) out.push_back(std::move(f));
    return out;
}

}  // namespace sw
