/*
 * Drives the life of the application object: creation registers it as the single instance, the
 * first frame calls the start hook for subclasses, and each update checks Escape. The two callback
 * lists are static, so they do not depend on an instance and stay filled until ResetStatics. The
 * background and foreground handlers call their list in subscription order.
 */
#include "game/app/QBApplication.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/sound/QBSound2D.h"

namespace {

constexpr int kFrameRate = 60;

// Removes only the first equal entry, so a callback subscribed twice needs two removals; an
// unknown callback is ignored.
void Remove(std::vector<ED_Void>& list, const ED_Void& callback) {
    auto it = std::find(list.begin(), list.end(), callback);
    if (it != list.end()) list.erase(it);
}

void CallAll(const std::vector<ED_Void>& list) {
    // A subscriber may unsubscribe while being called: walk a copy.
    std::vector<ED_Void> snapshot = list;
    for (const ED_Void& callback : snapshot)
        callback();
}

}  // namespace

void QBApplication::QuitGame() {
    engine::Runtime::Current().GetWorld().RequestQuit();
}

void QBApplication::SubscribeDidEnterBackground(const ED_Void& callback) {
    s_onApplicationDidEnterBackground.push_back(callback);
}
void QBApplication::UnsubscribeDidEnterBackground(const ED_Void& callback) {
    Remove(s_onApplicationDidEnterBackground, callback);
}
void QBApplication::SubscribeWillEnterForeground(const ED_Void& callback) {
    s_onApplicationWillEnterForeground.push_back(callback);
}
void QBApplication::UnsubscribeWillEnterForeground(const ED_Void& callback) {
    Remove(s_onApplicationWillEnterForeground, callback);
}

void QBApplication::ApplicationDidEnterBackground() {
    CallAll(s_onApplicationDidEnterBackground);
}

void QBApplication::ApplicationWillEnterForeground() {
    CallAll(s_onApplicationWillEnterForeground);
}

void QBApplication::ResetStatics() {
    s_instance.Reset();
    s_onApplicationDidEnterBackground.clear();
    s_onApplicationWillEnterForeground.clear();
}

void QBApplication::SuperOnAwake() {
    // Checked before anything changes, so a second object gets no sound player here and is not
    // made persistent.
    if (s_instance) {
        engine::Log::Error("_LibraryVexa_: There can be only one instance for QBApplication.");
        return;
    }
    engine::World& world = GetWorld();
    world.SetTargetFrameRate(kFrameRate);
    s_instance = this;
    Owner().AddComponent<QBSound2D>();
    world.MarkPersistent(Owner());
}

void QBApplication::SuperOnStart() {
    OnApplicationStart();
}

void QBApplication::OnCreated() {
    Owner().SetName("_LibraryVexa_");
    SuperOnAwake();
}

void QBApplication::OnFirstFrame() {
    SuperOnStart();
}

void QBApplication::OnUpdate() {
    // Reacts to the release, so holding Escape does nothing until it is let go; the late hook
    // still runs in that frame.
    if (engine::Runtime::Current().GetInput().KeyReleasedThisFrame(engine::Key::Escape)) QuitGame();
    SuperLateUpdate();
}
