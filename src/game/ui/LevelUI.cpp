#include "game/ui/LevelUI.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "game/ride/Peaple.h"

LevelUI::Counts LevelUI::s_counts;

LevelUI* LevelUI::Create() {
    if (Inst) return Inst.Get();
    engine::World& world = engine::Runtime::Current().GetWorld();
    engine::GameObject& root = world.CreateObject("LevelUI", world.FindActive("Canvas"));
    Inst = &root.AddComponent<LevelUI>();
    return Inst.Get();
}

void LevelUI::Close() {
    if (!Inst) return;
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}

void LevelUI::SetCombo() {
    if (!Inst) return;
    ++s_counts.rightPasses;
    ++s_counts.comboNumber;
    s_counts.comboMax = std::max(s_counts.comboMax, s_counts.comboNumber);
}

void LevelUI::FeverRight() {
    if (Inst) ++s_counts.feverRight;
}

void LevelUI::ClearCombo() {
    if (!Inst) return;
    ++s_counts.wrongPasses;
    s_counts.comboNumber = 0;
}

void LevelUI::FeverWrong() {
    if (Inst) ++s_counts.feverWrong;
}

void LevelUI::ShowFlash() {
    if (Inst) ++s_counts.flashes;
}

void LevelUI::StopFever() {
    ++s_counts.stopFever;
    // Stopped where it stands: the ride is over, and fever's end must not speed the runner down again.
    engine::TweenManager::Current().Kill("fever");
}

void LevelUI::OnUpdate() {
    if (m_started) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (IsFirstIn) {
        const engine::Input& input = engine::Runtime::Current().GetInput();
        if (input.PointerPressedThisFrame()) m_pressSeen = true;
        // The button fires on the release of a press it saw; a press in the same frame counts.
        if (m_pressSeen && input.PointerReleasedThisFrame()) StartGame();
        return;
    }
    // The old runner lingers until its map is gone; only a fresh one is started.
    if (runner && !runner->IsStart && !runner->IsDead) StartGame();
}

void LevelUI::StartGame() {
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    // A tap before the runner exists starts nothing; the button stays up for the next one.
    if (!runner) {
        m_pressSeen = false;
        return;
    }
    IsFirstIn = false;
    m_started = true;
    runner->StartGame();
}
