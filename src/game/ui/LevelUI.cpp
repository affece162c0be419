#include "game/ui/LevelUI.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiVisual.h"
#include "game/app/ED_Void.h"
#include "game/app/GameManger.h"
#include "game/app/RunStats.h"
#include "game/app/UserData.h"
#include "game/ride/CameraManager.h"
#include "game/ride/Map.h"
#include "game/ride/Peaple.h"
#include "game/sound/Common.h"

namespace {

constexpr const char* kTemplate = "UI/LevelUI";
constexpr float kBounceSeconds = 0.15f;
constexpr float kBounceSquash = 0.8f;
constexpr float kFlashStepSeconds = 0.25f;
constexpr float kFeverSpeedShare = 0.2f;
// How near (world units) the chase camera must be to the fresh runner's camera target before a later
// ride starts.
constexpr float kStartCameraDistance = 1.0f;

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

engine::Trace& GetTrace() {
    return engine::Runtime::Current().GetTrace();
}

Peaple* LiveRunner() {
    return Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
}

}  // namespace

// ===== Making and closing =========================================================================

LevelUI* LevelUI::Create() {
    if (Inst.IsLive()) return Inst.Get();
    engine::World& world = engine::Runtime::Current().GetWorld();
    engine::GameObject* copy = Common::InstantiateDump(kTemplate, world.FindActive("Canvas"));
    if (!copy) return nullptr;
    Inst = &copy->AddComponent<LevelUI>();
    return Inst.Get();
}

void LevelUI::Close() {
    if (!Inst.IsLive()) {
        Inst.Reset();
        return;
    }
    UserData::diamond.RemoveAction(ED_Void::Of(Inst.Get(), &LevelUI::UpdateDiamond));
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}

void LevelUI::OnDestroyed() {
    // A HUD that goes with its scene rather than through Close must not stay on the count's list.
    UserData::diamond.RemoveAction(ED_Void::Of(this, &LevelUI::UpdateDiamond));
}

// ===== Set-up and the ride's start ================================================================

void LevelUI::OnFirstFrame() {
    if (engine::UiImage* flash = ccflash_Image()) flashColor = glm::vec4(glm::vec3(flash->Color()), 0.0f);
    if (engine::UiRect* mask = ccfeverMask_Rect()) feverSize = mask->Size();
    feverMaxHeight = feverSize.y;
    UpdateFever();
    if (engine::Label* level = cclevel_Text()) {
        level->SetText(Common::GetString("@1006") + " " + std::to_string(GameManger::LevelId - 1000));
    }
    if (IsFirstIn) {
        if (engine::Button* click = ccclick_Button()) click->Clicked().Listen([this] { StartGame(); }, this);
    } else {
        SetShown(ccclick(), false);
        SetShown(ccstartbg(), false);
        m_autoStart = true;
    }
    UserData::diamond.AddAction(ED_Void::Of(this, &LevelUI::UpdateDiamond), true);
}

void LevelUI::OnUpdate() {
    if (!m_autoStart || m_started) return;
    // The old runner lingers until its map is gone at the end of the frame; only a fresh one starts.
    Peaple* runner = LiveRunner();
    if (!runner || runner->IsStart || runner->IsDead) return;
    // The camera glides back from where the last ride ended; the ride waits until the runner is in
    // view, so the player sees it ride off.
    if (CameraManager::IsOnTarget(kStartCameraDistance)) StartRide(*runner);
}

void LevelUI::StartGame() {
    Peaple* runner = LiveRunner();
    if (!runner || m_started) return;
    IsFirstIn = false;
    SetShown(ccclick(), false);
    SetShown(ccstartbg(), false);
    StartRide(*runner);
}

void LevelUI::StartRide(Peaple& runner) {
    m_started = true;
    runner.StartGame();
}

void LevelUI::UpdateDiamond() {
    if (engine::Label* value = ccdiamondValue_Text()) value->SetText(UserData::diamond.GetValue());
}

// ===== Combo ======================================================================================

void LevelUI::SetCombo() {
    RunStats::Pass(true);
    if (!Inst.IsLive()) return;
    Inst->comboNumber += 1;
    Inst->ShowCombo();
}

void LevelUI::ShowCombo() {
    int index = 4;
    if (comboNumber >= 1 && comboNumber <= 20) {
        index = 0;
    } else if (comboNumber >= 21 && comboNumber <= 50) {
        index = 1;
    } else if (comboNumber >= 51 && comboNumber <= 100) {
        index = 2;
    } else if (comboNumber >= 101 && comboNumber <= 150) {
        index = 3;
    }
    UpdateCombo(ComboText(index));
}

void LevelUI::UpdateCombo(engine::Label* combo) {
    if (!combo) return;
    combo->SetText("X" + std::to_string(comboNumber));
    engine::GameObject& label = combo->Owner();
    if (engine::Trace& trace = GetTrace(); trace.On()) {
        trace.Event("combo", {{"number", comboNumber}, {"label", label.Name()}});
    }
    engine::TweenManager& tweens = engine::TweenManager::Current();
    if (lastCombo.Get() != &label) {
        label.SetActive(true);
        SetShown(lastCombo.Get(), false);
        lastCombo = &label;
        Comboing = false;
        // Stopped where it stands: the label it ran on keeps the scale it had reached.
        tweens.Kill("combo");
    }
    if (Comboing) return;
    Comboing = true;
    engine::Transform& placement = label.GetTransform();
    const glm::vec3 scale = placement.LocalScale();
    placement.SetLocalScale(scale * kBounceSquash);
    engine::TweenDef def;
    def.id = "combo";
    def.owner = this;
    def.onComplete = [this] { Comboing = false; };
    tweens.Scale(label, scale, kBounceSeconds, std::move(def));
}

void LevelUI::ClearCombo() {
    RunStats::Pass(false);
    if (!Inst.IsLive()) return;
    LevelUI& hud = *Inst;
    hud.comboNumber = 0;
    SetShown(hud.lastCombo.Get(), false);
    hud.lastCombo.Reset();
}

// ===== Fever ======================================================================================

void LevelUI::FeverRight() {
    if (!Inst.IsLive()) return;
    LevelUI& hud = *Inst;
    if (hud.IsFevering) return;
    hud.feverValue += rightFeverValue;
    if (hud.feverValue >= feverMax + 1) {
        hud.feverValue = feverMax;
        hud.DoFever();
    }
    hud.UpdateFever();
}

void LevelUI::FeverWrong() {
    if (!Inst.IsLive()) return;
    LevelUI& hud = *Inst;
    if (hud.IsFevering) return;
    hud.feverValue = std::max(hud.feverValue + wrongFeverValue, 0);
    hud.UpdateFever();
}

void LevelUI::UpdateFever() {
    feverSize.y = feverMaxHeight * (static_cast<float>(feverValue) / static_cast<float>(feverMax));
    ApplyFeverSize();
}

void LevelUI::ApplyFeverSize() {
    if (engine::UiRect* mask = ccfeverMask_Rect()) mask->SetSize(feverSize);
}

void LevelUI::DoFever() {
    IsFevering = true;
    SetShown(ccfeverContent(), false);
    SetShown(ccfeverMax(), true);
    m_feverAddSpeed = 0.0f;
    m_feverRunner.Reset(LiveRunner());
    if (Peaple* runner = m_feverRunner.Get()) {
        runner->FeverEffect(true);
        // The base speed only: boosters' extra speed does not grow the bonus.
        m_feverAddSpeed = runner->speed * kFeverSpeedShare;
        runner->SetAddSpeed(m_feverAddSpeed);
    }
    Map::Fever();
    RunStats::FeverStarted();
    if (engine::Trace& trace = GetTrace(); trace.On()) trace.Event("fever_start");

    // Real time, so a slowed or paused game still drains in feverTime seconds. The HUD owns the drain:
    // a HUD closed mid-fever takes its countdown with it instead of being written to after it is gone.
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    def.timeBase = engine::TimeBase::Unscaled;
    def.id = "fever";
    def.owner = this;
    def.onComplete = [this] { EndFever(); };
    engine::TweenManager::Current().Value(
        feverSize.y, 0.0f,
        [this](float height) {
            feverSize.y = height;
            ApplyFeverSize();
        },
        feverTime, std::move(def));
}

void LevelUI::EndFever() {
    SetShown(ccfeverContent(), true);
    SetShown(ccfeverMax(), false);
    IsFevering = false;
    feverValue = 0;
    if (Peaple* runner = m_feverRunner.Get()) {
        runner->FeverEffect(false);
        runner->SetAddSpeed(-m_feverAddSpeed);
    }
    m_feverRunner.Reset();
    m_feverAddSpeed = 0.0f;
    Map::StopFever();
    if (engine::Trace& trace = GetTrace(); trace.On()) trace.Event("fever_end");
}

void LevelUI::StopFever() {
    // Stopped where it stands: the ride is over, and fever's end must not slow the runner again.
    engine::TweenManager::Current().Kill("fever");
}

// ===== Flash ======================================================================================

void LevelUI::ShowFlash() {
    if (!Inst.IsLive()) return;
    LevelUI& hud = *Inst;
    if (hud.IsFlash) return;
    engine::UiImage* image = hud.ccflash_Image();
    if (!image) return;
    SetShown(hud.ccflash(), true);
    hud.IsFlash = true;
    image->SetColor(hud.flashColor);
    // 0.25 s fading in, then 0.25 s held at full strength (a fade to where it already is), then gone.
    engine::TweenDef in;
    in.ease = engine::Ease::Linear;
    in.owner = &hud;
    in.onComplete = [&hud, image] {
        engine::TweenDef hold;
        hold.ease = engine::Ease::Linear;
        hold.owner = &hud;
        hold.onComplete = [&hud] {
            hud.IsFlash = false;
            SetShown(hud.ccflash(), false);
        };
        engine::FadeAlpha(*image, 1.0f, kFlashStepSeconds, std::move(hold));
    };
    engine::FadeAlpha(*image, 1.0f, kFlashStepSeconds, std::move(in));
}
