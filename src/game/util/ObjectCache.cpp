#include "game/util/ObjectCache.h"

#include <algorithm>
#include <utility>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "game/util/ObjectRecycle.h"

ObjectCache::ObjectCache(engine::GameObject* go) {
    SetTemp(go);
}

ObjectCache::~ObjectCache() {
    auto unhook = [this](const engine::Ref<engine::GameObject>& ref) {
        engine::GameObject* go = ref.Get();
        if (!go) return;
        if (auto* recycle = go->GetComponent<ObjectRecycle>(); recycle && recycle->GetCache() == this) {
            recycle->SetCache(nullptr);
        }
    };
    std::for_each(list.begin(), list.end(), unhook);
    std::for_each(cacheList.begin(), cacheList.end(), unhook);
    std::for_each(m_prepared.begin(), m_prepared.end(), unhook);
}

void ObjectCache::SetTemp(engine::GameObject* go) {
    temp = go;
    SelfRecycle = false;
    if (!go) return;
    go->SetActive(false);
    SelfRecycle = go->GetComponent<ObjectRecycle>() != nullptr;
}

engine::GameObject* ObjectCache::Create(bool SelfActive) {
    engine::GameObject* tmpl = temp.IsLive() ? temp.Get() : nullptr;
    if (!tmpl) return nullptr;

    engine::GameObject* go = nullptr;
    while (!go && !cacheList.empty()) {
        engine::Ref<engine::GameObject> next = cacheList.front();
        cacheList.pop_front();
        if (next.IsLive()) go = next.Get();
    }
    while (!go && !m_prepared.empty()) {
        engine::Ref<engine::GameObject> next = m_prepared.back();
        m_prepared.pop_back();
        if (next.IsLive() && !next->IsDestroying()) go = next.Get();
    }
    if (!go) go = Copy(*tmpl);
    // Listed before it is shown: a hook that returns it at once must find it handed out.
    list.emplace_back(go);
    if (SelfActive) go->SetActive(true);
    return go;
}

engine::GameObject* ObjectCache::Copy(engine::GameObject& tmpl) {
    // Copies must start inactive so that their pool is known before their first showing; the
    // template is kept inactive for that.
    tmpl.SetActive(false);
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::GameObject* go = runtime.GetContent().Clone(runtime.GetWorld(), tmpl, tmpl.Parent());
    if (SelfRecycle) {
        if (auto* recycle = go->GetComponent<ObjectRecycle>()) recycle->SetCache(this);
    }
    return go;
}

void ObjectCache::Prepare(int count) {
    engine::GameObject* tmpl = temp.IsLive() ? temp.Get() : nullptr;
    if (!tmpl || count <= 0) return;
    std::erase_if(m_prepared, [](const engine::Ref<engine::GameObject>& r) { return !r.IsLive(); });
    // Room for them all to be handed out and to wait again without the lists growing.
    const auto n = static_cast<std::size_t>(count);
    list.reserve(list.size() + n);
    m_prepared.reserve(n);
    while (m_prepared.size() < n)
        m_prepared.emplace_back(Copy(*tmpl));
}

void ObjectCache::Recycle(engine::GameObject* go) {
    if (!go || IsWaiting(*go) || temp == go) return;
    std::erase_if(list, [go](const engine::Ref<engine::GameObject>& r) { return r == go || !r; });
    // One being destroyed would be handed out dead; it only leaves the handed-out list.
    if (go->IsDestroying()) return;
    // Queued before it is hidden: a hide hook that returns it again finds it waiting.
    cacheList.emplace_back(go);
    Stow(*go);
}

void ObjectCache::RecycleAll() {
    // Hide hooks may hand objects out or return them: walk what was handed out when the call began.
    std::vector<engine::Ref<engine::GameObject>> handed = std::exchange(list, {});
    for (const engine::Ref<engine::GameObject>& ref : handed) {
        engine::GameObject* go = ref.IsLive() ? ref.Get() : nullptr;
        if (!go || IsWaiting(*go) || temp == go) continue;
        cacheList.emplace_back(go);
        Stow(*go);
    }
}

void ObjectCache::Clear() {
    std::vector<engine::Ref<engine::GameObject>> handed = std::exchange(list, {});
    std::deque<engine::Ref<engine::GameObject>> waiting = std::exchange(cacheList, {});
    std::vector<engine::Ref<engine::GameObject>> prepared = std::exchange(m_prepared, {});
    temp.Reset();
    SelfRecycle = false;
    engine::World& world = engine::Runtime::Current().GetWorld();
    for (const auto& ref : handed) {
        if (engine::GameObject* go = ref.Get()) world.Destroy(*go);
    }
    for (const auto& ref : waiting) {
        if (engine::GameObject* go = ref.Get()) world.Destroy(*go);
    }
    for (const auto& ref : prepared) {
        if (engine::GameObject* go = ref.Get()) world.Destroy(*go);
    }
}

bool ObjectCache::IsWaiting(const engine::GameObject& go) const {
    return std::any_of(cacheList.begin(), cacheList.end(),
                       [&go](const engine::Ref<engine::GameObject>& r) { return r == &go; });
}

void ObjectCache::Stow(engine::GameObject& go) const {
    // Without a template there is no home to go back to: the object stays where it is.
    if (engine::GameObject* tmpl = temp.Get()) {
        if (go.Parent() != tmpl->Parent()) go.SetParent(tmpl->Parent(), true);
    }
    go.SetActive(false);
}
