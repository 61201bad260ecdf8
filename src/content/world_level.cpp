/*
 * Gives a loaded level the look and sound of its world. dressLevel() repaints the level's
 * materials and adds a LevelWorld holding the definition, the ground height and the scattered
 * props. While live, that component is in a list that shown() searches for the world on display,
 * and its Start() hands the world's clip to the gameplay music source.
 */
#include "content/world_level.h"

#include <map>
#include <tuple>

#include "content/world_scenery.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "play/gameplay.h"

namespace sw {

// Any missing link (no world, gameplay, music object or source) leaves the music as it is. This
// sets the clip but doesn't start it.
void LevelWorld::Start() {
    if (!def) return;
    GamePlay* gp = GamePlay::instance.get();
    GameObject* music = gp ? gp->Music.get() : nullptr;
    if (AudioSource* source = music ? music->get<AudioSource>() : nullptr)
        source->clip = AudioClip{def->music};
}

void LevelWorld::onLiveChanged(bool live) {
    Behaviour::onLiveChanged(live);
    LiveList<LevelWorld>::set(*this, &LevelWorld::live_, live);
}

// With several live at once the highest serial wins; null when none is live.
const LevelWorld* LevelWorld::shown(const Engine& e) {
    const LevelWorld* best = nullptr;
    for (const LevelWorld* w : LiveList<LevelWorld>::of(e))
        if (!best || w->serial() > best->serial()) best = w;
    return best;
}

}  // namespace sw

namespace sw {
namespace {

// The loader's own materials are shared by every level; a world gets its own copies.
MaterialRef painted(const world::WorldDef& w, const MaterialRef& m, const std::string& name) {
    const world::Paint* paint = w.paint(name);
    if (!paint) return m;
    // A paint has no alpha, so the material's own is kept, or 1 when there is no material.
    glm::vec4 colour(paint->color, m ? m->color.a : 1.0f);
    std::string texture = paint->texture.empty() && m ? m->texture : paint->texture;
    // The "level:" prefix marks the shared materials. Others are repainted in place; shared or
    // null ones go on to the copy below.
    if (m && m->name.rfind("level:", 0) != 0) {
        m->color = colour;
        m->texture = texture;
        return m;
    }
    std::string own = "world:" + w.id + ":" + name;
    // A world's copy is found again by name, so a second canyon level with a material "road"
    // reuses "world:canyon:road".
    if (MaterialRef made = render::findMaterial(own)) return made;
    Material copy;
    copy.name = own;
    copy.color = colour;
    copy.texture = texture;
    return render::addMaterial(std::move(copy));
}

// Placed once per level content and world in a process: every scene load builds every level.
std::shared_ptr<const std::vector<SceneryProp>> sceneryFor(const level::LevelData& level,
                                                           const world::WorldDef& w,
                                                           float groundY) {
    using Key = std::tuple<std::uint64_t, std::string, std::string>;
    // groundY is not in the key because dressLevel() derives it from the same level and world.
    // Entries are never dropped, and levels with equal keys share one list.
    static std::map<Key, std::shared_ptr<const std::vector<SceneryProp>>> cache;
    Key key{level.contentHash, level.name, w.id};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache
                 .emplace(key, std::make_shared<const std::vector<SceneryProp>>(
                                   world::placeScenery(level, w, groundY)))
                 .first;
    return it->second;
}

}  // namespace

void dressLevel(GameObject& root, const level::LevelData& level,
                std::vector<MaterialRef>& materials) {
    // A level that names no world keeps its materials and gets no LevelWorld, so shown() won't
    // find one for it.
    if (level.world.empty()) return;
    const world::WorldDef& w = world::shipped(level.world);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // materials must run parallel to level.materials, as the name comes from the same index.
        std::string name = level.materials[i].name;
        // "(road)" is looked up as "road"; a bare "()" is left whole, since nothing would remain.
        if (name.size() > 2 && name.front() == '(' && name.back() == ')')
            name = name.substr(1, name.size() - 2);
        materials[i] = painted(w, materials[i], name);
    }

    auto& lw = root.add<LevelWorld>();
    lw.def = &w;
    // Set before the scenery is placed, which needs it: a lowest fail height of -20 and a depth of
    // 5 put the ground at -25.
    lw.groundY = level.lowestFail - w.groundDepth;
    lw.scenery = sceneryFor(level, w, lw.groundY);
}

}  // namespace sw
