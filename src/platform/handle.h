// Generation-checked handles to scene objects: a handle to a destroyed object reads as missing,
// it never dangles. Index 0 with generation 0 is the null handle.
#pragma once

#include <cstdint>

namespace sw {

class GameObject;

struct Obj {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    GameObject* get() const;  // nullptr when null or destroyed
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    bool operator==(const Obj&) const = default;

    // Safe shorthands for the most common operations on a possibly missing object.
    void SetActive(bool active) const;
    bool activeSelf() const;
    bool activeInHierarchy() const;
};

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
