/*
 * Turns glTF text into named nodes with plain triangle lists. loadModel() reads a file and
 * parseModel() takes the text directly; both go through parseIn(), where tinygltf parses the JSON
 * and a Reader converts the result. The Reader walks down from each named node, bakes the meshes
 * it meets into one list, and checks indices, ranges and numbers before it uses them. What it
 * refuses is thrown as a ModelError that starts with the shown name.
 */
#include "front/model_file.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>
#include <vector>

namespace sw {
namespace {

// Deeper than any model we make; a longer chain is a loop in the file.
constexpr int kMaxDepth = 32;
// Nodes shared down a deep tree multiply; past this many visits the file is not a model of ours.
constexpr int kMaxVisits = 100000;

// Borrows the parsed model and the name by reference, so both must outlive it. One Reader serves
// one read(), since visits_ is not reset.
class Reader {
  public:
    Reader(const tinygltf::Model& m, const std::string& name) : m_(m), name_(name) {}

    [[noreturn]] void fail(const std::string& why) const { throw ModelError(name_ + ": " + why); }

    // A named node below another named node comes out twice: as its own entry, and baked into the
    // ancestor's triangles.
    Model read() {
        Model out;
        for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
            const tinygltf::Node& n = m_.nodes[i];
            if (n.name.empty()) continue;
            ModelNode node;
            node.local = localMatrix(n, static_cast<int>(i));
            gather(static_cast<int>(i), glm::mat4(1), node.triangles, 0);
            if (!out.nodes.emplace(n.name, std::move(node)).second)
                fail("two nodes are named \"" + n.name + "\"");
        }
        return out;
    }

  private:
    const tinygltf::Model& m_;
    const std::string& name_;
    // Mutable because gather() is const. It runs on over the whole read(), so subtrees reached
    // from several named nodes count once for each time they are walked.
    mutable int visits_ = 0;

    // A full matrix wins over the separate parts. Otherwise the result is translation * rotation *
    // scale, so a point is scaled first and moved last, and a part that is absent changes nothing.
    glm::mat4 localMatrix(const tinygltf::Node& n, int index) const {
        const std::string what = "node " + std::to_string(index);
        if (n.matrix.size() == 16) {
            glm::mat4 m;
            // glTF and glm both store matrices column by column, so the numbers copy across in
            // order.
            for (int i = 0; i < 16; ++i)
                glm::value_ptr(m)[i] = finite(n.matrix[static_cast<std::size_t>(i)], what);
            return m;
        }
        if (!n.matrix.empty()) fail(what + ": a matrix needs 16 numbers");
        glm::mat4 m(1);
        if (!n.translation.empty()) {
            if (n.translation.size() != 3) fail(what + ": a translation needs 3 numbers");
            m = glm::translate(m, {finite(n.translation[0], what), finite(n.translation[1], what),
                                   finite(n.translation[2], what)});
        }
        if (!n.rotation.empty()) {
            if (n.rotation.size() != 4) fail(what + ": a rotation needs 4 numbers");
            // glTF lists a quaternion as x, y, z, w; glm's constructor takes w first.
            glm::quat q(finite(n.rotation[3], what), finite(n.rotation[0], what),
                        finite(n.rotation[1], what), finite(n.rotation[2], what));
            // A quaternion of almost no length has no direction, and normalizing it would divide
            // by nearly zero.
            if (glm::length(q) < 1e-6f) fail(what + ": the rotation is not a rotation");
            m *= glm::mat4_cast(glm::normalize(q));
        }
        if (!n.scale.empty()) {
            if (n.scale.size() != 3) fail(what + ": a scale needs 3 numbers");
            m = glm::scale(
                m, {finite(n.scale[0], what), finite(n.scale[1], what), finite(n.scale[2], what)});
        }
        return m;
    }

    // Refuses NaN, infinities and anything beyond a million either way, so the narrowing to float
    // cannot overflow. `what` names the node for the message.
    float finite(double v, const std::string& what) const {
        if (!std::isfinite(v) || std::abs(v) > 1e6) fail(what + ": a number out of range");
        return static_cast<float>(v);
    }

    // The node's mesh and its children's, placed by `frame` (the node's own transform is left
    // out at the top: the game places that node itself).
    void gather(int index, const glm::mat4& frame, shapes::Triangles& out, int depth) const {
        // The top node has depth 0, so depth 32 still passes and 33 fails. Without this a node
        // that is its own descendant would recurse until the stack ran out.
        if (depth > kMaxDepth)
            fail("the nodes nest deeper than " + std::to_string(kMaxDepth) + " (a loop?)");
        // The depth limit alone does not bound the work: if each node lists the next one twice, 17
        // levels already make 131071 visits.
        if (++visits_ > kMaxVisits) fail("too many nodes");
        const tinygltf::Node& n = m_.nodes[static_cast<std::size_t>(index)];
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= m_.meshes.size())
                fail("node " + std::to_string(index) + " names mesh " + std::to_string(n.mesh) +
                     " of " + std::to_string(m_.meshes.size()));
            addMesh(m_.meshes[static_cast<std::size_t>(n.mesh)], frame, out);
        }
        for (int c : n.children) {
            if (c < 0 || static_cast<std::size_t>(c) >= m_.nodes.size())
                fail("node " + std::to_string(index) + " has child " + std::to_string(c) + " of " +
                     std::to_string(m_.nodes.size()));
            // The parent's frame goes on the left, so a child's points pass through its own
            // transform first and then its ancestors'.
            gather(c, frame * localMatrix(m_.nodes[static_cast<std::size_t>(c)], c), out,
                   depth + 1);
        }
    }

    // An accessor's bytes, checked against its view and buffer.
    struct Span {
        // Points into the model's own buffer, so it lasts only as long as the model. Null when
        // count is 0.
        const unsigned char* data = nullptr;
        std::size_t stride = 0, count = 0;
    };

    // Checks the chain from accessor to view to buffer, so that reading elementBytes at each of
    // count strides stays inside the view. The component type is not checked here; the callers do
    // that, because elementBytes depends on it.
    Span span(int index, int type, std::size_t elementBytes, const char* role) const {
        const std::string what = std::string(role) + " accessor " + std::to_string(index);
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
            fail(what + " does not exist");
        const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
        if (a.type != type) fail(what + " has the wrong type");
        if (a.sparse.isSparse) fail(what + " is sparse");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
            fail(what + " names no buffer view");
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m_.buffers.size())
            fail(what + ": its buffer view names no buffer");
        const std::vector<unsigned char>& b = m_.buffers[static_cast<std::size_t>(v.buffer)].data;
        // The first test makes the subtraction in the second one valid; adding offset and length
        // instead could wrap round.
        if (v.byteOffset > b.size() || v.byteLength > b.size() - v.byteOffset)
            fail(what + ": its buffer view runs past the end of the buffer");
        // A stride of 0 means the elements are packed with no gap.
        std::size_t stride = v.byteStride ? v.byteStride : elementBytes;
        if (stride < elementBytes) fail(what + ": the stride is shorter than an element");
        Span s{nullptr, stride, a.count};
        // Leaves before count - 1 below could wrap. For 10 elements of 12 bytes, packed in a
        // 120-byte view, the check compares 9 with (120 - 12) / 12 = 9 and passes; an 11th element
        // would fail.
        if (a.count == 0) return s;
        // The last element starts (count - 1) strides in and needs its whole size.
        if (a.byteOffset > v.byteLength || v.byteLength - a.byteOffset < elementBytes ||
            (a.count - 1) > (v.byteLength - a.byteOffset - elementBytes) / stride)
            fail(what + " reads past the end of its buffer view");
        s.data = b.data() + v.byteOffset + a.byteOffset;
        return s;
    }

    // Reads the first three floats of each element. With allowVec4 a four-part element is accepted
    // too and its last float, a colour's alpha, is dropped. The accessor is looked up early only
    // to pick the type: a bad index leaves it null, and span() then throws before it is used.
    std::vector<glm::vec3> floats3(int index, const char* role, bool allowVec4 = false) const {
        const tinygltf::Accessor* a =
            index >= 0 && static_cast<std::size_t>(index) < m_.accessors.size()
                ? &m_.accessors[static_cast<std::size_t>(index)]
                : nullptr;
        int type = allowVec4 && a && a->type == TINYGLTF_TYPE_VEC4 ? TINYGLTF_TYPE_VEC4
                                                                   : TINYGLTF_TYPE_VEC3;
        std::size_t n = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
        Span s = span(index, type, n * sizeof(float), role);
        if (a->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
            fail(std::string(role) + " accessor " + std::to_string(index) + " is not float");
        std::vector<glm::vec3> out(s.count);
        for (std::size_t i = 0; i < s.count; ++i) {
            float f[3];
            // Copied rather than cast, since the bytes need not be aligned for a float.
            std::memcpy(f, s.data + i * s.stride, sizeof f);
            for (float v : f)
                if (!std::isfinite(v))
                    fail(std::string(role) + " accessor " + std::to_string(index) +
                         " holds a non-number");
            out[i] = {f[0], f[1], f[2]};
        }
        return out;
    }

    // Widens 8, 16 or 32-bit indices to 32 bits. A bad accessor index leaves `bytes` at 0, but
    // span() throws before that matters.
    std::vector<std::uint32_t> indices(int index) const {
        const tinygltf::Accessor* a =
            index >= 0 && static_cast<std::size_t>(index) < m_.accessors.size()
                ? &m_.accessors[static_cast<std::size_t>(index)]
                : nullptr;
        std::size_t bytes = 0;
        if (a) {
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    bytes = 1;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                    bytes = 2;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    bytes = 4;
                    break;
                default:
                    fail("index accessor " + std::to_string(index) + " is not unsigned");
            }
        }
        Span s = span(index, TINYGLTF_TYPE_SCALAR, bytes, "index");
        std::vector<std::uint32_t> out(s.count);
        for (std::size_t i = 0; i < s.count; ++i) {
            const unsigned char* p = s.data + i * s.stride;
            std::uint32_t v = 0;
            if (bytes == 1)
                v = p[0];
            else if (bytes == 2) {
                std::uint16_t x;
                std::memcpy(&x, p, 2);
                v = x;
            } else
                std::memcpy(&v, p, 4);
            out[i] = v;
        }
        return out;
    }

    // Appends the mesh's triangles to `out` with no shared vertices: each corner gets its own
    // copy, already moved into `frame`.
    void addMesh(const tinygltf::Mesh& mesh, const glm::mat4& frame, shapes::Triangles& out) const {
        // Normals need the inverse transpose to stay perpendicular to their surface when the frame
        // scales unevenly.
        const glm::mat3 normalFrame = glm::transpose(glm::inverse(glm::mat3(frame)));
        for (const tinygltf::Primitive& p : mesh.primitives) {
            // -1 is tinygltf's value for a mode that was not set, and glTF's default is triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                fail("mesh \"" + mesh.name + "\": only triangle lists are drawn");
            // -1 stands for an absent attribute: an error for positions, while normals and colours
            // are simply left empty.
            auto attr = [&](const char* key) {
                auto it = p.attributes.find(key);
                return it == p.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) fail("mesh \"" + mesh.name + "\" has no positions");
            std::vector<glm::vec3> pos = floats3(attr("POSITION"), "position");
            std::vector<glm::vec3> nor, col;
            if (attr("NORMAL") >= 0) nor = floats3(attr("NORMAL"), "normal");
            if (attr("COLOR_0") >= 0) col = floats3(attr("COLOR_0"), "colour", true);
            // Normals and colours are looked up below with the position's index, so a shorter list
            // would be read past its end.
            if ((!nor.empty() && nor.size() != pos.size()) ||
                (!col.empty() && col.size() != pos.size()))
                fail("mesh \"" + mesh.name + "\": its attributes differ in length");
            std::vector<std::uint32_t> idx;
            if (p.indices >= 0) {
                idx = indices(p.indices);
            } else {
                // Without an index list the vertices are used in order, three to a triangle.
                idx.resize(pos.size());
                for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
            }
            if (idx.size() % 3 != 0) fail("mesh \"" + mesh.name + "\": not whole triangles");
            // Must come before the loop below, which uses the indices unchecked.
            for (std::uint32_t i : idx)
                if (i >= pos.size())
                    fail("mesh \"" + mesh.name + "\": index " + std::to_string(i) + " of " +
                         std::to_string(pos.size()) + " vertices");
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                shapes::Vertex v[3];
                for (int k = 0; k < 3; ++k) {
                    std::uint32_t i = idx[t + static_cast<std::size_t>(k)];
                    v[k].position = glm::vec3(frame * glm::vec4(pos[i], 1));
                    if (!col.empty()) v[k].color = glm::clamp(col[i], 0.0f, 1.0f);
                    if (!nor.empty()) v[k].normal = normalFrame * nor[i];
                }
                // Taken from positions already in the frame, so it needs no normalFrame. Corners
                // (0,0,0), (1,0,0), (0,1,0) give (0,0,1), the side from which they run
                // counter-clockwise.
                glm::vec3 flat =
                    glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
                for (auto& x : v) {
                    glm::vec3 n = nor.empty() ? flat : x.normal;
                    float len = glm::length(n);
                    // A triangle with no area or a zero normal has no direction, so it gets
                    // straight up instead of a division by zero.
                    x.normal = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
                    out.push_back(x);
                }
            }
        }
    }
};

}  // namespace

// The pointer leads into the map, so it is good only while this Model lives and keeps the node.
const ModelNode* Model::find(const std::string& name) const {
    auto it = nodes.find(name);
    return it == nodes.end() ? nullptr : &it->second;
}

namespace {
// baseDir is where tinygltf looks for buffers the JSON names by relative path. Warnings are
// collected but do not stop the load.
Model parseIn(const std::string& text, const std::string& shownName, const std::string& baseDir) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadASCIIFromString(&m, &err, &warn, text.data(),
                                    static_cast<unsigned int>(text.size()), baseDir)) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        throw ModelError(shownName + ": not a glTF model: " + (err.empty() ? "unreadable" : err));
    }
    return Reader(m, shownName).read();
}
}  // namespace

Model parseModel(const std::string& text, const std::string& shownName) {
    return parseIn(text, shownName, "");
}

Model loadModel(const std::filesystem::path& file, const std::string& shownName) {
    std::error_code ec;
    // With the error code a failed lookup does not throw a filesystem error; it counts as no such
    // file.
    if (!std::filesystem::is_regular_file(file, ec)) throw ModelError(shownName + ": no such file");
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Catches a file that would not open. An empty one gets through as empty text, which the
    // parser refuses.
    if (!in && !in.eof()) throw ModelError(shownName + ": cannot read the file");
    std::string text = ss.str();
    // The limit is 64 MiB, 67108864 bytes, and exactly that still passes. It also keeps the size
    // within the unsigned int that parseIn() casts it to.
    if (text.size() > 64u << 20) throw ModelError(shownName + ": larger than a model should be");
    return parseIn(text, shownName, file.parent_path().string());
}

}  // namespace sw
