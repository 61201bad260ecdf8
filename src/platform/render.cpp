/*
 * Keeps the scene's sky and a list of shared materials, searched by name from front to back.
 */
#include "platform/render.h"

#include "platform/timeline.h"

namespace sw::render {
namespace {
MaterialRef g_sky;
std::vector<MaterialRef>& materials() {
    static std::vector<MaterialRef> m;
    return m;
}
}  // namespace

MaterialRef skybox() { return g_sky; }
void setSkybox(MaterialRef m) {
    g_sky = std::move(m);
    timeline().add("scene", "sky " + (g_sky ? g_sky->name : std::string("none")));
}
MaterialRef findMaterial(const std::string& name) {
    for (auto& m : materials())
        if (m->name == name) return m;
    return nullptr;
}
// A material whose name is already listed is overwritten in place, so objects holding the old
// reference draw with the new values.
MaterialRef addMaterial(Material m) {
    for (auto& x : materials())
        if (x->name == m.name) {
            *x = std::move(m);
            return x;
        }
    materials().push_back(std::make_shared<Material>(std::move(m)));
    return materials().back();
}
// Drops only the list's own references; a material still held elsewhere lives on.
void clearMaterials() { materials().clear(); }
void reset() {
    clearMaterials();
    g_sky = nullptr;
}

}  // namespace sw::render
