// The scene and its frame loop: every GameObject, the components' hooks, timed sequences, deferred
// destruction and scene changes. Engine layers (input, physics, tweens, followers, visibility,
// rendering) plug in as systems that run in their phase of the frame, and are found as the world's
// services (core/Services.h): a component reaches its layer's service through GetWorld().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

/// The phases of one frame, in the order Frame runs them.
enum class Phase {
    Input,       ///< input sources fill the frame's input state; services deliver callbacks
    Physics,     ///< physics step, then trigger-entered hooks
    FirstFrame,  ///< first-frame hooks of components created in an earlier frame
    Update,      ///< systems of this phase (what a frame walks for many resting components), then every-frame
                 ///< hooks
    Timers,      ///< due timed sequences and repeating timers
    Tweens,      ///< tweens on scaled time, then on unscaled time
    Followers,   ///< path followers move their objects
    AfterUpdate,  ///< after-every-frame hooks
    Visibility,   ///< became-visible / became-invisible hooks
    Render,       ///< drawing (nothing headless)
    Destroy,      ///< end-of-frame destruction, then a pending scene change
};
inline constexpr int kPhaseCount = static_cast<int>(Phase::Destroy) + 1;

/// An engine layer that does its work in one or more phases.
class System {
public:
    virtual ~System() = default;
    virtual void RunPhase(Phase phase) = 0;
};

class World {
public:
    /// services: the registry of the host that builds this world (the runtime), or none (a bare
    /// world, as tests make: it finds no service).
    explicit World(ServiceRegistry* services = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---------------------------------------------------------------------------------
    /// Makes an empty, active object at the end of parent's children (or at the top level).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Asks for the object and its subtree to be destroyed at the end of this frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Keeps a top-level object (it is moved to the top level if it is not) across scene changes.
    void MarkPersistent(GameObject& object);
    bool IsPersistent(const GameObject& object) const { return object.m_persistent; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_roots; }
    /// The first active object with this name, searching each top-level tree in order, depth first.
    GameObject* FindActive(std::string_view name) const;
    /// Runs the created and enabled hooks of a tree that was built with awaken = false.
    void Awaken(GameObject& root);

    // --- time ------------------------------------------------------------------------------------
    const Time& GetTime() const { return m_time; }
    void SetTimeScale(float scale) { m_time.timeScale = scale < 0.0f ? 0.0f : scale; }
    /// The frame rate the windowed loop aims at; headless runs ignore it.
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // --- services ----------------------------------------------------------------------------------
    /// Whether this world has a host's services (a runtime's world has; a bare one has not).
    bool HasServices() const { return m_services != nullptr; }
    /// The service or provided object of type T if there is one, else nullptr.
    template <typename T>
    T* FindService() const {
        return m_services ? m_services->Find<T>() : nullptr;
    }
    /// The layer service of type T (constructible from World&), made on first use; the world must have
    /// services.
    template <typename T>
    T& Service() {
        PS_ASSERT(m_services != nullptr, "a world without services");
        if (T* found = m_services->Find<T>()) return *found;
        return m_services->Adopt(std::make_unique<T>(*this));
    }
    /// As Service, but nullptr in a world without services (a bare world makes none).
    template <typename T>
    T* TryService() {
        return m_services ? &Service<T>() : nullptr;
    }
    /// An object the host provides (its content, input, trace); the world must have it.
    template <typename T>
    T& Provided() const {
        T* found = FindService<T>();
        PS_ASSERT(found != nullptr, "a provided object the world's host did not provide");
        return *found;
    }

    /// The size of the screen the world is seen on, in pixels (the reference screen unless the host
    /// sets another).
    glm::ivec2 ScreenSize() const { return m_screenSize; }
    void SetScreenSize(glm::ivec2 size) { m_screenSize = size; }

    // --- the frame -------------------------------------------------------------------------------
    /// Runs one frame that advances real time by realDelta seconds (game time by realDelta times the
    /// time scale).
    void Frame(double realDelta = kFixedStep);
    void AddSystem(Phase phase, System& system);
    void RemoveSystem(System& system);

    /// Replaces the scene at the end of this frame: every object not marked persistent is destroyed
    /// (with its hooks), then load builds the new scene.
    void RequestSceneChange(std::function<void()> load);
    /// Tells every active component that the application paused (true) or resumed (false).
    void NotifyApplicationPaused(bool paused);
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    /// Destroys every object now, persistent ones too, running their hooks (shutdown and tests).
    void Clear();

    // --- for engine layers -----------------------------------------------------------------------
    static void SendTriggerEntered(GameObject& target, GameObject& other);
    static void SendVisibility(GameObject& target, bool visible);
    /// Components that are active and enabled, in creation order (a snapshot may go stale as the
    /// frame goes on: check IsActiveAndEnabled again before use).
    std::size_t ComponentCount() const { return m_components.size(); }
    /// Components the every-frame (after false) or after-every-frame (after true) walk visits: those
    /// whose type overrides that hook (and, until the end of the frame, ones that just left).
    std::size_t HookedCount(bool after) const { return m_hookLists[after ? 1 : 0].size(); }

    // --- counts (tests and diagnostics; each walks what it counts) ------------------------------
    /// Objects in the world, persistent ones and those waiting for end-of-frame destruction included.
    std::size_t ObjectCount() const;
    /// Timed sequences and repeating timers that may still run (those of destroyed, disabled or
    /// cancelled owners are not counted, though they may wait for the next Timers phase to be freed).
    std::size_t TimerCount() const;

private:
    friend class GameObject;
    friend class Component;

    // A slot of the timer pool. Slots are reused through a free list threaded through them; a timer's
    // starting order, not its slot, decides among timers due at the same time.
    struct Timer {
        Ref<Component> owner;
        unsigned epoch = 0;
        double due = 0.0;
        double interval = 0.0;  // 0: once
        bool unscaled = false;
        bool used = false;  // false: on the free list
        std::uint64_t startFrame = 0;
        std::uint64_t order = 0;     // starting order
        std::uint32_t nextFree = 0;  // while free: the next free slot
        TimerCallback fn;
    };
    static constexpr std::uint32_t kNoTimer = ~std::uint32_t{0};

    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::vector<Component*> m_components;  // created components, in creation order
    // Components with an every-frame (0) or after-every-frame (1) hook, in creation order; null where
    // one left, until the end of the frame closes the hole.
    std::vector<Component*> m_hookLists[2];
    bool m_hookHoles = false;
    std::vector<Ref<Component>> m_pendingStart;  // created, first-frame hook not yet run
    std::vector<Ref<Component>> m_startScratch;  // the walk's copy of m_pendingStart
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<Timer> m_timers;  // the pool: live timers and free slots
    std::uint32_t m_freeTimer = kNoTimer;
    std::uint64_t m_timersStarted = 0;
    struct DueTimer {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
    };
    std::vector<DueTimer> m_dueScratch;  // RunTimers' list of what is due this frame
    std::vector<System*> m_systems[kPhaseCount];
    std::function<void()> m_pendingScene;
    ServiceRegistry* m_services;
    glm::ivec2 m_screenSize = kReferenceScreen;
    Time m_time;
    int m_targetFrameRate = -1;
    bool m_quitRequested = false;
    bool m_componentsDirty = false;  // some entries of m_components are null

    void RunSystems(Phase phase);
    void RunFirstFrameHooks();
    void RunUpdateHooks(bool after);
    void RunTimers();
    bool TimerLive(const Timer& t) const;
    void FreeTimer(std::uint32_t slot);
    void CloseHookHoles();
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void RunDestroyHooks(GameObject& object);
    static void MarkSubtreeDestroying(GameObject& object);
    void ApplySceneChange();

    // Called by GameObject and Component.
    void AddTimer(Component& owner, float delay, float interval, TimerCallback fn, TimeBase base);
    void Register(Component& component);
    void Unregister(Component& component);
    void CreateHook(Component& component);
    void EnableHook(Component& component);
    void DisableHook(Component& component);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void AttachRoot(std::unique_ptr<GameObject> object);
};

}  // namespace engine
