// The live components of one kind (enabled, on an object active in the hierarchy), one list per
// engine, kept as they come and go: the window walks these each frame instead of every object.
// A component joins from its onLiveChanged(true), leaves from onLiveChanged(false) and from its
// destructor (an engine going down frees its objects without callbacks). The list is in no
// particular order: a leaver's place goes to the last one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sw {

class Engine;
namespace detail {
// The engine whose objects are changing: the running one, or one going down.
const Engine* liveListEngine();
}  // namespace detail

template <class T>
class LiveList {
public:
    // Where a component stands in a list; a copy (Instantiate's) is in none until it goes live.
    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) {}
        Entry& operator=(const Entry&) { return *this; }

    private:
        friend class LiveList;
        const Engine* engine_ = nullptr;
        std::size_t index_ = 0;
    };

    static const std::vector<T*>& of(const Engine& engine) {
        static const std::vector<T*> none;
        for (auto& [e, list] : lists())
            if (e == &engine) return list;
        return none;
    }

    // `item.*entry` says where it stands; it joins the current engine's list.
    static void set(T& item, Entry T::*entry, bool live) {
        Entry& at = item.*entry;
        if (live == (at.engine_ != nullptr)) return;
        if (!live) {
            leave(item, entry);
            return;
        }
        const Engine* engine = detail::liveListEngine();
        if (!engine) return;
        std::vector<T*>& list = listOf(engine);
        at.engine_ = engine;
        at.index_ = list.size();
        list.push_back(&item);
    }

    static void leave(T& item, Entry T::*entry) {
        Entry& at = item.*entry;
        if (!at.engine_) return;
        auto& all = lists();
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const auto& l) { return l.first == at.engine_; });
        at.engine_ = nullptr;
        if (it == all.end()) return;
        std::vector<T*>& list = it->second;
        if (at.index_ < list.size() && list[at.index_] == &item) {
            T* last = list.back();
            list[at.index_] = last;
            (last->*entry).index_ = at.index_;
            list.pop_back();
        }
        if (list.empty()) all.erase(it);
    }

private:
    using Lists = std::vector<std::pair<const Engine*, std::vector<T*>>>;
    static Lists& lists() {
        static Lists l;
        return l;
    }
    static std::vector<T*>& listOf(const Engine* engine) {
        for (auto& [e, list] : lists())
            if (e == engine) return list;
        lists().emplace_back(engine, std::vector<T*>{});
        return lists().back().second;
    }
};

}  // namespace sw
