// Looking an object up by name within one subtree, where a scene holds several of that name.
#pragma once

#include <string_view>

#include "platform/object.h"

namespace sw::test {

// The first object called `name` in the subtree under `root`, depth first; null when none is.
inline Obj findUnder(Obj root, std::string_view name) {
    GameObject* o = root.get();
    if (!o) return {};
    if (o->name == name) return root;
    for (Obj c : o->transform.children())
        if (Obj f = findUnder(c, name)) return f;
    return {};
}

}  // namespace sw::test
