// Test helpers that prove orders: a component that writes every hook it receives as "object:hook" to
// one shared list, and a system that writes the phases it runs in to the same list. A test can hang
// an action on a hook ("when b updates, destroy a") to drive the lifecycle from inside the frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace test {

class HookRecorder : public engine::Component {
public:
    /// The shared list; content makes recorders through the registry, so they can't be handed one.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    /// Everything recorded since the last call; clears the list.
    static std::vector<std::string> Take() { return std::exchange(Log(), {}); }
    static void Note(std::string line) { Log().push_back(std::move(line)); }

    /// Runs fn every time this recorder receives hook (after recording it).
    void Then(std::string hook, std::function<void()> fn) { m_actions[std::move(hook)] = std::move(fn); }

protected:
    void OnCreated() override { Record("created"); }
    void OnEnabled() override { Record("enabled"); }
    void OnDisabled() override { Record("disabled"); }
    void OnFirstFrame() override { Record("first"); }
    void OnUpdate() override { Record("update"); }
    void OnAfterUpdate() override { Record("late"); }
    void OnDestroyed() override { Record("destroyed"); }
    void OnApplicationPaused(bool paused) override { Record(paused ? "paused" : "resumed"); }

private:
    std::map<std::string, std::function<void()>> m_actions;

    void Record(const std::string& hook) {
        Note(Owner().Name() + ":" + hook);
        if (auto it = m_actions.find(hook); it != m_actions.end()) {
            // Copied: the action may replace itself.
            std::function<void()> fn = it->second;
            fn();
        }
    }
};

/// Writes the name of each phase it is run in.
class PhaseRecorder final : public engine::System {
public:
    void RunPhase(engine::Phase phase) override {
        static const char* const kNames[] = {"input",      "physics", "first",     "update",
                                             "timers",     "tweens",  "followers", "late",
                                             "visibility", "render",  "destroy"};
        HookRecorder::Note(kNames[static_cast<int>(phase)]);
    }
};

}  // namespace test
