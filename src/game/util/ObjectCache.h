// A pool of scene objects copied from one template object: objects are handed out and taken back
// instead of being made and destroyed one by one, so a level copies its template only as often as the
// most objects it shows at once.
//
// Every object the pool made is either handed out (in list, in the order handed out) or waiting (in
// cacheList, first returned first handed out again), never both; a waiting object is inactive and a
// child of the template's parent, and waits only once. Nothing else should destroy pool objects while
// the pool is in use; one destroyed all the same is dropped from the pool instead of being handed out.
//
// Prepare makes copies ahead of need (at load): Create hands one out instead of copying the template
// when no object waits, so a pool prepared for the most objects it shows at once copies nothing in
// play. Prepared copies are neither handed out nor waiting until then.
//
// The pool is a plain object owned by the component that uses it. It can be neither copied nor moved:
// the copies it makes that carry ObjectRecycle point back at it, and it unhooks them when it goes.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ObjectCache {
public:
    /// An empty pool without a template: Create hands out nothing until SetTemp.
    ObjectCache() = default;
    /// An empty pool for the template go (see SetTemp).
    explicit ObjectCache(engine::GameObject* go);
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    /// Makes go (an object already in the scene; nullptr for none) the template: it is made inactive
    /// and never handed out itself. Copies return by themselves when go carries ObjectRecycle.
    void SetTemp(engine::GameObject* go);
    /// An object from the pool: the one returned longest ago (where it was left when returned: the
    /// caller places it), else a new copy of the template under the template's parent at the
    /// template's world placement. Made active when SelfActive, which starts its self-return wait.
    /// nullptr when the pool has no live template.
    engine::GameObject* Create(bool SelfActive = true);
    /// Makes copies of the template until count are prepared (see the header comment); nothing
    /// without a live template.
    void Prepare(int count);
    /// Takes go back: under the template's parent (keeping its world placement), inactive, waiting to
    /// be handed out again. A second return of a waiting object, the template itself and nullptr are
    /// ignored. Objects of another origin are taken in like the pool's own.
    void Recycle(engine::GameObject* go);
    /// Takes back every handed-out object, in the order they were handed out.
    void RecycleAll();
    /// Destroys every pool object (at the end of the frame) and forgets the template, which itself
    /// stays; Create hands out nothing until SetTemp.
    void Clear();

    /// The template, or nullptr.
    engine::GameObject* Temp() const { return temp.Get(); }
    bool IsSelfRecycle() const { return SelfRecycle; }
    /// Handed-out objects, in the order handed out (entries read as none once destroyed elsewhere).
    const std::vector<engine::Ref<engine::GameObject>>& HandedOut() const { return list; }
    /// Waiting objects, the next one to be handed out first.
    const std::deque<engine::Ref<engine::GameObject>>& Waiting() const { return cacheList; }

private:
    std::vector<engine::Ref<engine::GameObject>> list;
    std::deque<engine::Ref<engine::GameObject>> cacheList;
    std::vector<engine::Ref<engine::GameObject>> m_prepared;  // made ahead, never shown yet
    engine::Ref<engine::GameObject> temp;
    bool SelfRecycle = false;

    bool IsWaiting(const engine::GameObject& go) const;
    /// A new inactive copy of the live template tmpl under its parent, hooked to this pool.
    engine::GameObject* Copy(engine::GameObject& tmpl);
    /// Puts a returned object where waiting objects belong and hides it.
    void Stow(engine::GameObject& go) const;
};
