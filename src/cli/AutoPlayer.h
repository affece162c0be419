// The autoplay bot: rides a level as a decent player would, through the pointer alone.
//
// It joins the frame's input phase after the runtime's own input source, so what it presses is seen
// by the game exactly as a player's tap: a press in one frame, the release in the next. It starts the
// first ride of a run with a press and release (the HUD's start button fires on the release), and
// from then on taps whenever tapping now leads to a better ride than not tapping.
//
// What it knows is what a player sees: the pipes, ropes and track pieces within kViewDistance of the
// runner (as far as ropes are drawn), where they are and what state they show (a rope passed, a door
// spent, a train rolling), the runner's colour and whether fever is on. It never looks farther ahead
// and never at random draws. It judges a move by looking ahead along every line the taps allow:
// - riding on passes the ropes ahead (a right pass +1, a wrong one costs as much as a dozen right
//   ones: it clears the combo and drains the fever gauge by ten), doors change the colour that ropes
//   are judged by, diamonds are worth a few passes, springs carry it to their landing point;
// - a tap jumps across to the nearest pipe of the other row in reach, landing 2 units further along
//   it (the jump skips the ropes in between), else hops 2 units along the own pipe, else does nothing;
// - riding into a gear or onto the stretch a train will sweep, or off the end of a pipe, ends the
//   ride; a later end is better than an earlier one, and any way that stays alive beats all of them;
// - a tap costs a little, so it does not tap for nothing, and a tap in the last stretch of a pipe
//   costs more, so it jumps across a little before the end when it can.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/core/World.h"

class AutoPlayer final : public engine::System {
public:
    /// World units ahead that the bot takes into account: as far as ropes are drawn.
    static constexpr float kViewDistance = 100.0f;
    /// Frames the bot waits, once the first runner of the run stands ready, before it taps to start.
    static constexpr int kStartDelayFrames = 30;

    /// Joins the runtime's input phase, after the runtime's own input source.
    explicit AutoPlayer(engine::Runtime& runtime);
    /// Leaves the input phase.
    ~AutoPlayer() override;
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    void RunPhase(engine::Phase phase) override;

    /// Presses made so far, the start press included.
    int Presses() const { return m_presses; }
    /// How many rides the run is to have: after each result screen but the last, the bot presses its
    /// replay button (1, the default, never replays).
    void SetRides(int rides) { m_rides = rides < 1 ? 1 : rides; }
    /// Frames the bot looks at a result screen before it presses replay.
    static constexpr int kReplayDelayFrames = 60;

private:
    class Planner;

    engine::Runtime& m_runtime;
    std::unique_ptr<Planner> m_planner;
    bool m_holding = false;
    int m_presses = 0;
    int m_waited = 0;                    // frames the current unstarted runner has stood ready
    const void* m_waitingFor = nullptr;  // that runner (only compared, never followed)
    int m_rides = 1;
    int m_replays = 0;                   // replay presses made
    int m_resultWaited = 0;              // frames the current result screen has been up
    const void* m_resultSeen = nullptr;  // that screen (only compared, never followed)
    glm::vec2 m_pressAt{0.0f};

    /// Presses the replay button of the result screen once it has been up a moment; true when the
    /// bot is busy with the result screen this frame.
    bool HandleResultScreen();

    /// Presses (this frame) or releases (next frame), at the centre of the screen unless a point is given.
    void Press();
    void PressAt(glm::vec2 screen);
    void Release();
};
