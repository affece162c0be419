// The runner: a skater riding the pipes. It rides its pipe through the path follower on its object,
// jumps to the other row (or along its own pipe) on a tap, is launched by springs, and ends the ride
// when it runs off its pipe or a hazard hits it. The ride's other parts reach it through `peaple`.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Trail.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/Spline.h"
#include "game/ride/MaterialManager.h"

class Peaple : public engine::Component {
public:
    /// What the runner is doing; the number is also the animator's parameter "type".
    enum class State : int {
        ski = 0,
        jump = 1,
        fall = 2,
        whirl = 3,
        fly = 4,
    };

    /// The live runner, set when it is created; a newer runner replaces it.
    static inline engine::Ref<Peaple> peaple;

    /// World units a tap jump lands further along than the take-off point.
    static constexpr float jumpGap = 2.0f;

    engine::Ref<engine::Trail> trail;
    engine::Ref<engine::Renderer> peopleSMR;
    engine::Ref<engine::GameObject> cameraTarget;
    engine::Ref<engine::GameObject> people;
    engine::Ref<engine::GameObject> skate;
    /// Shown only in fever: the glow about the runner (optional).
    engine::Ref<engine::GameObject> feverGlow;
    engine::Ref<engine::PathFollower> Controller;
    engine::Ref<engine::Animator> animator;
    bool IsRight = true;
    State state = State::ski;
    bool IsDead = false;
    bool IsFever = false;
    MaterialManager::ColorType color = MaterialManager::ColorType::yellow;
    /// Base speed in world units per second.
    float speed = 10.0f;
    /// Sum of the speed bonuses now active, world units per second.
    float AddSpeed = 0.0f;
    bool IsStart = false;

    /// Puts the runner at the start of this pipe, hooks the end of the ride and points the camera.
    void SetSpline(engine::Spline* spline);
    /// The player's go: taps count and the ride speed applies from now on.
    void StartGame();
    /// Gives the follower speed + AddSpeed; nothing once the runner is dead.
    void ApplySpeed();
    /// speed + AddSpeed.
    float GetSpeed() const { return speed + AddSpeed; }
    /// Adds a bonus (negative removes one) and applies the new speed at once, also in the air; a dead
    /// runner only keeps the sum.
    void SetAddSpeed(float value);
    /// Fever look on or off: the trail, the glow, and the flag ropes read.
    void FeverEffect(bool able);
    /// Recolours the body; None leaves it without a material.
    void SetColor(MaterialManager::ColorType _color);
    /// Sets the state and the animation; a whirl returns to ski 0.85 s later by itself, unless another
    /// state has begun by then.
    void SetAction(State _state);
    /// Tap jump to the nearest pipe of the other row, or along the own pipe when none is in reach;
    /// ignored in the air (a jump or a launch) and once dead.
    void Jump();
    /// Jump 2 units along the own pipe; nothing when that would land past the pipe's end.
    void JumpFront();
    /// Spring launch onto the point of `_spline` (or of the followed spline when nullptr) nearest to
    /// target: an arc `height` units up, `time` seconds long. On landing IsRight names the row of
    /// the pipe landed on.
    void Fly(const engine::GameObject& target, float height, float time, engine::Spline* _spline);
    /// End of the ride by running off the pipe (the follower's end notice).
    void Reach();
    /// End of the ride by a hazard.
    void HitDead();
    /// End of the ride without any effect on the runner.
    void PeopleDead();
    /// World units between the target's and the runner's positions.
    float GetDistance(const engine::GameObject& target) const;

    void VisitFields(engine::FieldVisitor& v) override;

    static void ResetStatics() { peaple.Reset(); }

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Notice::Id m_reachId = 0;
    engine::Ref<engine::PathFollower> m_reachFollower;
    bool m_warnedColor = false;
    /// The row of the pipe the current launch lands on.
    bool m_launchRight = true;

    /// In the air on a tap jump or a spring launch, where a tap does nothing.
    bool InFlight() const { return state == State::jump || state == State::fly; }
    std::vector<glm::vec3> m_flightPoints;  // the arc of the last flight, its storage kept for the next

    /// The common flight of a jump or launch: follower parked on `spline`, node carried through the
    /// arc in `time` s, then riding on from `dis` unless the ride ended meanwhile.
    void Launch(engine::Spline& spline, glm::vec3 landing, float dis, float height, float time);
    /// The follower's part of a landing: riding on from dis at the ride speed, unless the ride ended.
    void Land(float dis);
    /// The board's whole turn about its up axis during a tap jump.
    void Spin();
    /// The follower, taken from this object when not yet known.
    engine::PathFollower* Follower();
    /// The steps every end of the ride shares: dead, and the result screen asked for. A ride ends once:
    /// the callers return when IsDead is already set, so no second result screen is asked for and the
    /// board and the body never get a second physics body.
    void EndRide(const char* cause);
};
