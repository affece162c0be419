// A pool of components of one kind T, copied from a template object and handed out again once
// returned. Unlike ObjectCache it leaves showing and resetting an item to the caller and the item's
// own Hide and Destroy.
#pragma once

#include <algorithm>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

/// What a ClassCache needs of its items.
class ClassCacheTMethod {
public:
    virtual ~ClassCacheTMethod() = default;
    /// The item destroys itself (its object, as a rule); called by ClassCache::Clear.
    virtual void Destroy() = 0;
    /// The item hides itself; called when it is returned.
    virtual void Hide() = 0;
};

template <typename T>
class ClassCache {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<ClassCacheTMethod, T>,
                  "ClassCache items are components that implement ClassCacheTMethod");

public:
    ClassCache() = default;

    /// The item returned longest ago, else the T of a new copy of go made at the top level of the
    /// scene, at go's world placement. The item is neither shown nor reset. nullptr when a new copy
    /// has no T; that copy is destroyed again, as nothing could ever reach it.
    T* Create(engine::GameObject& go) {
        T* item = nullptr;
        while (!item && !cacheList.empty()) {
            engine::Ref<T> next = cacheList.front();
            cacheList.pop_front();
            if (next.IsLive()) item = next.Get();
        }
        if (!item) {
            engine::Runtime& runtime = engine::Runtime::Current();
            engine::GameObject* copy = runtime.GetContent().Clone(runtime.GetWorld(), go, nullptr);
            item = copy->GetComponent<T>();
            if (!item) {
                runtime.GetWorld().Destroy(*copy);
                return nullptr;
            }
        }
        list.emplace_back(item);
        return item;
    }

    /// Hides t and queues it to be handed out again. A second return of a waiting item, and nullptr,
    /// are ignored: queued twice, one item would go to two users.
    void Recycle(T* t) {
        if (!t || std::find(cacheList.begin(), cacheList.end(), engine::Ref<T>(t)) != cacheList.end()) return;
        t->Hide();
        std::erase_if(list, [t](const engine::Ref<T>& r) { return r == t || !r; });
        cacheList.emplace_back(t);
    }

    /// Has every item, handed out and waiting, destroy itself, and empties the pool.
    void Clear() {
        // Destroy may reach back into the pool: walk what it held when the call began.
        std::vector<engine::Ref<T>> handed = std::exchange(list, {});
        std::deque<engine::Ref<T>> waiting = std::exchange(cacheList, {});
        for (const engine::Ref<T>& ref : handed) {
            if (T* item = ref.Get()) item->Destroy();
        }
        for (const engine::Ref<T>& ref : waiting) {
            if (T* item = ref.Get()) item->Destroy();
        }
    }

    /// Handed-out items, in the order handed out.
    const std::vector<engine::Ref<T>>& HandedOut() const { return list; }
    /// Returned items, the next one to be handed out first.
    const std::deque<engine::Ref<T>>& Waiting() const { return cacheList; }

private:
    std::vector<engine::Ref<T>> list;
    std::deque<engine::Ref<T>> cacheList;
};
