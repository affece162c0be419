// An event of a widget (a button's click, a toggle's change) with any number of listeners.
//
// Rules:
// - Listeners run in the order they were added, each once per Fire.
// - A listener added during a Fire first runs at the next Fire; one removed during a Fire (by itself
//   or another) does not run again, not even later in the same Fire.
// - A listener given an owner is dropped, without running, once that owner has been asked to be
//   destroyed, so a click never reaches a view that is going away.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Names one listener of one event, for removing it. 0 is no listener.
using ListenerId = std::uint64_t;

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener at the end; returns its id (never 0). An empty function adds nothing and
    /// returns 0.
    ListenerId Listen(Listener fn, const Object* owner = nullptr) {
        if (!fn) return 0;
        ListenerId id = ++m_nextId;
        m_entries.push_back({id, std::move(fn), Ref<const Object>(owner), owner != nullptr});
        return id;
    }
    /// Removes a listener; an id that is not (or no longer) here does nothing.
    void Unlisten(ListenerId id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { m_entries.clear(); }
    /// Listeners that would run at the next Fire.
    int ListenerCount() const {
        return static_cast<int>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.Live(); }));
    }

    /// Runs every listener with args, under the rules in the header comment.
    void Fire(Args... args) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.Live(); });
        std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id) || !e.Live()) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        Ref<const Object> owner;
        bool owned;
        bool Live() const { return !owned || owner.IsLive(); }
    };

    std::vector<Entry> m_entries;
    ListenerId m_nextId = 0;

    bool Contains(ListenerId id) const {
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    }
};

}  // namespace engine
