#include "cli/AutoPlayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"
#include "game/ui/GameResult.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/Spline.h"
#include "game/ride/Diamond.h"
#include "game/ride/Door.h"
#include "game/ride/Gear.h"
#include "game/ride/Map.h"
#include "game/ride/Peaple.h"
#include "game/ride/Pipe.h"
#include "game/ride/Rope.h"
#include "game/ride/Spring.h"
#include "game/ride/Train.h"

namespace {

// The planner considers a tap every kStep world units along each pipe: finer than a rope's spacing,
// coarser than a frame's ride.
constexpr float kStep = 0.25f;
// What the ride's events are worth, counted in right passes.
constexpr float kRightPass = 1.0f;
constexpr float kWrongPass = -12.0f;
constexpr float kDiamond = 4.0f;
constexpr float kTapCost = 0.3f;
constexpr float kLateTapCost = 3.0f;
constexpr float kLateTapMargin = 1.2f;  // world units before a pipe's end where a tap counts as late
// The end of the ride outweighs everything else; an end farther ahead outweighs a nearer one.
constexpr float kEnd = -1.0e6f;
constexpr float kLaterEnd = 100.0f;  // per world unit the place where the ride would end lies ahead
constexpr float kNoOption = -std::numeric_limits<float>::infinity();
// The runner's reach along its pipe from its node (half its collider's length), and the room a
// decent player leaves between itself and a hazard.
constexpr float kRunnerHalfLength = 0.6f;
constexpr float kHazardMargin = 0.4f;
// The runner's half width, and how much more beside it a piece still counts as in its way.
constexpr float kRunnerHalfWidth = 0.4f;
constexpr float kSideMargin = 0.3f;
// Fever makes every rope right: counted over about the stretch a fever still has left.
constexpr float kFeverReach = 40.0f;
// A tap leaves the pipe over this stretch, and a jump comes down over that stretch before its
// landing: the runner still touches what it reaches there.
constexpr float kTakeOff = 0.3f;
constexpr float kTouchDown = 0.9f;
// A rope's half thickness when its template's collider does not say.
constexpr float kRopeHalfThickness = 0.1f;
// World units between the spots of a train's track that are mapped onto the pipes.
constexpr float kTrackStep = 0.5f;
// Colour slots of the plan: None and the five colours.
constexpr int kColourSlots = 6;

int Slot(MaterialManager::ColorType color) {
    const int c = static_cast<int>(color);
    return c >= -1 && c < kColourSlots - 1 ? c + 1 : 0;
}

MaterialManager::ColorType ColourOf(int slot) {
    return static_cast<MaterialManager::ColorType>(slot - 1);
}

// The world centre of an object's first collider, or its origin without one.
glm::vec3 Centre(const engine::GameObject& object) {
    const engine::Transform& t = object.GetTransform();
    if (const auto* c = object.GetComponent<engine::Collider>()) return t.TransformPoint(c->Center());
    return t.Position();
}

// Half the extent of an object's collider along a unit world direction.
float HalfExtent(const engine::GameObject& object, glm::vec3 direction) {
    const engine::Transform& t = object.GetTransform();
    const glm::vec3 scale = glm::abs(t.LossyScale());
    if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
        const glm::vec3 half = box->Size() * scale * 0.5f;
        return std::abs(glm::dot(t.Right(), direction)) * half.x +
               std::abs(glm::dot(t.Up(), direction)) * half.y +
               std::abs(glm::dot(t.Forward(), direction)) * half.z;
    }
    if (const auto* sphere = object.GetComponent<engine::SphereCollider>()) {
        return sphere->Radius() * std::max({scale.x, scale.y, scale.z});
    }
    return 0.5f;
}

// Where an object stands against a pipe at its nearest point: its half extent along the pipe, and
// whether it reaches the runner riding there (its side extent overlaps the runner's, above or below
// it: a diamond hangs over the pipe, a gear's blade stands on it).
struct Footprint {
    bool onPipe = false;
    float halfAlong = 0.0f;
};

Footprint FootprintOn(const engine::GameObject& object, glm::vec3 centre, const engine::SplineFrame& at) {
    const glm::vec3 side = glm::normalize(glm::cross(at.up, at.direction));
    const float off = std::abs(glm::dot(centre - at.position, side));
    return {off <= HalfExtent(object, side) + kRunnerHalfWidth + kSideMargin,
            HalfExtent(object, at.direction)};
}

}  // namespace

// What the bot knows of the level in view, and the look-ahead over it.
class AutoPlayer::Planner {
public:
    /// True when tapping now leads to a better ride than not tapping.
    bool ShouldTap(Peaple& runner);

private:
    struct Span {
        float from, to;  // world units along a pipe
    };
    enum class EventKind { Door, Diamond, Spring };
    struct Event {
        EventKind kind;
        float along;
        int piece;
    };
    struct TapTarget {
        int pipe = -2;  // -2: not yet worked out; -1: no pipe in reach (the tap hops)
        float landing = 0.0f;
    };
    struct CoursePipe {
        engine::Ref<Pipe> pipe;
        engine::Ref<engine::Spline> spline;
        bool right = true;
        float length = 0.0f;
        int nodes = 0;                  // places kStep apart from the start, each before the end
        std::vector<glm::vec3> points;  // world point of each place
        std::vector<TapTarget> taps;    // where a tap from each place goes
        std::vector<Event> events;      // doors, diamonds and springs, by distance along
        std::vector<Span> gears;
        std::vector<Span> trains;  // this plan's, from where the trains stand now
        // Rope i is met (the runner's front reaches it) at ropeOffset + i * ropeSpacing - ropeReach.
        float ropeOffset = 0.0f;
        float ropeSpacing = 1.0f;
        float ropeReach = kRunnerHalfLength + kRopeHalfThickness;
        std::vector<float> value;  // nodes * kColourSlots
        std::vector<std::uint32_t> stamp;
    };
    struct Piece {
        engine::Ref<Door> door;
        engine::Ref<Diamond> diamond;
        engine::Ref<Spring> spring;
        int landPipe = -1;  // a spring's landing
        float landAlong = 0.0f;
    };
    struct TrainTrack {
        engine::Ref<Train> train;
        engine::Ref<engine::PathFollower> follower;
        float reach = 0.0f;  // half the train's length plus the room kept from it
        struct Spot {
            float track;  // distance along the train's own track
            int pipe;
            float along;
        };
        std::vector<Spot> spots;
    };
    enum class Outcome { Ride, End, Launch, Beyond };
    struct Step {
        float score = 0.0f;
        int slot = 0;
        Outcome outcome = Outcome::Ride;
        float at = 0.0f;  // End: where along the pipe; Launch: the landing along landPipe
        int pipe = -1;    // Launch: the landing pipe
    };
    struct Mark {
        float along;
        int rope;   // >= 0: a rope's index
        int event;  // >= 0: an index into the pipe's events
    };

    engine::Ref<Map> m_map;
    std::vector<CoursePipe> m_pipes;
    std::vector<Piece> m_pieces;
    std::vector<TrainTrack> m_trains;
    float m_maxDistance = 5.0f;
    std::uint32_t m_stamp = 0;
    glm::vec3 m_eye{0.0f};
    glm::vec3 m_heading{0.0f, 0.0f, 1.0f};  // the runner's direction along its pipe
    bool m_fever = false;
    std::vector<Mark> m_marks;  // scratch of Ride

    /// Takes in the map's pipes and pieces: what the look-ahead works on until the next map.
    void Build(Map& map);
    void AddPipes(const Map& map);
    /// Calls add(pipe, distance along it, half extent along it) for every pipe the object stands on.
    template <typename Add>
    void OnPipes(const engine::GameObject& object, Add&& add);
    void AddGears(const engine::GameObject& root);
    /// Doors, diamonds and springs, each an event on the pipes it stands on.
    void AddPieces(const engine::GameObject& root);
    /// Each train's track, mapped onto the pipes it sweeps.
    void AddTrains(const engine::GameObject& root);
    int PipeOf(const engine::Spline* spline) const;
    void PlaceTrains();

    float Node(int p, int k, int slot);
    float Landing(int p, float along, int slot);
    float Tap(int p, float d, glm::vec3 at, bool right, int slot, TapTarget* cache);
    float Continue(const Step& step);
    Step Ride(int p, float from, float to, int slot);
    /// What the ropes met between from and to are worth.
    float Ropes(int p, float from, float to, int slot);
    float RopeValue(int p, const Mark& mark, int slot) const;
    /// Fills m_marks with the ropes (and, when asked, the pieces) met between from and to, in order.
    void Marks(int p, float from, float to, bool pieces);
    float EndValue(int p, float at) const;
    glm::vec3 PointAt(int p, float along) const;
    bool Blocked(const CoursePipe& cp, float from, float to, bool leaving, float* at) const;
    int Across(glm::vec3 at, bool fromRight, float* landing) const;
};

void AutoPlayer::Planner::Build(Map& map) {
    m_map = &map;
    m_pipes.clear();
    m_pieces.clear();
    m_trains.clear();
    m_maxDistance = map.MaxDistance;
    AddPipes(map);
    const engine::GameObject& root = map.Owner();
    AddGears(root);
    AddPieces(root);
    AddTrains(root);
}

void AutoPlayer::Planner::AddPipes(const Map& map) {
    for (bool right : {true, false}) {
        for (const engine::Ref<Pipe>& ref : right ? map.rightPipeList : map.leftPipeList) {
            CoursePipe cp;
            cp.pipe = ref;
            cp.right = right;
            if (ref && ref->spline) {
                cp.spline = ref->spline;
                cp.length = ref->spline->Length();
            }
            if (ref && ref->cgo) {
                cp.ropeOffset = std::max(ref->cgo->Offset(), 0.0f);
                cp.ropeSpacing = ref->cgo->Spacing();
                const Rope* rope = ref->RopeList.empty() ? nullptr : ref->RopeList.front().Get();
                if (rope && cp.spline) {
                    const glm::vec3 along = cp.spline->FrameAtDistance(cp.ropeOffset).direction;
                    cp.ropeReach = kRunnerHalfLength + HalfExtent(rope->Owner(), along);
                }
            }
            cp.nodes = cp.length > 0.0f ? static_cast<int>(std::ceil(cp.length / kStep)) : 0;
            for (int k = 0; k < cp.nodes; ++k) {
                cp.points.push_back(cp.spline->FrameAtDistance(static_cast<float>(k) * kStep).position);
            }
            cp.taps.resize(static_cast<std::size_t>(cp.nodes));
            cp.value.resize(static_cast<std::size_t>(cp.nodes) * kColourSlots);
            cp.stamp.assign(static_cast<std::size_t>(cp.nodes) * kColourSlots, 0);
            m_pipes.push_back(std::move(cp));
        }
    }
}

template <typename Add>
void AutoPlayer::Planner::OnPipes(const engine::GameObject& object, Add&& add) {
    const glm::vec3 centre = Centre(object);
    for (std::size_t p = 0; p < m_pipes.size(); ++p) {
        const CoursePipe& cp = m_pipes[p];
        if (!cp.spline || cp.length <= 0.0f) continue;
        const engine::SplineFrame f = cp.spline->NearestFrame(centre);
        const Footprint r = FootprintOn(object, centre, f);
        if (r.onPipe) add(static_cast<int>(p), f.distance, r.halfAlong);
    }
}

void AutoPlayer::Planner::AddGears(const engine::GameObject& root) {
    for (Gear* gear : root.FindComponentsInTree<Gear>()) {
        OnPipes(gear->Owner(), [this](int p, float along, float half) {
            const float reach = half + kRunnerHalfLength + kHazardMargin;
            m_pipes[static_cast<std::size_t>(p)].gears.push_back({along - reach, along + reach});
        });
    }
}

void AutoPlayer::Planner::AddPieces(const engine::GameObject& root) {
    // An event of the piece last added to m_pieces.
    auto addEvent = [this](EventKind kind) {
        const int piece = static_cast<int>(m_pieces.size()) - 1;
        return [this, kind, piece](int p, float along, float half) {
            // Kept at the place where the runner's front meets the piece.
            m_pipes[static_cast<std::size_t>(p)].events.push_back(
                {kind, along - half - kRunnerHalfLength, piece});
        };
    };
    for (Door* door : root.FindComponentsInTree<Door>()) {
        m_pieces.push_back({});
        m_pieces.back().door = door;
        OnPipes(door->Owner(), addEvent(EventKind::Door));
    }
    for (Diamond* diamond : root.FindComponentsInTree<Diamond>()) {
        m_pieces.push_back({});
        m_pieces.back().diamond = diamond;
        OnPipes(diamond->Owner(), addEvent(EventKind::Diamond));
    }
    for (Spring* spring : root.FindComponentsInTree<Spring>()) {
        Piece piece;
        piece.spring = spring;
        if (spring->Target) {
            // A spring without a track of its own lands on the pipe it stands on: worked out per place.
            piece.landPipe = spring->spline ? PipeOf(spring->spline.Get()) : -1;
            if (piece.landPipe >= 0) {
                const engine::Spline& s = *m_pipes[static_cast<std::size_t>(piece.landPipe)].spline;
                piece.landAlong =
                    s.PercentToDistance(s.NearestPercent(spring->Target->GetTransform().Position()));
            }
        }
        m_pieces.push_back(piece);
        OnPipes(spring->Owner(), addEvent(EventKind::Spring));
    }
    for (CoursePipe& cp : m_pipes) {
        std::sort(cp.events.begin(), cp.events.end(),
                  [](const Event& a, const Event& b) { return a.along < b.along; });
    }
}

void AutoPlayer::Planner::AddTrains(const engine::GameObject& root) {
    for (Train* train : root.FindComponentsInTree<Train>()) {
        TrainTrack track;
        track.train = train;
        track.follower = train->Owner().GetComponent<engine::PathFollower>();
        const engine::Spline* rails = track.follower ? track.follower->GetSpline() : nullptr;
        if (!rails || rails->Length() <= 0.0f) continue;
        for (float d = 0.0f;; d = std::min(d + kTrackStep, rails->Length())) {
            // The train faces along its rails, which run along the pipes they cross: its pose now serves
            // for its extent at every spot.
            const glm::vec3 spot = rails->FrameAtDistance(d).position;
            for (std::size_t p = 0; p < m_pipes.size(); ++p) {
                const CoursePipe& cp = m_pipes[p];
                if (!cp.spline || cp.length <= 0.0f) continue;
                const engine::SplineFrame f = cp.spline->NearestFrame(spot);
                const Footprint r = FootprintOn(train->Owner(), spot, f);
                if (!r.onPipe) continue;
                track.reach = std::max(track.reach, r.halfAlong + kRunnerHalfLength + kHazardMargin);
                track.spots.push_back({d, static_cast<int>(p), f.distance});
            }
            if (d >= rails->Length()) break;
        }
        m_trains.push_back(std::move(track));
    }
    // Room for every spot a train may put on a pipe, so placing them in play allocates nothing.
    std::vector<std::size_t> spots(m_pipes.size(), 0);
    for (const TrainTrack& track : m_trains) {
        for (const TrainTrack::Spot& spot : track.spots)
            ++spots[static_cast<std::size_t>(spot.pipe)];
    }
    for (std::size_t p = 0; p < m_pipes.size(); ++p)
        m_pipes[p].trains.reserve(spots[p]);
}

int AutoPlayer::Planner::PipeOf(const engine::Spline* spline) const {
    for (std::size_t p = 0; p < m_pipes.size(); ++p) {
        if (spline && m_pipes[p].spline == spline) return static_cast<int>(p);
    }
    return -1;
}

void AutoPlayer::Planner::PlaceTrains() {
    for (CoursePipe& cp : m_pipes)
        cp.trains.clear();
    for (const TrainTrack& track : m_trains) {
        const Train* train = track.train.Get();
        const engine::PathFollower* follower = track.follower.Get();
        if (!train || !follower || !train->Owner().ActiveInHierarchy()) continue;
        if (glm::distance(train->GetTransform().Position(), m_eye) > kViewDistance) continue;
        // Where it stands now and every place its track still takes it: a train rolls on to the end.
        const float now = follower->Position() - kTrackStep;
        for (std::size_t i = 0; i < track.spots.size(); ++i) {
            const TrainTrack::Spot& spot = track.spots[i];
            if (spot.track < now) continue;
            std::vector<Span>& spans = m_pipes[static_cast<std::size_t>(spot.pipe)].trains;
            spans.push_back({spot.along - track.reach, spot.along + track.reach});
        }
    }
    for (CoursePipe& cp : m_pipes) {
        // Neighbouring spots overlap: merged, the stretch a train sweeps is one span.
        std::sort(cp.trains.begin(), cp.trains.end(),
                  [](const Span& a, const Span& b) { return a.from < b.from; });
        // In place, so the lists keep their storage from frame to frame.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cp.trains.size(); ++i) {
            const Span s = cp.trains[i];
            if (kept > 0 && s.from <= cp.trains[kept - 1].to) {
                cp.trains[kept - 1].to = std::max(cp.trains[kept - 1].to, s.to);
            } else {
                cp.trains[kept++] = s;
            }
        }
        cp.trains.resize(kept);
    }
}

bool AutoPlayer::Planner::ShouldTap(Peaple& runner) {
    Map* map = Map::Inst.IsLive() ? Map::Inst.Get() : nullptr;
    if (!map) return false;
    if (!(m_map == map)) Build(*map);
    engine::PathFollower* follower = runner.Owner().GetComponent<engine::PathFollower>();
    const int p = PipeOf(follower ? follower->GetSpline() : nullptr);
    if (p < 0) return false;

    ++m_stamp;
    m_eye = runner.GetTransform().Position();
    m_heading = follower->GetSpline()->FrameAtDistance(follower->Position()).direction;
    m_fever = runner.IsFever;
    PlaceTrains();

    const float s = follower->Position();
    const int slot = Slot(runner.color);
    const float next = (std::floor(s / kStep) + 1.0f) * kStep;
    const float ride = Continue(Ride(p, s, next, slot));
    const float tap = Tap(p, s, m_eye, runner.IsRight, slot, nullptr);
    return tap > ride + 1e-3f;
}

float AutoPlayer::Planner::Node(int p, int k, int slot) {
    CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    const std::size_t at = static_cast<std::size_t>(k) * kColourSlots + static_cast<std::size_t>(slot);
    if (cp.stamp[at] == m_stamp) return cp.value[at];
    // Marked before looking further, so a way back here (there should be none) reads as the worst.
    cp.stamp[at] = m_stamp;
    cp.value[at] = kEnd;
    const float d = static_cast<float>(k) * kStep;
    float best = Continue(Ride(p, d, d + kStep, slot));
    best = std::max(best, Tap(p, d, cp.points[static_cast<std::size_t>(k)], cp.right, slot,
                              &cp.taps[static_cast<std::size_t>(k)]));
    cp.value[at] = best;
    return best;
}

float AutoPlayer::Planner::Continue(const Step& step) {
    switch (step.outcome) {
        case Outcome::Ride: {
            // The ride stopped on a place: the next one, and it lies before the end.
            const int k = static_cast<int>(std::lround(step.at / kStep));
            return step.score + Node(step.pipe, k, step.slot);
        }
        case Outcome::End:
            return step.score + EndValue(step.pipe, step.at);
        case Outcome::Launch:
            return step.score + Landing(step.pipe, step.at, step.slot);
        case Outcome::Beyond:
            return step.score;
    }
    return step.score;
}

float AutoPlayer::Planner::Landing(int p, float along, int slot) {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    if (along >= cp.length) return EndValue(p, cp.length);
    const float next = (std::floor(along / kStep) + 1.0f) * kStep;
    return Continue(Ride(p, along, next, slot));
}

float AutoPlayer::Planner::Tap(int p, float d, glm::vec3 at, bool right, int slot, TapTarget* cache) {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    TapTarget target;
    if (cache && cache->pipe != -2) {
        target = *cache;
    } else {
        target.pipe = Across(at, right, &target.landing);
        if (cache) *cache = target;
    }
    float blockedAt = 0.0f;
    if (target.pipe >= 0) {
        if (Blocked(cp, d, d + kTakeOff, true, &blockedAt)) return EndValue(p, blockedAt);
        const CoursePipe& to = m_pipes[static_cast<std::size_t>(target.pipe)];
        if (Blocked(to, target.landing - kTouchDown, target.landing, false, &blockedAt)) {
            return EndValue(target.pipe, blockedAt);
        }
        const float late = cp.length - d < kLateTapMargin ? kLateTapCost : 0.0f;
        return -kTapCost - late + Ropes(p, d, d + kTakeOff, slot) +
               Ropes(target.pipe, target.landing - kTouchDown, target.landing, slot) +
               Landing(target.pipe, target.landing, slot);
    }
    // No pipe of the other row in reach: the tap hops along the own pipe, if it can land on it.
    const float hop = d + Peaple::jumpGap;
    if (hop > cp.length) return kNoOption;
    if (Blocked(cp, d, hop, true, &blockedAt)) return EndValue(p, blockedAt);
    return -kTapCost + Ropes(p, d, d + kTakeOff, slot) + Ropes(p, hop - kTouchDown, hop, slot) +
           Landing(p, hop, slot);
}

float AutoPlayer::Planner::Ropes(int p, float from, float to, int slot) {
    Marks(p, from, to, false);
    float score = 0.0f;
    for (const Mark& mark : m_marks)
        score += RopeValue(p, mark, slot);
    return score;
}

float AutoPlayer::Planner::RopeValue(int p, const Mark& mark, int slot) const {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    const Rope* rope = cp.pipe ? cp.pipe->RopeList[static_cast<std::size_t>(mark.rope)].Get() : nullptr;
    if (!rope || rope->IsUse || !rope->Owner().ActiveInHierarchy()) return 0.0f;
    const bool fever = m_fever && glm::distance(PointAt(p, mark.along), m_eye) < kFeverReach;
    return fever || rope->color == ColourOf(slot) ? kRightPass : kWrongPass;
}

void AutoPlayer::Planner::Marks(int p, float from, float to, bool pieces) {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    m_marks.clear();
    const Pipe* pipe = cp.pipe.Get();
    if (pipe && cp.ropeSpacing > 0.0f) {
        const float first = std::floor((from + cp.ropeReach - cp.ropeOffset) / cp.ropeSpacing);
        for (int i = std::max(static_cast<int>(first), 0); i < static_cast<int>(pipe->RopeList.size()); ++i) {
            const float met = cp.ropeOffset + static_cast<float>(i) * cp.ropeSpacing - cp.ropeReach;
            if (met > to) break;
            if (met > from) m_marks.push_back({met, i, -1});
        }
    }
    if (!pieces) return;
    for (std::size_t e = 0; e < cp.events.size(); ++e) {
        const float met = cp.events[e].along;
        if (met > from && met <= to) m_marks.push_back({met, -1, static_cast<int>(e)});
    }
    std::sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) { return a.along < b.along; });
}

AutoPlayer::Planner::Step AutoPlayer::Planner::Ride(int p, float from, float to, int slot) {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    Step step;
    step.slot = slot;
    step.pipe = p;
    float stop = std::min(to, cp.length);
    bool ends = to >= cp.length;
    float hit = 0.0f;
    if (Blocked(cp, from, stop, false, &hit)) {
        stop = hit;
        ends = true;
    }

    // What lies on the way, in order: ropes and pieces.
    Marks(p, from, stop, true);
    for (const Mark& mark : m_marks) {
        if (mark.rope >= 0) {
            step.score += RopeValue(p, mark, step.slot);
            continue;
        }
        const Event& event = cp.events[static_cast<std::size_t>(mark.event)];
        const Piece& piece = m_pieces[static_cast<std::size_t>(event.piece)];
        switch (event.kind) {
            case EventKind::Door:
                if (const Door* door = piece.door.Get(); door && !door->IsTrigger)
                    step.slot = Slot(door->colorType);
                break;
            case EventKind::Diamond:
                if (const Diamond* diamond = piece.diamond.Get();
                    diamond && !diamond->IsTrigger && diamond->Owner().ActiveInHierarchy()) {
                    step.score += kDiamond;
                }
                break;
            case EventKind::Spring:
                if (const Spring* spring = piece.spring.Get();
                    spring && !spring->IsTrigger && spring->Target) {
                    step.outcome = Outcome::Launch;
                    step.pipe = piece.landPipe >= 0 ? piece.landPipe : p;
                    step.at = piece.landPipe >= 0 ? piece.landAlong
                                                  : cp.spline->PercentToDistance(cp.spline->NearestPercent(
                                                        spring->Target->GetTransform().Position()));
                    return step;
                }
                break;
        }
    }
    if (ends) {
        step.outcome = Outcome::End;
        step.at = stop;
        return step;
    }
    step.at = to;
    step.outcome = glm::distance(PointAt(p, to), m_eye) > kViewDistance ? Outcome::Beyond : Outcome::Ride;
    return step;
}

float AutoPlayer::Planner::EndValue(int p, float at) const {
    // How far ahead, not how far away: the rows lie side by side, and a tap that only swaps rows gains
    // nothing.
    return kEnd + kLaterEnd * glm::dot(PointAt(p, at) - m_eye, m_heading);
}

glm::vec3 AutoPlayer::Planner::PointAt(int p, float along) const {
    const CoursePipe& cp = m_pipes[static_cast<std::size_t>(p)];
    if (cp.points.empty()) return m_eye;
    const int k = std::clamp(static_cast<int>(along / kStep), 0, cp.nodes - 1);
    return cp.points[static_cast<std::size_t>(k)];
}

bool AutoPlayer::Planner::Blocked(const CoursePipe& cp, float from, float to, bool leaving, float* at) const {
    float first = std::numeric_limits<float>::infinity();
    for (const std::vector<Span>* spans : {&cp.gears, &cp.trains}) {
        for (const Span& s : *spans) {
            // Leaving the pipe from within a hazard's margin is a way out, not into it.
            if (leaving && s.from <= from) continue;
            if (s.from <= to && s.to > from) first = std::min(first, std::max(s.from, from));
        }
    }
    if (first == std::numeric_limits<float>::infinity()) return false;
    *at = first;
    return true;
}

int AutoPlayer::Planner::Across(glm::vec3 at, bool fromRight, float* landing) const {
    // The same choice as the runner's jump: the nearest pipe of the other row within reach (the
    // earlier one on a tie), landing jumpGap beyond the point nearest to the take-off.
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t q = 0; q < m_pipes.size(); ++q) {
        const CoursePipe& cp = m_pipes[q];
        if (cp.right == fromRight || !cp.spline) continue;
        const float d = glm::distance(cp.spline->NearestFrame(at).position, at);
        if (d > m_maxDistance) continue;
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(q);
            bestDistance = d;
        }
    }
    if (best < 0) return -1;
    const engine::Spline& s = *m_pipes[static_cast<std::size_t>(best)].spline;
    const float dis = s.PercentToDistance(s.NearestPercent(at)) + Peaple::jumpGap;
    if (dis >= s.Length()) return -1;
    *landing = dis;
    return best;
}

// --- the bot --------------------------------------------------------------------------------------

AutoPlayer::AutoPlayer(engine::Runtime& runtime)
    : m_runtime(runtime), m_planner(std::make_unique<Planner>()) {
    m_runtime.GetWorld().AddSystem(engine::Phase::Input, *this);
}

AutoPlayer::~AutoPlayer() {
    m_runtime.GetWorld().RemoveSystem(*this);
}

void AutoPlayer::Press() {
    PressAt(glm::vec2(m_runtime.ScreenSize()) * 0.5f);
}

void AutoPlayer::PressAt(glm::vec2 screen) {
    m_pressAt = screen;
    m_runtime.GetInput().PointerDown(screen);
    m_holding = true;
    ++m_presses;
}

void AutoPlayer::Release() {
    m_runtime.GetInput().PointerUp(m_pressAt);
    m_holding = false;
}

bool AutoPlayer::HandleResultScreen() {
    GameResult* screen = GameResult::Inst.IsLive() ? GameResult::Inst.Get() : nullptr;
    if (!screen) return false;
    if (m_resultSeen != screen) {
        m_resultSeen = screen;
        m_resultWaited = 0;
    }
    if (m_replays + 1 >= m_rides || ++m_resultWaited < kReplayDelayFrames) return true;
    // The replay button of the form on show, pressed where a player's finger would go: its centre.
    engine::Button* button = screen->iswin ? screen->ccwinreplay_Button() : screen->ccfailreplay_Button();
    engine::UiRect* rect = button ? button->Owner().GetComponent<engine::UiRect>() : nullptr;
    if (!button || !rect || !button->Owner().ActiveInHierarchy()) return true;
    const engine::ScreenRect area = engine::ScreenRectOf(*rect);
    PressAt((area.min + area.max) * 0.5f);
    ++m_replays;
    m_resultWaited = 0;
    return true;
}

void AutoPlayer::RunPhase(engine::Phase phase) {
    if (phase != engine::Phase::Input) return;
    // A tap is a press and, a frame later, its release; the runner is in the air by then anyway.
    if (m_holding) {
        Release();
        return;
    }
    if (HandleResultScreen()) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!runner || runner->IsDead) return;
    if (!runner->IsStart) {
        // Later rides are started by the HUD itself; only a runner still waiting gets the start tap,
        // after the moment a player takes to see the level.
        if (m_waitingFor != runner) {
            m_waitingFor = runner;
            m_waited = 0;
        }
        if (++m_waited > kStartDelayFrames) {
            m_waited = 0;
            Press();
        }
        return;
    }
    if (runner->state == Peaple::State::jump || runner->state == Peaple::State::fly) return;
    if (m_planner->ShouldTap(*runner)) Press();
}
