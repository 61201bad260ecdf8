/*
 * Puts values into words, refuses numbers outside their bounds, and keeps the list of described
 * classes that lookups by name or by type go through. Those lookups return null when nothing
 * matches, as does the search for a class's running instance. That search stores its last scan in
 * mutable fields of the ClassInfo itself, so even these const calls write to it. Type and bounds
 * failures are thrown as ReflectError, with the offending value spelled out by valueText.
 */
#include "platform/reflect.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine.h"

namespace sw {

// Component references share the wording of objects because they travel as the handle of their
// object.
const char* valueTypeName(ValueType t) {
    switch (t) {
        case ValueType::Bool: return "flag";
        case ValueType::Int: return "integer";
        case ValueType::Float: return "number";
        case ValueType::String: return "text";
        case ValueType::Vec3: return "3-vector";
        case ValueType::Object: return "object name";
        case ValueType::ObjectList: return "array of object names";
        case ValueType::Component: return "object name";
        case ValueType::ComponentList: return "array of object names";
        case ValueType::Material: return "material name";
        case ValueType::MaterialList: return "array of material names";
        case ValueType::Clip: return "clip name";
    }
    // Reached only by a number outside the enumeration, since the cases above cover all its names.
    return "value";
}

std::string valueText(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // %g keeps six significant digits and drops trailing zeros: 0.1f prints as 0.1, and
            // 3.0f as 3, just like the integer.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
            return buf;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(glm::vec3 x) const {
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(x.x),
                          static_cast<double>(x.y), static_cast<double>(x.z));
            return buf;
        }
        std::string operator()(Obj o) const {
            GameObject* g = o.get();
            return g ? "object \"" + g->name + "\"" : "a missing object";
        }
        std::string operator()(const std::vector<Obj>& l) const {
            return "an array of " + std::to_string(l.size());
        }
        std::string operator()(const std::vector<std::string>& l) const {
            return "an array of " + std::to_string(l.size());
        }
    };
    return std::visit(V{}, v);
}

namespace reflect_detail {

void mismatch(ValueType want, const Value& got) {
    throw ReflectError(std::string("expected ") + valueTypeName(want) + ", found " +
                       valueText(got));
}

// Both ends are allowed. With bounds 0 to 3, the integer 3 passes and 5 throws "expected a number
// from 0 to 3, found 5".
void checkBounds(const Value& v, float lo, float hi) {
    float x = 0;
    if (auto* f = std::get_if<float>(&v)) x = *f;
    else if (auto* i = std::get_if<int>(&v)) x = static_cast<float>(*i);
    else return;  // the codec refuses what is not a number
    // NaN fails both comparisons, so it is refused too.
    if (x >= lo && x <= hi) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "expected a number from %g to %g, found ",
                  static_cast<double>(lo), static_cast<double>(hi));
    throw ReflectError(buf + valueText(v));
}

GameObject* objectOf(Obj o) { return o.get(); }

MaterialRef materialNamed(const std::string& name) {
    // Empty text stands for no material, matching what the codec gives for a null reference, so a
    // value read from a field can be set back.
    if (name.empty()) return nullptr;
    MaterialRef m = render::findMaterial(name);
    if (!m) throw ReflectError("no material named \"" + name + "\"");
    return m;
}

}  // namespace reflect_detail

const MemberInfo* ClassInfo::find(std::string_view member) const {
    for (auto& m : members)
        if (m.name == member) return &m;
    return nullptr;
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

const ClassInfo* Registry::find(std::string_view name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Compares the exact dynamic type: a component whose own class was not added gives null, even if
// its base class was.
const ClassInfo* Registry::classOf(const Component& c) const {
    std::type_index t(typeid(c));
    for (auto& k : classes_)
        if (k->type == t) return k.get();
    return nullptr;
}

Component* Registry::liveInstance(std::string_view className) const {
    const ClassInfo* info = find(className);
    return info ? liveInstance(*info) : nullptr;
}

Component* Registry::liveInstance(const ClassInfo& info) const {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    if (info.knownEngine_ != e || info.knownUpTo_ != Component::newestSerial()) {
        info.known_.clear();
        e->forEachObject([&](const GameObject& o) {
            for (auto& c : o.components()) {
                const Component& ref = *c;
                if (std::type_index(typeid(ref)) == info.type)
                    info.known_.push_back({o.id(), c.get(), c->serial()});
            }
        });
        // The reverse walk below needs this order to meet the newest first. With serials 4, 7 and
        // 9 where only 9 is not live, 9 is kept as the fallback and 7 is returned; if none is
        // live, 9 is.
        std::sort(info.known_.begin(), info.known_.end(),
                  [](const auto& a, const auto& b) { return a.serial < b.serial; });
        info.knownEngine_ = e;
        info.knownUpTo_ = Component::newestSerial();
    }
    Component* any = nullptr;
    for (auto k = info.known_.rbegin(); k != info.known_.rend(); ++k) {
        // The handle must be checked before the component pointer is touched: once the object is
        // gone, that pointer dangles.
        const GameObject* o = k->obj.get();
        if (!o || o->destroying()) continue;
        if (k->component->isLive()) return k->component;
        if (!any) any = k->component;
    }
    return any;
}

void Registry::resetStatics() const {
    for (auto& c : classes_)
        for (auto& m : c->members)
            if (m.kind == MemberKind::Static && m.reset) m.reset();
}

}  // namespace sw
