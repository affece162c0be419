/*
 * Sends picked diamonds across the interface and adds each one's value to the saved count when it
 * lands. Create puts one view under the canvas and keeps it in Inst; AddCoin hands a pickup to
 * Fly, which runs SetUp if needed, takes a diamond from coinCache and starts a scale and a move
 * tween of equal length. The end of the move calls Arrive, which books the value through Land and
 * gives the diamond back to the pool.
 */
#include "game/ui/MoneyEffect.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "game/app/UserData.h"
#include "game/sound/Common.h"
#include "game/ui/LevelUI.h"
#include "game/util/Api.h"

namespace {

constexpr const char* kTemplate = "UI/MoneyEffect";
// Flying diamonds made at set-up: more than the levels' rows of diamonds keep in the air at once.
constexpr int kPreparedFlights = 8;

}  // namespace

MoneyEffect* MoneyEffect::Create() {
    if (Inst.IsLive()) return Inst.Get();
    engine::World& world = engine::Runtime::Current().GetWorld();
    engine::GameObject* copy = Common::InstantiateDump(kTemplate, world.FindActive("Canvas"));
    if (!copy) return nullptr;
    Inst = &copy->AddComponent<MoneyEffect>();
    return Inst.Get();
}

void MoneyEffect::Close() {
    if (!Inst.IsLive()) {
        Inst.Reset();
        return;
    }
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}

void MoneyEffect::OnFirstFrame() {
    SetUp();
}

void MoneyEffect::SetUp() {
    if (m_setUp) return;
    m_setUp = true;
    const engine::Camera* camera = nullptr;
    if (engine::GameObject* holder = engine::Runtime::Current().GetWorld().FindActive("UICamera")) {
        camera = holder->GetComponent<engine::Camera>();
    }
    // Without a "UICamera" the canvas's own way of drawing decides; for a canvas drawn straight onto
    // the screen that is no camera at all, and the conversions work in screen pixels.
    if (!camera) camera = engine::Canvas::CameraFor(Owner());
    ui.Reset(camera);
    coinCache.SetTemp(ccdiamond());
    coinCache.Prepare(kPreparedFlights);
    m_flights.reserve(kPreparedFlights);
    if (Inst.Get() == this) InitTarget();
}

void MoneyEffect::InitTarget() {
    // The icon's position is copied once, not followed. If the HUD is made after this view, or its
    // icon moves, the target stays where it was until this is called again.
    if (!Inst.IsLive() || !LevelUI::Inst.IsLive()) return;
    engine::Transform* target = Inst->cctarget_Transform();
    engine::Transform* icon = LevelUI::Inst->ccdiamondicon_Transform();
    if (target && icon) target->SetPosition(icon->Position());
}

void MoneyEffect::AddCoin(const engine::Transform& start, std::int32_t value) {
    if (!Inst.IsLive()) return;
    Inst->Fly(start, value);
}

void MoneyEffect::Fly(const engine::Transform& start, std::int32_t value) {
    SetUp();
    addedCoins += value;
    engine::TweenManager& tweens = engine::TweenManager::Current();
    engine::GameObject* model = coinCache.Temp();
    engine::GameObject* coin = coinCache.Create(true);
    engine::Transform* target = cctarget_Transform();
    if (!coin || !target) {
        // A template without its flying diamond still counts the pickup, on the same schedule.
        engine::TweenDef def;
        def.ease = engine::Ease::Linear;
        def.onComplete = [value] { Land(value); };
        tweens.Value(0.0f, 1.0f, {}, flyTime, std::move(def));
        return;
    }
    const glm::vec2 at = Api::GetUGUIPosByWorldPos(ui.Get(), GetTransform(), start.Position());
    engine::Transform& placement = coin->GetTransform();
    placement.SetLocalPosition(glm::vec3(at, 0.0f));
    // A diamond from the pool may still have the FlysScale its last flight ended with, so each
    // flight starts again from the template's scale.
    placement.SetLocalScale(model->GetTransform().LocalScale());

    engine::TweenDef shrink;
    shrink.ease = engine::Ease::QuarticOut;
    tweens.Scale(*coin, FlysScale, flyTime, std::move(shrink));

    std::uint32_t slot = 0;
    // Takes the lowest free slot: with slots 0 to 2 in use and 1 landed, the next flight gets 1.
    // The callback keeps an index because growing the vector can move its elements.
    while (slot < m_flights.size() && m_flights[slot].flying)
        ++slot;
    if (slot == m_flights.size()) m_flights.emplace_back();
    m_flights[slot] = {engine::Ref<engine::GameObject>(coin), value, true};
    engine::TweenDef move;
    move.ease = engine::Ease::QuarticOut;
    move.onComplete = [this, slot] { Arrive(slot); };
    // The target's position is read at take-off, so a flight under way does not follow a target
    // that moves.
    tweens.Move(*coin, target->Position(), flyTime, std::move(move));
}

void MoneyEffect::Arrive(std::uint32_t slot) {
    Flight& flight = m_flights[slot];
    flight.flying = false;
    Land(flight.value);
    coinCache.Recycle(flight.coin.Get());
    flight.coin.Reset();
}

// Static, so a callback that holds just the value can book a pickup.
void MoneyEffect::Land(std::int32_t value) {
    UserData::diamond.AddValue(value);
    engine::Trace& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("diamond_added", {{"total", UserData::diamond.GetInt()}});
}
