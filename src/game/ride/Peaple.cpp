/*
 * Moves the runner through a ride: it follows a pipe's spline, and a tap sends it to the other row
 * or further along its own pipe. Jump, JumpFront and Fly each work out a landing point and its
 * distance along a spline and pass them to Launch, which halts the follower and flies the object
 * along a curve; Land then restarts the follower from that distance. SetSpline has to come before
 * StartGame for the follower to have a pipe to ride. Reach, HitDead and PeopleDead all go through
 * EndRide, whose IsDead flag blocks later jumps, landings and speed changes.
 */
#include "game/ride/Peaple.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/tween/TweenManager.h"
#include "game/app/RunStats.h"
#include "game/ride/CameraManager.h"
#include "game/ride/Map.h"
#include "game/ui/LevelUI.h"
#include "game/util/Api.h"
#include "game/util/DelayDoSomeThing.h"

namespace {

// A tap jump's flight, seconds, and how high its arc's control point stands above the straight line.
constexpr float kJumpTime = 0.8f;
constexpr float kJumpHeight = 10.0f;
// Segments of every flight curve.
constexpr int kFlightSegments = 10;
// Seconds before a whirl goes back to skiing.
constexpr float kWhirlTime = 0.85f;
// The body slides on after the board for this long and this far before it drops.
constexpr float kSlideTime = 1.0f;
constexpr float kSlideDistance = 2.0f;
// The delay passed on with the result; twice kSlideTime, so longer than the body's slide.
constexpr float kResultDelay = 2.0f;

engine::Trace& GetTrace() {
    return engine::Runtime::Current().GetTrace();
}

// A box collider fitted to the object's mesh, as a box added to a modelled object should be; a unit
// box without a mesh.
void AddFittedBox(engine::GameObject& object) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    const engine::MeshHolder* holder = object.GetComponent<engine::MeshHolder>();
    if (!holder || holder->GetMesh().positions.empty()) return;
    // Starts from a real vertex, not from zero: a mesh lying wholly to one side of its origin
    // would otherwise get a box stretched to the origin.
    glm::vec3 lo = holder->GetMesh().positions.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& p : holder->GetMesh().positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Vertex bounds from (-1, 0, -2) to (1, 0.5, 2) give size (2, 0.5, 4) and centre (0, 0.25, 0).
    box.SetSize(hi - lo);
    box.SetCenter((lo + hi) * 0.5f);
}

}  // namespace

void Peaple::VisitFields(engine::FieldVisitor& v) {
    v.Field("trail", trail);
    v.Field("peopleSMR", peopleSMR);
    v.Field("cameraTarget", cameraTarget);
    v.Field("people", people);
    v.Field("skate", skate);
    v.Field("feverGlow", feverGlow);
    v.Field("animator", animator);
    v.Field("speed", speed);
    v.Field("AddSpeed", AddSpeed);
}

void Peaple::OnCreated() {
    peaple = this;
}

void Peaple::OnUpdate() {
    if (!IsStart) return;
    const engine::Input& input = engine::Runtime::Current().GetInput();
    if (!input.PointerPressedThisFrame()) return;
    if (engine::Trace& trace = GetTrace(); trace.On()) {
        glm::vec2 at = input.PointerPosition();
        trace.Event("tap", {{"x", at.x}, {"y", at.y}});
    }
    // Jump itself turns away taps made in flight or after death.
    Jump();
}

// Looks the follower up on the owner when the kept reference is empty, so it also works before
// SetSpline. The result can still be nullptr, and callers have to check it.
engine::PathFollower* Peaple::Follower() {
    if (!Controller) Controller = Owner().GetComponent<engine::PathFollower>();
    return Controller.Get();
}

void Peaple::SetSpline(engine::Spline* spline) {
    Controller = Owner().GetComponent<engine::PathFollower>();
    engine::PathFollower* follower = Controller.Get();
    if (!follower) {
        engine::Log::Warning("Peaple: " + Owner().Name() + " has no path follower; it cannot ride");
        return;
    }
    follower->SetSpline(spline);
    follower->SetPosition(0.0f);
    // One subscription for the runner's life, whichever pipe it is put on.
    if (m_reachFollower != follower || !follower->ReachedEnd().IsSubscribed(m_reachId)) {
        // The id is remembered together with its follower, since an id given by one follower says
        // nothing about the subscriptions of another.
        m_reachId = follower->ReachedEnd().Subscribe([this] { Reach(); }, this);
        m_reachFollower = follower;
    }
    CameraManager::SetTarget(people.Get(), cameraTarget.Get(), cameraTarget.Get());
}

void Peaple::StartGame() {
    IsStart = true;
    if (engine::Trace& trace = GetTrace(); trace.On()) trace.Event("ride_start");
    // The follower first gets the ride speed here; SetSpline gives it only a spline and a
    // position.
    ApplySpeed();
}

void Peaple::ApplySpeed() {
    // A dead runner keeps the speed its death left it: a boost that runs out later takes its amount
    // off AddSpeed but must not set the body riding again.
    if (IsDead) return;
    if (engine::PathFollower* follower = Follower()) follower->SetSpeed(speed + AddSpeed);
}

// Adds to the present extra instead of replacing it, so boosts can overlap and each is undone by
// passing its negative. With speed 10, adding 5 and then 3 gives 18, and adding -5 later leaves
// 13.
void Peaple::SetAddSpeed(float value) {
    AddSpeed += value;
    ApplySpeed();
}

void Peaple::FeverEffect(bool able) {
    if (engine::Trail* t = trail.Get()) {
        // Disabling forgets the points, so each fever draws a fresh trail.
        t->SetEnabled(able);
        t->SetEmitting(able);
    }
    if (engine::GameObject* glow = feverGlow.Get()) glow->SetActive(able);
    IsFever = able;
}

void Peaple::SetColor(MaterialManager::ColorType _color) {
    if (!MaterialManager::IsKnownColor(_color)) {
        // One warning for each runner, however often an unknown colour is given.
        if (!m_warnedColor) {
            m_warnedColor = true;
            engine::Log::Warning("Peaple: " + Owner().Name() + " was given colour " +
                                 std::to_string(static_cast<int>(_color)) +
                                 ", which has no material; it keeps its colour");
        }
        return;
    }
    // The colour is recorded even without a renderer or a live manager; in the latter case the
    // renderer is given a null material.
    color = _color;
    if (engine::Renderer* body = peopleSMR.Get())
        body->SetSharedMaterial(MaterialManager::GetMaterial(_color));
}

void Peaple::SetAction(State _state) {
    state = _state;
    // The enum's number goes straight to the animator, so renumbering State changes which
    // animation is asked for.
    if (engine::Animator* a = animator.Get()) a->SetInt("type", static_cast<int>(_state));
    // The whirl ends by itself, but only if nothing else has begun meanwhile: a jump started during
    // the whirl lands by its own flight, not in mid-air.
    if (_state == State::whirl) {
        Wait(kWhirlTime, [this] {
            if (state == State::whirl) SetAction(State::ski);
        });
    }
}

void Peaple::Jump() {
    engine::Trace& trace = GetTrace();
    if (InFlight() || IsDead) {
        if (trace.On()) trace.Event("jump", {{"kind", "none"}});
        return;
    }
    engine::GameObject& self = Owner();
    engine::Spline* target = IsRight ? Map::GetLeftNearPipe(self) : Map::GetRightNearPipe(self);
    if (!target) {
        JumpFront();
        return;
    }
    const glm::vec3 from = GetTransform().Position();
    const float t = target->NearestPercent(from);
    // The landing lies jumpGap beyond the nearest point, so the runner gains ground. A nearest
    // point at 40 and a gap of 12 give 52; on a pipe of length 52 that is already too far, because
    // equality is refused here.
    const float dis = target->PercentToDistance(t) + jumpGap;
    // The last jumpGap of the other pipe is no landing place: hop along the own pipe instead.
    if (dis >= target->Length()) {
        JumpFront();
        return;
    }
    if (trace.On()) trace.Event("jump", {{"kind", "across"}});
    const glm::vec3 landing = target->FrameAtDistance(dis).position;
    SetAction(State::jump);
    // The row changes at take-off, in step with the follower, which Launch gives the new spline.
    // Fly leaves this change to Land.
    IsRight = !IsRight;
    Spin();
    Launch(*target, landing, dis, kJumpHeight, kJumpTime);
}

// Hops jumpGap further along the spline the follower is on and keeps the row. From position 30 on
// a spline of length 45, a gap of 15 lands on the very end, while a gap of 16 gives no jump.
void Peaple::JumpFront() {
    engine::Trace& trace = GetTrace();
    engine::PathFollower* follower = Follower();
    engine::Spline* spline = follower ? follower->GetSpline() : nullptr;
    const float dis = follower ? follower->Position() + jumpGap : 0.0f;
    // Landing exactly on the end is allowed; past it the tap does nothing.
    if (InFlight() || IsDead || !spline || dis > spline->Length()) {
        if (trace.On()) trace.Event("jump", {{"kind", "none"}});
        return;
    }
    if (trace.On()) trace.Event("jump", {{"kind", "along"}});
    const glm::vec3 landing = spline->FrameAtDistance(dis).position;
    SetAction(State::jump);
    Spin();
    Launch(*spline, landing, dis, kJumpHeight, kJumpTime);
}

void Peaple::Fly(const engine::GameObject& target, float height, float time, engine::Spline* _spline) {
    engine::PathFollower* follower = Follower();
    engine::Spline* spline = _spline ? _spline : (follower ? follower->GetSpline() : nullptr);
    if (!spline || !follower) {
        engine::Log::Warning("Peaple: " + Owner().Name() + " was launched with no spline to land on");
        return;
    }
    // The landing point and the distance come from the same t, so the arc ends where the follower
    // takes over. The target itself need not lie on the spline.
    const float t = spline->NearestPercent(target.GetTransform().Position());
    const float dis = spline->PercentToDistance(t);
    const glm::vec3 landing = spline->PointAt(t);
    if (engine::Trace& trace = GetTrace(); trace.On()) trace.Event("launch");
    SetAction(State::fly);
    // The runner lands on the row of the pipe it is launched onto; a tap after that jumps from there.
    const Map::PipePlace place = Map::FindPipe(spline, IsRight);
    // Kept aside until Land, so IsRight stays with the old row during the flight. A spline that
    // belongs to no pipe leaves the row unchanged.
    m_launchRight = place.index >= 0 ? place.right : IsRight;
    Launch(*spline, landing, dis, height, time);
}

void Peaple::Spin() {
    engine::GameObject* board = skate.Get();
    if (!board) return;
    const glm::vec3 euler = board->GetTransform().LocalEulerAngles();
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    def.owner = this;
    // A whole turn ends at the starting angle, and it lasts as long as a tap jump, so the board is
    // straight again on landing.
    engine::TweenManager::Current().Rotate(*board, euler + glm::vec3(0.0f, 360.0f, 0.0f),
                                           engine::RotationMode::FullAngle, kJumpTime, std::move(def));
}

void Peaple::Launch(engine::Spline& spline, glm::vec3 landing, float dis, float height, float time) {
    engine::PathFollower* follower = Follower();
    if (follower) {
        // Switched at take-off, so a death in mid-air is reported for the pipe being flown to.
        follower->SetSpline(&spline);
        // Zero speed alone would not hold the follower: a boost that starts or ends in flight sets
        // the speed again through ApplySpeed, and the follower would then move against the arc.
        follower->SetRunning(false);
        follower->SetSpeed(0.0f);
    }
    engine::Transform& node = GetTransform();
    // The arc rises along the runner's own up direction, not the world's, so it tilts with the
    // runner.
    Api::CreatBezierCurveFromTwoPointBySelfUp(node.Position(), landing, node.Up() * height, kFlightSegments,
                                              m_flightPoints);
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    // The distance is enough for Land, because the follower already holds the spline it belongs
    // to.
    def.onComplete = [this, dis] { Land(dis); };
    engine::TweenManager::Current().MovePath(Owner(), m_flightPoints, time, std::move(def));
}

void Peaple::Land(float dis) {
    // A flight that outlives the ride only finishes its arc.
    if (IsDead) return;
    // Has to come before SetAction, which overwrites the state that tells a launch from a tap
    // jump. A tap jump has already set IsRight.
    if (state == State::fly) IsRight = m_launchRight;
    SetAction(State::ski);
    engine::PathFollower* follower = Follower();
    if (!follower) return;
    // Position and speed are set before the follower runs again, so it does not move on from its
    // old place on the pipe.
    follower->SetPosition(dis);
    ApplySpeed();
    follower->SetRunning(true);
    if (engine::Trace& trace = GetTrace(); trace.On()) {
        Map::PipePlace place = Map::FindPipe(follower->GetSpline(), IsRight);
        trace.Event("land", {{"row", place.right ? "right" : "left"}, {"pipe", place.index}});
    }
}

void Peaple::Reach() {
    if (IsDead) return;
    LevelUI::StopFever();
    EndRide("end");
    // Boosts count too: speed 10 with AddSpeed 5 sends the board off at 15 along its own forward
    // direction.
    const float v = speed + AddSpeed;
    if (engine::GameObject* board = skate.Get()) {
        const glm::vec3 forward = board->GetTransform().Forward();
        board->AddComponent<engine::Body>().SetLinearVelocity(forward * v);
        AddFittedBox(*board);
    }
    SetAction(State::fall);
    CameraManager::Clear();
    if (engine::GameObject* body = people.Get()) {
        const engine::Transform& t = body->GetTransform();
        engine::TweenDef def;
        def.ease = engine::Ease::Linear;
        def.owner = this;
        // The callback holds its own reference to the body and checks it, since the body may be
        // gone by the time the slide ends.
        engine::Ref<engine::GameObject> slid = body;
        def.onComplete = [slid] {
            if (engine::GameObject* b = slid.Get()) b->AddComponent<engine::Body>();
        };
        engine::TweenManager::Current().Move(*body, t.Position() + t.Forward() * kSlideDistance, kSlideTime,
                                             std::move(def));
    }
}

void Peaple::HitDead() {
    if (IsDead) return;
    LevelUI::StopFever();
    EndRide("hit");
    const float v = speed + AddSpeed;
    const engine::Transform& node = GetTransform();
    const glm::vec3 up = node.Up();
    const glm::vec3 forward = node.Forward();
    const glm::vec3 right = node.Right();
    if (engine::GameObject* board = skate.Get()) {
        // The direction is not normalised: up - forward - right has length √3, so at v = 10 the
        // board leaves at about 17.3. The body's up - forward has length √2 and gives about 14.1.
        board->AddComponent<engine::Body>().SetLinearVelocity((up - forward - right) * v);
        AddFittedBox(*board);
    }
    SetAction(State::fall);
    CameraManager::Clear();
    if (engine::GameObject* body = people.Get()) {
        body->AddComponent<engine::Body>().SetLinearVelocity((up - forward) * v);
    }
    // Without this the owner would ride on along the pipe after the crash. ApplySpeed does nothing
    // once IsDead is set, so a boost running out does not undo it.
    if (engine::PathFollower* follower = Follower()) follower->SetSpeed(0.0f);
}

// Ends the ride with the bookkeeping alone: the board and body are not thrown off, and the action
// and camera target stay as they are.
void Peaple::PeopleDead() {
    if (!IsDead) EndRide("dead");
}

void Peaple::EndRide(const char* cause) {
    // Set before the calls below, so anything that comes back to the runner from them finds it
    // dead. EndRide does not test the flag itself; its callers must, or a ride would be reported
    // twice.
    IsDead = true;
    DelayDoSomeThing::ShowGameResult(false, kResultDelay, {});
    engine::PathFollower* follower = Follower();
    // Without a follower FindPipe gets a null spline and answers with the row IsRight names and
    // index -1.
    const Map::PipePlace place = Map::FindPipe(follower ? follower->GetSpline() : nullptr, IsRight);
    RunStats::RideEnded(cause, place);
    if (engine::Trace& trace = GetTrace(); trace.On()) {
        trace.Event("death",
                    {{"cause", cause}, {"row", place.right ? "right" : "left"}, {"pipe", place.index}});
    }
}

// Straight-line distance between the two world positions, not the distance along a pipe.
float Peaple::GetDistance(const engine::GameObject& target) const {
    return glm::distance(target.GetTransform().Position(), GetTransform().Position());
}
