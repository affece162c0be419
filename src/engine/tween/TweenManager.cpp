#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Assert.h"
#include "engine/core/CurrentWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Elapsed time is a sum of float frame steps; the tolerance absorbs its rounding so that a 1 s tween
// at 60 frames a second ends on frame 60 rather than 61.
constexpr double kTimeTolerance = 1e-6;

// Exact at both ends (unlike a + (b - a) * k), so the end value comes out as given.
float Mix(float a, float b, float k) {
    return a * (1.0f - k) + b * k;
}
glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float k) {
    return a * (1.0f - k) + b * k;
}

// Negative, zero and NaN durations and delays all mean none.
float NonNegative(float seconds) {
    return seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

// --- ids and handles ------------------------------------------------------------------------------

TweenId::TweenId(const Transform& placement) : m_object(&placement.Owner()) {}

bool TweenId::Matches(const TweenId& other) const {
    if (const Object* object = m_object.Get()) return object == other.m_object.Get();
    return !m_text.empty() && other.m_object.Get() == nullptr && m_text == other.m_text;
}

bool TweenHandle::IsRunning() const {
    const TweenManager* manager = Manager();
    return manager && manager->IsAlive(m_slot, m_generation);
}

void TweenHandle::Kill(KillMode mode) const {
    if (TweenManager* manager = Manager()) manager->KillHandle(m_slot, m_generation, mode);
}

// --- slots ----------------------------------------------------------------------------------------

struct TweenManager::Slot {
    std::uint32_t generation = 0;  // bumped when the tween ends: older handles read as none
    State state = State::Free;
    Kind kind = Kind::Float;
    TimeBase timeBase = TimeBase::Scaled;
    Ease ease = kDefaultEase;
    bool hasTarget = false;
    bool hasOwner = false;
    int loops = 1;  // -1: without end
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;
    Ref<const Object> target;  // none for plain values
    Ref<const Object> owner;
    Transform* transform = nullptr;  // the target's, for the placement kinds
    double valueFrom = 0.0;          // Float and Int
    double valueTo = 0.0;
    glm::vec3 from{0.0f};  // Position, Height (y), Scale, RotationAngles
    glm::vec3 to{0.0f};
    glm::quat rotationFrom{1.0f, 0.0f, 0.0f, 0.0f};  // Rotation
    glm::quat rotationTo{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<glm::vec3> path;      // Path: the start, then the points
    std::vector<float> pathDistance;  // distance along the path to each of its points
    TweenId id;
    std::function<void(float)> setFloat;
    std::function<void(int)> setInt;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

TweenManager::TweenManager(World& world) : m_world(world) {
    m_world.AddSystem(Phase::Tweens, *this);
}

TweenManager::~TweenManager() {
    m_world.RemoveSystem(*this);
}

TweenManager& TweenManager::Current() {
    return CurrentWorld().Service<TweenManager>();
}

TweenManager::Slot& TweenManager::At(std::uint32_t index) const {
    return m_chunks[index / kChunkSize][index % kChunkSize];
}

std::uint32_t TweenManager::Make(Kind kind, const Object* target, float seconds, TweenDef&& def) {
    // A path takes a slot that held a path before, whose lists keep their storage; other kinds take
    // those only when no other slot is free.
    std::vector<std::uint32_t>* from = &m_free;
    if ((kind == Kind::Path && !m_freeWithPath.empty()) || m_free.empty()) from = &m_freeWithPath;
    std::uint32_t index;
    if (!from->empty()) {
        index = from->back();
        from->pop_back();
    } else {
        if (m_slotCount % kChunkSize == 0) AddChunk();
        index = m_slotCount++;
    }
    Slot& s = At(index);
    s.state = State::Running;
    s.kind = kind;
    s.timeBase = def.timeBase;
    s.ease = def.ease;
    s.loops = def.loops < 0 ? -1 : std::max(def.loops, 1);
    s.duration = NonNegative(seconds);
    s.delay = NonNegative(def.delay);
    s.elapsed = 0.0;
    s.hasTarget = target != nullptr;
    s.target.Reset(target);
    s.transform = nullptr;
    // An owner counts when it was live when given; one already gone reads the same as none.
    s.hasOwner = def.owner.Get() != nullptr;
    s.owner = std::move(def.owner);
    s.id = std::move(def.id);
    s.onUpdate = std::move(def.onUpdate);
    s.onComplete = std::move(def.onComplete);
    m_added.push_back(index);
    return index;
}

void TweenManager::AddChunk() {
    m_chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
    // Room for every slot in the lists, so that making and ending tweens allocates nothing until the
    // next chunk.
    const std::size_t slots = m_chunks.size() * kChunkSize;
    m_free.reserve(slots);
    m_freeWithPath.reserve(slots);
    m_added.reserve(slots);
    for (std::vector<std::uint32_t>& list : m_running)
        list.reserve(slots);
}

TweenHandle TweenManager::HandleOf(std::uint32_t index) {
    return TweenHandle(*this, m_life, index, At(index).generation);
}

bool TweenManager::IsAlive(const Slot& s) const {
    if (s.state != State::Running) return false;
    if (s.hasTarget && !s.target.IsLive()) return false;
    return !s.hasOwner || s.owner.IsLive();
}

bool TweenManager::IsAlive(std::uint32_t index, std::uint32_t generation) const {
    if (index >= m_slotCount) return false;
    const Slot& s = At(index);
    return s.generation == generation && IsAlive(s);
}

void TweenManager::End(Slot& s) {
    // Only marked: the slot's callbacks may be on the stack right now. It is cleared at the end of
    // the phase.
    s.state = State::Dead;
    ++s.generation;
    m_anyEnded = true;
}

void TweenManager::Release(std::uint32_t index) {
    Slot& s = At(index);
    s.state = State::Free;
    s.target.Reset();
    s.owner.Reset();
    s.transform = nullptr;
    s.path.clear();
    s.pathDistance.clear();
    s.id = TweenId();
    s.setFloat = nullptr;
    s.setInt = nullptr;
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    (s.path.capacity() > 0 ? m_freeWithPath : m_free).push_back(index);
}

// --- making tweens --------------------------------------------------------------------------------

TweenHandle TweenManager::Move(GameObject& target, glm::vec3 to, float seconds, TweenDef def) {
    if (target.IsDestroying()) return {};
    std::uint32_t index = Make(Kind::Position, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.transform = &target.GetTransform();
    s.from = s.transform->Position();
    s.to = to;
    return HandleOf(index);
}

TweenHandle TweenManager::MoveHeight(GameObject& target, float y, float seconds, TweenDef def) {
    if (target.IsDestroying()) return {};
    std::uint32_t index = Make(Kind::Height, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.transform = &target.GetTransform();
    s.from = glm::vec3(0.0f, s.transform->Position().y, 0.0f);
    s.to = glm::vec3(0.0f, y, 0.0f);
    return HandleOf(index);
}

TweenHandle TweenManager::Scale(GameObject& target, glm::vec3 to, float seconds, TweenDef def) {
    if (target.IsDestroying()) return {};
    std::uint32_t index = Make(Kind::Scale, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.transform = &target.GetTransform();
    s.from = s.transform->LocalScale();
    s.to = to;
    return HandleOf(index);
}

TweenHandle TweenManager::Rotate(GameObject& target, glm::vec3 degrees, RotationMode mode, float seconds,
                                 TweenDef def) {
    if (target.IsDestroying()) return {};
    bool angles = mode == RotationMode::FullAngle;
    std::uint32_t index =
        Make(angles ? Kind::RotationAngles : Kind::Rotation, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.transform = &target.GetTransform();
    if (angles) {
        s.from = s.transform->LocalEulerAngles();
        s.to = degrees;
    } else {
        s.rotationFrom = s.transform->LocalRotation();
        s.rotationTo = Transform::FromEuler(degrees);
    }
    return HandleOf(index);
}

TweenHandle TweenManager::MovePath(GameObject& target, const std::vector<glm::vec3>& points, float seconds,
                                   TweenDef def) {
    if (target.IsDestroying()) return {};
    std::uint32_t index = Make(Kind::Path, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.transform = &target.GetTransform();
    s.path.reserve(points.size() + 1);
    s.path.push_back(s.transform->Position());
    s.path.insert(s.path.end(), points.begin(), points.end());
    s.pathDistance.reserve(s.path.size());
    float along = 0.0f;
    s.pathDistance.push_back(along);
    for (std::size_t i = 1; i < s.path.size(); ++i) {
        along += glm::distance(s.path[i - 1], s.path[i]);
        s.pathDistance.push_back(along);
    }
    return HandleOf(index);
}

TweenHandle TweenManager::Value(float from, float to, std::function<void(float)> set, float seconds,
                                TweenDef def) {
    std::uint32_t index = Make(Kind::Float, nullptr, seconds, std::move(def));
    Slot& s = At(index);
    s.valueFrom = static_cast<double>(from);
    s.valueTo = static_cast<double>(to);
    s.setFloat = std::move(set);
    return HandleOf(index);
}

TweenHandle TweenManager::IntValue(int from, int to, std::function<void(int)> set, float seconds,
                                   TweenDef def) {
    std::uint32_t index = Make(Kind::Int, nullptr, seconds, std::move(def));
    Slot& s = At(index);
    s.valueFrom = from;
    s.valueTo = to;
    s.setInt = std::move(set);
    return HandleOf(index);
}

TweenHandle TweenManager::Property(const Object& target, const std::function<float()>& get,
                                   std::function<void(float)> set, float to, float seconds, TweenDef def) {
    PS_ASSERT(get != nullptr, "a property tween needs a getter for its start value");
    if (target.IsDestroying()) return {};
    std::uint32_t index = Make(Kind::Float, &target, seconds, std::move(def));
    Slot& s = At(index);
    s.valueFrom = static_cast<double>(get());
    s.valueTo = static_cast<double>(to);
    s.setFloat = std::move(set);
    return HandleOf(index);
}

// --- stepping -------------------------------------------------------------------------------------

void TweenManager::Apply(Slot& s, float k) {
    switch (s.kind) {
        case Kind::Float:
            if (s.setFloat)
                s.setFloat(Mix(static_cast<float>(s.valueFrom), static_cast<float>(s.valueTo), k));
            break;
        case Kind::Int:
            if (s.setInt) {
                double v = s.valueFrom * (1.0 - static_cast<double>(k)) + s.valueTo * static_cast<double>(k);
                s.setInt(static_cast<int>(std::lround(v)));
            }
            break;
        case Kind::Position:
            s.transform->SetPosition(Mix(s.from, s.to, k));
            break;
        case Kind::Height: {
            glm::vec3 p = s.transform->Position();
            p.y = Mix(s.from.y, s.to.y, k);
            s.transform->SetPosition(p);
            break;
        }
        case Kind::Scale:
            s.transform->SetLocalScale(Mix(s.from, s.to, k));
            break;
        case Kind::Rotation:
            s.transform->SetLocalRotation(k >= 1.0f ? s.rotationTo
                                                    : glm::slerp(s.rotationFrom, s.rotationTo, k));
            break;
        case Kind::RotationAngles:
            s.transform->SetLocalRotation(Transform::FromEuler(Mix(s.from, s.to, k)));
            break;
        case Kind::Path: {
            if (k >= 1.0f) {
                s.transform->SetPosition(s.path.back());
                break;
            }
            float along = k * s.pathDistance.back();
            // The segment that holds `along`: the first point past it ends it. Zero-length segments
            // are never chosen, so the division below is safe.
            auto next = std::upper_bound(s.pathDistance.begin(), s.pathDistance.end(), along);
            if (next == s.pathDistance.end()) {
                s.transform->SetPosition(s.path.back());
                break;
            }
            auto i = static_cast<std::size_t>(next - s.pathDistance.begin());
            float start = s.pathDistance[i - 1];
            s.transform->SetPosition(Mix(s.path[i - 1], s.path[i], (along - start) / (*next - start)));
            break;
        }
    }
}

void TweenManager::ApplyEnd(Slot& s) {
    Apply(s, 1.0f);
}

void TweenManager::Advance(Slot& s, float delta) {
    const std::uint32_t generation = s.generation;
    s.elapsed += static_cast<double>(delta);
    double t = s.elapsed - static_cast<double>(s.delay);
    if (t + kTimeTolerance < 0.0) return;  // still waiting out the delay

    const double duration = static_cast<double>(s.duration);
    if (s.loops > 0 && t + kTimeTolerance >= duration * s.loops) {
        ApplyEnd(s);
        if (s.generation != generation) return;  // the setter killed it
        if (s.onUpdate) s.onUpdate();
        if (s.generation != generation) return;
        // A target destroyed by the update callback takes the completion with it, as at any other step.
        bool alive = IsAlive(s);
        End(s);
        if (alive && s.onComplete) s.onComplete();
        return;
    }

    float k = 1.0f;  // an endless tween of no duration sits on its end value
    if (duration > 0.0) {
        double loop = std::floor((t + kTimeTolerance) / duration);
        double local = std::max(0.0, t - loop * duration);
        k = ApplyEase(s.ease, static_cast<float>(local / duration));
    }
    Apply(s, k);
    if (s.generation != generation) return;
    if (s.onUpdate) s.onUpdate();
}

void TweenManager::Step(const std::vector<std::uint32_t>& list, float delta) {
    // The list does not change during the walk: tweens made by callbacks go to m_added, and kills only
    // mark their slots.
    for (std::uint32_t index : list) {
        Slot& s = At(index);
        if (s.state != State::Running) continue;
        if (!IsAlive(s)) {
            End(s);  // its target or owner is gone: silently, no callback
            continue;
        }
        Advance(s, delta);
    }
}

void TweenManager::RunPhase(Phase phase) {
    if (phase != Phase::Tweens) return;
    PS_ASSERT(!m_stepping, "the tweens phase ran again inside a tween callback");
    m_stepping = true;

    // Tweens made since the last phase start now (those already killed never ran). What callbacks make
    // from here on waits in m_added for the next frame.
    for (std::uint32_t index : m_added) {
        Slot& s = At(index);
        if (s.state == State::Running) {
            m_running[static_cast<int>(s.timeBase)].push_back(index);
        } else {
            Release(index);
        }
    }
    m_added.clear();

    const Time& time = m_world.GetTime();
    Step(m_running[static_cast<int>(TimeBase::Scaled)], time.deltaTime);
    Step(m_running[static_cast<int>(TimeBase::Unscaled)], time.unscaledDeltaTime);

    // Most frames end no tween: skip the sweep then.
    if (m_anyEnded) {
        m_anyEnded = false;
        for (auto& list : m_running) {
            std::erase_if(list, [this](std::uint32_t index) {
                if (At(index).state == State::Running) return false;
                Release(index);
                return true;
            });
        }
    }
    m_stepping = false;
}

// --- queries and kills ----------------------------------------------------------------------------

template <typename Visit>
void TweenManager::ForEachListed(Visit visit) const {
    for (const auto& list : m_running) {
        for (std::uint32_t index : list)
            visit(At(index));
    }
    for (std::uint32_t index : m_added)
        visit(At(index));
}

bool TweenManager::IsRunning(const TweenId& id) const {
    if (id.IsNone()) return false;
    bool found = false;
    ForEachListed([&](const Slot& s) { found = found || (IsAlive(s) && s.id.Matches(id)); });
    return found;
}

int TweenManager::RunningCount() const {
    int count = 0;
    ForEachListed([&](const Slot& s) { count += IsAlive(s) ? 1 : 0; });
    return count;
}

bool TweenManager::KillSlot(Slot& s, KillMode mode) {
    if (s.state != State::Running) return false;
    bool alive = IsAlive(s);
    // Ended before any callback runs, so a callback that kills the same tweens again finds it gone.
    End(s);
    if (!alive || mode == KillMode::Stop) return alive;
    ApplyEnd(s);
    if (s.onUpdate) s.onUpdate();
    if (s.onComplete) s.onComplete();
    return true;
}

template <typename Match>
int TweenManager::KillWhere(Match match, KillMode mode) {
    // Walks by index over the sizes at the start: completion callbacks may make tweens (growing
    // m_added), and those are not this kill's to end.
    int killed = 0;
    for (auto& list : m_running) {
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            Slot& s = At(list[i]);
            if (s.state == State::Running && match(s) && KillSlot(s, mode)) ++killed;
        }
    }
    for (std::size_t i = 0, n = m_added.size(); i < n; ++i) {
        Slot& s = At(m_added[i]);
        if (s.state == State::Running && match(s) && KillSlot(s, mode)) ++killed;
    }
    return killed;
}

int TweenManager::Kill(const TweenId& id, KillMode mode) {
    if (id.IsNone()) return 0;
    return KillWhere([&id](const Slot& s) { return s.id.Matches(id); }, mode);
}

int TweenManager::KillTarget(const Object& target, KillMode mode) {
    return KillWhere([&target](const Slot& s) { return s.target.Get() == &target; }, mode);
}

int TweenManager::KillAll(KillMode mode) {
    return KillWhere([](const Slot&) { return true; }, mode);
}

void TweenManager::KillHandle(std::uint32_t index, std::uint32_t generation, KillMode mode) {
    if (index >= m_slotCount) return;
    Slot& s = At(index);
    if (s.generation == generation) KillSlot(s, mode);
}

}  // namespace engine
