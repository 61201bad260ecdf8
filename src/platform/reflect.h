// One description of each game class's fields, handlers and statics, written next to the class:
//
//   void GamePlay::describe(Describe<GamePlay>& d) {
//       d.field("state", &GamePlay::state).field("pausePanel", &GamePlay::pausePanel)
//        .handler("OnPause", &GamePlay::OnPause)
//        .statik("respamCount", &GamePlay::respamCount, 0);
//   }
//
// The level loader, the script runner and a fresh launch (which puts every static back to its
// initial value) all read the same list; there is no second table of names.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/render.h"

namespace sw {

class RigidBody;
class Collider;

// A field's value as text-level tools see it. Object references travel as handles; component
// references as the handle of the object that carries the component; materials and clips by name.
using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, Obj,
                           std::vector<Obj>, std::vector<std::string>>;

enum class ValueType {
    Bool, Int, Float, String, Vec3, Object, ObjectList, Component, ComponentList,
    Material, MaterialList, Clip
};
const char* valueTypeName(ValueType t);
// A value as messages show it: `3`, `0.25`, `"Ace"`, `(1, 2, 3)`, `object "Panel"`, `a missing
// object`, `an array of 4`, `nothing`. Scripts' "found ..." and the type errors say the same.
std::string valueText(const Value& v);

struct ReflectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class MemberKind { Field, Handler, Static };

struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Field;
    ValueType type = ValueType::Int;
    std::string componentType;  // for component references: "Text", "Image", "Button", ...
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set;
    // An enumeration's names, by value, when it has them (the same table its class writes).
    std::span<const std::string_view> names;
    // Number fields with bounds (`set` refuses a value outside them; the level loader too).
    bool bounded = false;
    float lo = 0, hi = 0;
    // Handlers: no argument, or one int / text argument.
    int arity = 0;
    ValueType argType = ValueType::Int;
    std::function<void(Component&, const Value&)> invoke;
    // Statics.
    std::function<Value()> getStatic;
    std::function<void(const Value&)> setStatic;
    std::function<void()> reset;
};

struct ClassInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<Component&(GameObject&)> addTo;
    std::vector<MemberInfo> members;
    const MemberInfo* find(std::string_view member) const;

private:
    friend class Registry;
    // The instances found by the last scan, oldest first, with what the scan was made against:
    // components live as long as their object, so a handle that still reads an object that is
    // not being destroyed keeps its component good, and only a new component can add one.
    struct Known {
        Obj obj;
        Component* component = nullptr;
        std::uint64_t serial = 0;
    };
    mutable std::vector<Known> known_;
    mutable const void* knownEngine_ = nullptr;
    mutable std::uint64_t knownUpTo_ = 0;  // the newest component serial at the scan
};

// Component references: how a field of type Ref<T> finds its T on an object.
template <class T>
struct ComponentName;
#define SW_COMPONENT_NAME(T, N)                  \
    template <>                                  \
    struct ComponentName<T> {                    \
        static constexpr const char* value = N;  \
    };

class Text;
class Image;
class Button;
class Canvas;
class Camera;
class MeshRenderer;
SW_COMPONENT_NAME(Text, "Text")
SW_COMPONENT_NAME(Image, "Image")
SW_COMPONENT_NAME(Button, "Button")
SW_COMPONENT_NAME(Canvas, "Canvas")
SW_COMPONENT_NAME(Camera, "Camera")
SW_COMPONENT_NAME(AudioSource, "AudioSource")
SW_COMPONENT_NAME(MeshRenderer, "MeshRenderer")
SW_COMPONENT_NAME(RigidBody, "RigidBody")
SW_COMPONENT_NAME(Collider, "Collider")

namespace reflect_detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
    using type = T;
};

[[noreturn]] void mismatch(ValueType want, const Value& got);
void checkBounds(const Value& v, float lo, float hi);
GameObject* objectOf(Obj o);

template <class F>
struct Codec;

template <>
struct Codec<bool> {
    static constexpr ValueType type = ValueType::Bool;
    static Value get(const bool& v) { return v; }
    static void set(bool& f, const Value& v) {
        if (auto* b = std::get_if<bool>(&v)) f = *b;
        else mismatch(type, v);
    }
};
template <>
struct Codec<int> {
    static constexpr ValueType type = ValueType::Int;
    static Value get(const int& v) { return v; }
    static void set(int& f, const Value& v) {
        if (auto* i = std::get_if<int>(&v)) f = *i;
        else mismatch(type, v);
    }
};
template <>
struct Codec<float> {
    static constexpr ValueType type = ValueType::Float;
    static Value get(const float& v) { return v; }
    static void set(float& f, const Value& v) {
        if (auto* x = std::get_if<float>(&v)) f = *x;
        else if (auto* i = std::get_if<int>(&v)) f = static_cast<float>(*i);
        else mismatch(type, v);
    }
};
template <>
struct Codec<std::string> {
    static constexpr ValueType type = ValueType::String;
    static Value get(const std::string& v) { return v; }
    static void set(std::string& f, const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) f = *s;
        else mismatch(type, v);
    }
};
template <>
struct Codec<glm::vec3> {
    static constexpr ValueType type = ValueType::Vec3;
    static Value get(const glm::vec3& v) { return v; }
    static void set(glm::vec3& f, const Value& v) {
        if (auto* x = std::get_if<glm::vec3>(&v)) f = *x;
        else mismatch(type, v);
    }
};
template <>
struct Codec<Obj> {
    static constexpr ValueType type = ValueType::Object;
    static Value get(const Obj& v) { return v; }
    static void set(Obj& f, const Value& v) {
        if (auto* o = std::get_if<Obj>(&v)) f = *o;
        else mismatch(type, v);
    }
};
template <>
struct Codec<std::vector<Obj>> {
    static constexpr ValueType type = ValueType::ObjectList;
    static Value get(const std::vector<Obj>& v) { return v; }
    static void set(std::vector<Obj>& f, const Value& v) {
        if (auto* o = std::get_if<std::vector<Obj>>(&v)) f = *o;
        else mismatch(type, v);
    }
};
template <>
struct Codec<AudioClip> {
    static constexpr ValueType type = ValueType::Clip;
    static Value get(const AudioClip& v) { return v.name; }
    static void set(AudioClip& f, const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) f.name = *s;
        else mismatch(type, v);
    }
};
MaterialRef materialNamed(const std::string& name);
template <>
struct Codec<MaterialRef> {
    static constexpr ValueType type = ValueType::Material;
    static Value get(const MaterialRef& v) { return v ? v->name : std::string(); }
    static void set(MaterialRef& f, const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) f = materialNamed(*s);
        else mismatch(type, v);
    }
};
template <>
struct Codec<std::vector<MaterialRef>> {
    static constexpr ValueType type = ValueType::MaterialList;
    static Value get(const std::vector<MaterialRef>& v) {
        std::vector<std::string> names;
        for (auto& m : v) names.push_back(m ? m->name : std::string());
        return names;
    }
    static void set(std::vector<MaterialRef>& f, const Value& v) {
        auto* names = std::get_if<std::vector<std::string>>(&v);
        if (!names) mismatch(type, v);
        f.clear();
        for (auto& n : *names) f.push_back(materialNamed(n));
    }
};
template <class T>
struct Codec<Ref<T>> {
    static constexpr ValueType type = ValueType::Component;
    static Value get(const Ref<T>& v) { return v.obj; }
    static void set(Ref<T>& f, const Value& v) {
        auto* o = std::get_if<Obj>(&v);
        if (!o) mismatch(type, v);
        GameObject* g = objectOf(*o);
        T* ptr = g ? g->template get<T>() : nullptr;
        if (g && !ptr)
            throw ReflectError(std::string("object \"") + g->name + "\" has no " +
                               ComponentName<T>::value);
        f.obj = *o;
        f.ptr = ptr;
    }
};
template <class T>
struct Codec<std::vector<Ref<T>>> {
    static constexpr ValueType type = ValueType::ComponentList;
    static Value get(const std::vector<Ref<T>>& v) {
        std::vector<Obj> out;
        for (auto& r : v) out.push_back(r.obj);
        return out;
    }
    static void set(std::vector<Ref<T>>& f, const Value& v) {
        auto* list = std::get_if<std::vector<Obj>>(&v);
        if (!list) mismatch(type, v);
        std::vector<Ref<T>> out;
        for (Obj o : *list) {
            Ref<T> r;
            Codec<Ref<T>>::set(r, o);
            out.push_back(r);
        }
        f = std::move(out);
    }
};
// Enumerations travel as their integer value.
template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static constexpr ValueType type = ValueType::Int;
    static Value get(const E& v) { return static_cast<int>(v); }
    static void set(E& f, const Value& v) {
        if (auto* i = std::get_if<int>(&v)) f = static_cast<E>(*i);
        else mismatch(type, v);
    }
};

template <class F>
std::string componentTypeOf() {
    if constexpr (IsRef<F>::value) return ComponentName<typename IsRef<F>::type>::value;
    else if constexpr (IsRefList<F>::value) return ComponentName<typename IsRefList<F>::type>::value;
    else return {};
}
}  // namespace reflect_detail

template <class C>
class Describe {
public:
    explicit Describe(ClassInfo& info) : info_(info) {}

    template <class F>
    Describe& field(std::string name, F C::*member) {
        using Codec = reflect_detail::Codec<F>;
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberKind::Field;
        m.type = Codec::type;
        m.componentType = reflect_detail::componentTypeOf<F>();
        m.get = [member](const Component& c) {
            return Codec::get(static_cast<const C&>(c).*member);
        };
        m.set = [member](Component& c, const Value& v) { Codec::set(static_cast<C&>(c).*member, v); };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // An enumeration with names: it still travels as its integer value.
    template <class E>
        requires std::is_enum_v<E>
    Describe& field(std::string name, E C::*member, std::span<const std::string_view> names) {
        field(std::move(name), member);
        info_.members.back().names = names;
        return *this;
    }

    // Bounds for the number field described last.
    Describe& bounds(float lo, float hi) {
        MemberInfo& m = info_.members.back();
        m.bounded = true;
        m.lo = lo;
        m.hi = hi;
        m.set = [set = std::move(m.set), lo, hi](Component& c, const Value& v) {
            reflect_detail::checkBounds(v, lo, hi);
            set(c, v);
        };
        return *this;
    }

    Describe& handler(std::string name, void (C::*fn)()) {
        MemberInfo m = handlerBase(std::move(name), 0, ValueType::Int);
        m.invoke = [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); };
        info_.members.push_back(std::move(m));
        return *this;
    }
    Describe& handler(std::string name, void (C::*fn)(int)) {
        MemberInfo m = handlerBase(std::move(name), 1, ValueType::Int);
        m.invoke = [fn](Component& c, const Value& v) {
            int arg = 0;
            reflect_detail::Codec<int>::set(arg, v);
            (static_cast<C&>(c).*fn)(arg);
        };
        info_.members.push_back(std::move(m));
        return *this;
    }
    Describe& handler(std::string name, void (C::*fn)(std::string)) {
        MemberInfo m = handlerBase(std::move(name), 1, ValueType::String);
        m.invoke = [fn](Component& c, const Value& v) {
            std::string arg;
            reflect_detail::Codec<std::string>::set(arg, v);
            (static_cast<C&>(c).*fn)(arg);
        };
        info_.members.push_back(std::move(m));
        return *this;
    }

    template <class F, class I>
    Describe& statik(std::string name, F* p, I initial) {
        using Codec = reflect_detail::Codec<F>;
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberKind::Static;
        m.type = Codec::type;
        F init = static_cast<F>(initial);
        m.getStatic = [p] { return Codec::get(*p); };
        m.setStatic = [p](const Value& v) { Codec::set(*p, v); };
        m.reset = [p, init] { *p = init; };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // A static that is not a plain value (an instance slot): only reset on launch.
    template <class F>
    Describe& slot(std::string name, F* p) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberKind::Static;
        m.type = ValueType::Object;
        m.getStatic = [p] { return Value{p->obj}; };
        m.reset = [p] { *p = F{}; };
        info_.members.push_back(std::move(m));
        return *this;
    }

private:
    MemberInfo handlerBase(std::string name, int arity, ValueType arg) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberKind::Handler;
        m.arity = arity;
        m.argType = arg;
        return m;
    }
    ClassInfo& info_;
};

class Registry {
public:
    static Registry& get();

    template <class C>
    void add(std::string name) {
        if (find(name)) return;
        ClassInfo info;
        info.name = std::move(name);
        info.type = std::type_index(typeid(C));
        info.addTo = [](GameObject& o) -> Component& { return o.add<C>(); };
        Describe<C> d(info);
        C::describe(d);
        classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* classOf(const Component& c) const;
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

    // The live instance of a class in the running engine: the newest enabled one on an active
    // object, else the newest one (a behaviour on a panel never shown included). The engine's
    // objects are walked only when a component was created since the last walk for the class;
    // otherwise the pick is made again among the instances known, so that enabling,
    // activating and destroying are seen at once.
    Component* liveInstance(std::string_view className) const;
    Component* liveInstance(const ClassInfo& info) const;
    // Every static back to its initial value, as a new process would have them.
    void resetStatics() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace sw
