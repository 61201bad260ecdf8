// Generation-checked handles to scene objects: a handle to a destroyed object reads as missing,
// it never dangles. Index 0 with generation 0 is the null handle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sw {

class GameObject;

namespace detail {
// An engine's object table, by handle index. Handles resolve in the current engine, which
// publishes its table here: a lookup is the commonest thing a frame does, so it stays inline.
struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
};
extern const std::vector<ObjectSlot>* g_currentSlots;
}  // namespace detail

struct Obj {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    GameObject* get() const;  // nullptr when null or destroyed (or no engine runs)
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    bool operator==(const Obj&) const = default;

    // Safe shorthands for the most common operations on a possibly missing object.
    void SetActive(bool active) const;
    bool activeSelf() const;
    bool activeInHierarchy() const;
};

// Slot 0 is never filled and has generation 0, so the null handle needs no test of its own.
inline GameObject* Obj::get() const {
    const std::vector<detail::ObjectSlot>* slots = detail::g_currentSlots;
    if (!slots || index >= slots->size()) return nullptr;
    const detail::ObjectSlot& s = (*slots)[index];
    return s.generation == generation ? s.object.get() : nullptr;
}

// A reference to a component of type T on some object: missing when that object is gone.
template <class T>
struct Ref {
    Obj obj;
    T* ptr = nullptr;

    T* get() const { return obj.get() ? ptr : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return obj == o.obj && ptr == o.ptr; }
};

}  // namespace sw
