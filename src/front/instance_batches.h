// Copies of one piece drawn alike (the same mesh, colour, pattern and offset: a course's arches,
// boost pads, stars) gathered into one instanced draw. The renderer adds what it will draw this
// frame; every vector is kept between frames, so a frame allocates nothing once warm.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace sw {

struct InstanceKey {
    const void* mesh = nullptr;
    glm::vec4 color{1};
    glm::vec2 offset{0};
    int pattern = 0;
    bool operator==(const InstanceKey& o) const {
        return mesh == o.mesh && color == o.color && offset == o.offset && pattern == o.pattern;
    }
};

class InstanceBatches {
  public:
    void clear();
    // The batch the copy joins (made when it is the first of its kind this frame).
    int add(const InstanceKey& key, const glm::mat4& model);
    // Lays each batch's matrices out together; call once every copy is added.
    void finish();

    std::size_t batches() const { return keys_.size(); }
    int count(int batch) const { return counts_[static_cast<std::size_t>(batch)]; }
    const InstanceKey& key(std::size_t batch) const { return keys_[batch]; }
    // After finish(): where the batch's matrices start in matrices().
    int first(int batch) const { return starts_[static_cast<std::size_t>(batch)]; }
    const std::vector<glm::mat4>& matrices() const { return sorted_; }

  private:
    std::vector<InstanceKey> keys_;
    std::vector<int> counts_, starts_, fill_;
    std::vector<int> batchOf_;
    std::vector<glm::mat4> added_, sorted_;
};

}  // namespace sw
