#include "engine/spline/Notice.h"

#include <algorithm>

namespace engine {

Notice::Id Notice::Add(std::function<void()> fn, const Object* owner, bool once) {
    if (!fn) return 0;
    Entry e;
    e.id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;  // wrapped: 0 stays "none"
    e.fn = std::move(fn);
    e.owner.Reset(owner);
    e.owned = owner != nullptr;
    e.once = once;
    m_entries.push_back(std::move(e));
    return m_entries.back().id;
}

Notice::Id Notice::Subscribe(std::function<void()> fn, const Object* owner) {
    return Add(std::move(fn), owner, false);
}

Notice::Id Notice::SubscribeOnce(std::function<void()> fn, const Object* owner) {
    return Add(std::move(fn), owner, true);
}

bool Notice::Unsubscribe(Id id) {
    for (Entry& e : m_entries) {
        if (e.id != id || e.removed) continue;
        e.removed = true;
        Compact();
        return true;
    }
    return false;
}

bool Notice::IsSubscribed(Id id) const {
    return id != 0 && std::any_of(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& e) { return e.id == id && !Gone(e); });
}

int Notice::Count() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return !Gone(e); }));
}

void Notice::Raise() {
    ++m_raising;
    // Entries added by the callbacks land beyond n and wait for the next raise; the vector may grow
    // meanwhile, so each entry is looked up by index and its callback copied out before the call.
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        if (Gone(e)) {
            e.removed = true;
            continue;
        }
        std::function<void()> fn;
        if (e.once) {
            e.removed = true;
            fn = std::move(e.fn);
        } else {
            fn = e.fn;
        }
        fn();
    }
    --m_raising;
    Compact();
}

void Notice::Clear() {
    for (Entry& e : m_entries)
        e.removed = true;
    Compact();
}

void Notice::Compact() {
    if (m_raising > 0) return;
    std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
}

}  // namespace engine
