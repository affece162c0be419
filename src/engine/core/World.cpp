#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace engine {
namespace {

// Timers compare against the frame's clock; the tolerance absorbs the rounding of summed steps so that
// a 2 s wait started on frame F runs on frame F + 120 at 60 frames a second.
constexpr double kTimeTolerance = 1e-6;
// Timer slots made up front: more than a ride keeps pending at once, so play never grows the pool.
constexpr std::size_t kTimerSlots = 128;

}  // namespace

World::World(ServiceRegistry* services) : m_services(services) {
    m_timers.reserve(kTimerSlots);
    m_dueScratch.reserve(kTimerSlots);
}

World::~World() {
    Clear();
}

// --- objects -------------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    if (parent) {
        ref.m_parent = parent;
        ref.m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->m_children.push_back(std::move(object));
    } else {
        m_roots.push_back(std::move(object));
    }
    return ref;
}

void World::MarkSubtreeDestroying(GameObject& object) {
    object.MarkDestroying();
    for (const auto& c : object.m_components)
        c->MarkDestroying();
    for (const auto& child : object.m_children)
        MarkSubtreeDestroying(*child);
}

void World::Destroy(GameObject& object) {
    if (object.IsDestroying()) return;
    MarkSubtreeDestroying(object);
    m_destroyObjects.emplace_back(object);
}

void World::Destroy(Component& component) {
    if (component.IsDestroying()) return;
    component.MarkDestroying();
    m_destroyComponents.emplace_back(component);
}

void World::MarkPersistent(GameObject& object) {
    if (object.Parent()) object.SetParent(nullptr, true);
    object.m_persistent = true;
}

GameObject* World::FindActive(std::string_view name) const {
    std::vector<GameObject*> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* at = stack.back();
        stack.pop_back();
        if (!at->ActiveInHierarchy() || at->IsDestroying()) continue;
        if (at->Name() == name) return at;
        const auto& children = at->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

void World::Awaken(GameObject& root) {
    if (!root.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < root.m_components.size(); ++i) {
        Component& c = *root.m_components[i];
        if (!c.WasCreated() && !c.IsDestroying()) CreateHook(c);
    }
    for (std::size_t i = 0; i < root.m_children.size(); ++i)
        Awaken(*root.m_children[i]);
}

std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& list = object.m_parent ? object.m_parent->m_children : m_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    PS_ASSERT(it != list.end(), "object not found under its parent");
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    object.m_parent = nullptr;
    return owned;
}

void World::AttachRoot(std::unique_ptr<GameObject> object) {
    m_roots.push_back(std::move(object));
}

// --- component hooks -----------------------------------------------------------------------------

void World::Register(Component& component) {
    component.m_registered = true;
    component.m_index = m_components.size();
    component.m_createdFrame = m_time.frameCount;
    m_components.push_back(&component);
    m_pendingStart.emplace_back(component);
    const bool wants[2] = {!component.m_noUpdate, !component.m_noAfterUpdate};
    for (int list = 0; list < 2; ++list) {
        if (!wants[list]) continue;
        component.m_hookSlot[list] = m_hookLists[list].size();
        m_hookLists[list].push_back(&component);
    }
}

void World::Unregister(Component& component) {
    if (!component.m_registered) return;
    component.m_registered = false;
    m_components[component.m_index] = nullptr;
    m_componentsDirty = true;
    for (int list = 0; list < 2; ++list) {
        std::size_t& slot = component.m_hookSlot[list];
        if (slot == Component::kNoSlot) continue;
        m_hookLists[list][slot] = nullptr;
        slot = Component::kNoSlot;
        m_hookHoles = true;
    }
}

void World::CloseHookHoles() {
    for (int list = 0; list < 2; ++list) {
        std::size_t kept = 0;
        for (Component* c : m_hookLists[list]) {
            if (!c) continue;
            c->m_hookSlot[list] = kept;
            m_hookLists[list][kept++] = c;
        }
        m_hookLists[list].resize(kept);
    }
    m_hookHoles = false;
}

void World::CreateHook(Component& component) {
    component.MarkCreated();
    Register(component);
    component.OnCreated();
    if (component.IsActiveAndEnabled()) EnableHook(component);
}

void World::EnableHook(Component& component) {
    if (component.IsLive() || !component.IsActiveAndEnabled()) return;
    component.MarkLive(true);
    component.OnEnabled();
}

void World::DisableHook(Component& component) {
    if (!component.IsLive()) return;
    component.MarkLive(false);
    ++component.m_timerEpoch;
    component.OnDisabled();
}

void World::SendTriggerEntered(GameObject& target, GameObject& other) {
    for (std::size_t i = 0; i < target.m_components.size(); ++i) {
        Component& c = *target.m_components[i];
        if (c.WasCreated() && c.IsActiveAndEnabled()) c.OnTriggerEntered(other);
    }
}

void World::SendVisibility(GameObject& target, bool visible) {
    for (std::size_t i = 0; i < target.m_components.size(); ++i) {
        Component& c = *target.m_components[i];
        if (!c.WasCreated() || c.IsDestroying()) continue;
        if (visible) {
            c.OnEnteredView();
        } else {
            c.OnLeftView();
        }
    }
}

void World::NotifyApplicationPaused(bool paused) {
    std::size_t n = m_components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationPaused(paused);
    }
}

// --- timers --------------------------------------------------------------------------------------

void World::AddTimer(Component& owner, float delay, float interval, TimerCallback fn, TimeBase base) {
    // Like a sequence started on an inactive object, a timer of a component that is not running
    // would never be allowed to run: drop it now.
    if (!owner.IsActiveAndEnabled() || !fn) return;
    std::uint32_t slot = m_freeTimer;
    if (slot != kNoTimer) {
        m_freeTimer = m_timers[slot].nextFree;
    } else {
        slot = static_cast<std::uint32_t>(m_timers.size());
        m_timers.emplace_back();
    }
    Timer& t = m_timers[slot];
    t.owner.Reset(&owner);
    t.epoch = owner.m_timerEpoch;
    t.unscaled = base == TimeBase::Unscaled;
    t.due = m_time.Now(t.unscaled) + static_cast<double>(delay);
    t.interval = interval > 0.0f ? static_cast<double>(interval) : 0.0;
    t.used = true;
    t.startFrame = m_time.frameCount;
    t.order = m_timersStarted++;
    t.fn = std::move(fn);
}

bool World::TimerLive(const Timer& t) const {
    const Component* owner = t.owner.Get();
    return t.used && owner && owner->m_timerEpoch == t.epoch && !owner->IsDestroying();
}

void World::FreeTimer(std::uint32_t slot) {
    Timer& t = m_timers[slot];
    t.owner.Reset();
    t.fn.Reset();
    t.used = false;
    t.nextFree = m_freeTimer;
    m_freeTimer = slot;
}

void World::RunTimers() {
    // Kept between frames: once grown, a frame's due list allocates nothing.
    std::vector<DueTimer>& due = m_dueScratch;
    due.clear();
    const std::size_t n = m_timers.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Timer& t = m_timers[i];
        if (!TimerLive(t)) continue;
        if (t.startFrame >= m_time.frameCount) continue;  // never in the frame it was started
        if (m_time.Now(t.unscaled) + kTimeTolerance >= t.due)
            due.push_back({t.due, t.order, static_cast<std::uint32_t>(i)});
    }
    // By due time, ties in the order they were started (a stable sort would take a buffer each frame).
    std::sort(due.begin(), due.end(), [](const DueTimer& a, const DueTimer& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (const DueTimer& d : due) {
        // Callbacks may add timers (the pool can grow and move), cancel this one or clear the world:
        // look it up afresh.
        if (d.slot >= m_timers.size()) continue;
        Timer& t = m_timers[d.slot];
        if (t.order != d.order || !TimerLive(t)) continue;
        // The callback runs from here, so the pool may move while it runs.
        TimerCallback fn = std::move(t.fn);
        const bool repeats = t.interval > 0.0;
        if (repeats) {
            t.due += t.interval;
        } else {
            FreeTimer(d.slot);
        }
        fn();
        // A repeating timer keeps its slot (only this function frees slots): its callback goes back.
        if (repeats && d.slot < m_timers.size() && m_timers[d.slot].order == d.order)
            m_timers[d.slot].fn = std::move(fn);
    }
    // Timers whose owner went, was disabled or cancelled them give their slots back.
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i].used && !TimerLive(m_timers[i])) FreeTimer(static_cast<std::uint32_t>(i));
    }
}

// --- counts --------------------------------------------------------------------------------------

std::size_t World::ObjectCount() const {
    std::size_t n = 0;
    std::vector<const GameObject*> stack;
    for (const auto& root : m_roots)
        stack.push_back(root.get());
    while (!stack.empty()) {
        const GameObject* at = stack.back();
        stack.pop_back();
        ++n;
        for (const auto& child : at->Children())
            stack.push_back(child.get());
    }
    return n;
}

std::size_t World::TimerCount() const {
    return static_cast<std::size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](const Timer& t) {
        const Component* owner = t.owner.Get();
        return owner && owner->m_timerEpoch == t.epoch && !owner->IsDestroying();
    }));
}

// --- the frame -----------------------------------------------------------------------------------

void World::AddSystem(Phase phase, System& system) {
    PS_ASSERT(phase != Phase::FirstFrame && phase != Phase::Timers && phase != Phase::AfterUpdate,
              "hook-driven phases take no systems");
    m_systems[static_cast<int>(phase)].push_back(&system);
}

void World::RemoveSystem(System& system) {
    for (auto& list : m_systems)
        std::erase(list, &system);
}

void World::RunSystems(Phase phase) {
    auto& list = m_systems[static_cast<int>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->RunPhase(phase);
}

void World::Frame(double realDelta) {
    if (realDelta < 0.0) realDelta = 0.0;
    m_time.frameCount += 1;
    m_time.unscaledDeltaTime = static_cast<float>(realDelta);
    m_time.deltaTime = static_cast<float>(realDelta * static_cast<double>(m_time.timeScale));
    m_time.unscaledTime += realDelta;
    m_time.time += realDelta * static_cast<double>(m_time.timeScale);

    RunSystems(Phase::Input);       // input state for this frame; service callbacks
    RunSystems(Phase::Physics);     // physics step and trigger-entered hooks
    RunFirstFrameHooks();           // components created in an earlier frame start now
    RunSystems(Phase::Update);      // work done for many components at once, before their own hooks
    RunUpdateHooks(false);          // every-frame hooks
    RunTimers();                    // due timed sequences and repeating timers
    RunSystems(Phase::Tweens);      // tweens, scaled then unscaled
    RunSystems(Phase::Followers);   // path followers
    RunUpdateHooks(true);           // after-every-frame hooks
    RunSystems(Phase::Visibility);  // became visible / invisible
    RunSystems(Phase::Render);      // drawing
    // Destruction comes last so that every phase above walked a tree that did not change under it.
    FlushDestroyed();
    RunSystems(Phase::Destroy);
    ApplySceneChange();
}

void World::RunFirstFrameHooks() {
    // The walk goes over a copy kept between frames (no allocation once grown); what waits goes back
    // to the front of m_pendingStart, before what the hooks below create.
    std::vector<Ref<Component>>& pending = m_startScratch;
    pending.swap(m_pendingStart);
    m_pendingStart.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i].Get();
        if (!c || c->HasStarted() || c->IsDestroying()) continue;
        if (c->m_createdFrame >= m_time.frameCount || !c->IsActiveAndEnabled()) {
            if (kept != i) pending[kept] = std::move(pending[i]);
            ++kept;
            continue;
        }
        c->MarkStarted();
        c->OnFirstFrame();
    }
    pending.resize(kept);
    // Components created by the hooks above were added to m_pendingStart meanwhile.
    pending.insert(pending.end(), m_pendingStart.begin(), m_pendingStart.end());
    m_pendingStart.swap(pending);
    pending.clear();
}

void World::RunUpdateHooks(bool after) {
    std::vector<Component*>& list = m_hookLists[after ? 1 : 0];
    // Components made by the hooks are appended and first run next frame, as their start is then.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (after ? c->m_noAfterUpdate : c->m_noUpdate) {
            // Its empty default ran once: it leaves the list.
            list[i] = nullptr;
            c->m_hookSlot[after ? 1 : 0] = Component::kNoSlot;
            m_hookHoles = true;
            continue;
        }
        if (!c->HasStarted() || !c->IsActiveAndEnabled()) continue;
        if (after) {
            c->OnAfterUpdate();
        } else {
            c->OnUpdate();
        }
    }
}

// --- destruction and scene changes ---------------------------------------------------------------

void World::RunDestroyHooks(GameObject& object) {
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        DisableHook(c);
        if (c.WasCreated()) c.OnDestroyed();
        Unregister(c);
    }
    for (std::size_t i = 0; i < object.m_children.size(); ++i)
        RunDestroyHooks(*object.m_children[i]);
}

void World::DestroyNow(GameObject& object) {
    MarkSubtreeDestroying(object);
    RunDestroyHooks(object);
    std::unique_ptr<GameObject> owned = Detach(object);
    // Freed here: every Ref into the subtree reads as none from now on.
}

void World::DestroyNow(Component& component) {
    DisableHook(component);
    if (component.WasCreated()) component.OnDestroyed();
    Unregister(component);
    auto& list = component.m_owner->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void World::FlushDestroyed() {
    // Destroy hooks may ask for more destruction: loop until nothing is left.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(m_destroyComponents);
        for (const Ref<Component>& ref : components) {
            if (Component* c = ref.Get()) DestroyNow(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(m_destroyObjects);
        for (const Ref<GameObject>& ref : objects) {
            if (GameObject* o = ref.Get()) DestroyNow(*o);
        }
    }
    if (m_componentsDirty) {
        std::erase(m_components, nullptr);
        for (std::size_t i = 0; i < m_components.size(); ++i)
            m_components[i]->m_index = i;
        m_componentsDirty = false;
    }
    if (m_hookHoles) CloseHookHoles();
}

void World::RequestSceneChange(std::function<void()> load) {
    m_pendingScene = std::move(load);
}

void World::ApplySceneChange() {
    if (!m_pendingScene) return;
    std::function<void()> load = std::move(m_pendingScene);
    m_pendingScene = nullptr;
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : m_roots) {
        if (!root->m_persistent) doomed.emplace_back(*root);
    }
    for (const Ref<GameObject>& ref : doomed) {
        if (GameObject* o = ref.Get()) Destroy(*o);
    }
    FlushDestroyed();
    load();
}

void World::Clear() {
    m_pendingScene = nullptr;
    while (!m_roots.empty()) {
        for (const auto& root : m_roots)
            Destroy(*root);
        FlushDestroyed();
    }
    m_timers.clear();
    m_freeTimer = kNoTimer;
    m_pendingStart.clear();
    m_components.clear();
    for (auto& list : m_hookLists)
        list.clear();
}

}  // namespace engine
