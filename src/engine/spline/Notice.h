// A list of callbacks raised together when something happened: a follower reached the end of its
// spline, a path module rebuilt its output. Callbacks run on the main thread, inside the frame phase
// that raised the notice.
//
// Ordering rules:
// - Callbacks run in the order they were subscribed.
// - A callback subscribed while the notice is being raised waits for the next raise.
// - A callback unsubscribed while the notice is being raised is not called afterwards, even in this
//   raise.
// - A subscription with an owner is dropped once the owner is destroyed or being destroyed, so a
//   callback that captures a component never outlives it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Notice {
public:
    /// Names one subscription; 0 is never handed out.
    using Id = std::uint32_t;

    Notice() = default;
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    /// Adds fn for every raise from now on. With an owner, fn is dropped once the owner is gone.
    Id Subscribe(std::function<void()> fn, const Object* owner = nullptr);
    /// Adds fn for the next raise only.
    Id SubscribeOnce(std::function<void()> fn, const Object* owner = nullptr);
    /// Removes a subscription; false when it was not (or no longer) there.
    bool Unsubscribe(Id id);
    bool IsSubscribed(Id id) const;
    /// Subscriptions that would be called by a raise now.
    int Count() const;
    /// Calls every subscribed callback once, in subscription order.
    void Raise();
    void Clear();

private:
    struct Entry {
        Id id = 0;
        std::function<void()> fn;
        Ref<const Object> owner;
        bool owned = false;
        bool once = false;
        bool removed = false;
    };

    std::vector<Entry> m_entries;
    Id m_nextId = 1;
    int m_raising = 0;  // nesting depth: entries are only erased when no raise is walking them

    Id Add(std::function<void()> fn, const Object* owner, bool once);
    bool Gone(const Entry& e) const { return e.removed || (e.owned && !e.owner.IsLive()); }
    void Compact();
};

}  // namespace engine
