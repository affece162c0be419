/*
 * Keeps a list of the pipe's ropes in step with their creator and passes colours and fever on to
 * them. Creation hands over the spline and subscribes to the rebuild notice; each notice refills
 * RopeList, which the fever calls and the per-frame update then walk. Until a first rebuild has
 * filled the list those calls reach nothing, and references that no longer hold a rope are
 * skipped.
 */
#include "game/ride/Pipe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/ride/Rope.h"

void Pipe::VisitFields(engine::FieldVisitor& v) {
    v.Field("cgo", cgo);
    v.Field("spline", spline);
    v.Field("SplinePath", SplinePath);
    // A range travels as [StartIndex, EndIndex, color]: three whole numbers.
    std::vector<glm::vec3> ranges;
    // Filled from the current list first, so a visitor that leaves the field untouched gets the
    // same ranges back below.
    ranges.reserve(colorList.size());
    for (const PipeColor& c : colorList) {
        ranges.emplace_back(static_cast<float>(c.StartIndex), static_cast<float>(c.EndIndex),
                            static_cast<float>(static_cast<int>(c.color)));
    }
    v.Field("colorList", ranges);
    colorList.clear();
    for (const glm::vec3& r : ranges) {
        colorList.push_back({static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                             static_cast<MaterialManager::ColorType>(std::lround(r.z))});
    }
}

void Pipe::OnCreated() {
    if (engine::PathInput* input = SplinePath.Get()) input->SetSpline(spline);
    engine::ObjectCreator* creator = cgo.Get();
    if (!creator) return;
    // The same handler is subscribed once, however often the pipe is switched on again.
    if (m_subscribedTo == creator && creator->Rebuilt().IsSubscribed(m_refreshId)) return;
    m_refreshId = creator->Rebuilt().Subscribe([this] { OnSourceRefresh(); }, this);
    m_subscribedTo = creator;
}

void Pipe::OnSourceRefresh() {
    RopeList.clear();
    engine::ObjectCreator* creator = cgo.Get();
    if (!creator) return;
    for (Rope* rope : creator->Owner().FindComponentsInTree<Rope>()) {
        // Ropes switched off take no index: with the second of four off, the third becomes index 1
        // and the ranges count from there.
        if (rope->Enabled() && ActiveUnder(rope->Owner(), creator->Owner())) RopeList.emplace_back(rope);
    }
    const int count = static_cast<int>(RopeList.size());
    for (const PipeColor& range : colorList) {
        if (!MaterialManager::IsKnownColor(range.color)) {
            Warn("colour " + std::to_string(static_cast<int>(range.color)) +
                 " has no material; its ropes keep their colours");
            continue;
        }
        // Indices past the ropes there are would reach nothing: the range is cut to the ropes.
        const int first = std::max(range.StartIndex, 0);
        // With 12 ropes, 5..20 becomes 5..11; with none, last is -1 and the loop below does not
        // run.
        const int last = std::min(range.EndIndex, count - 1);
        if (first != range.StartIndex || last != range.EndIndex) {
            Warn("range " + std::to_string(range.StartIndex) + ".." + std::to_string(range.EndIndex) +
                 " reaches past its " + std::to_string(count) + " ropes");
        }
        const std::shared_ptr<engine::Material> material = MaterialManager::GetMaterial(range.color);
        for (int i = first; i <= last; ++i) {
            Rope* rope = RopeList[static_cast<std::size_t>(i)].Get();
            if (!rope) continue;
            // A rope without a material could not be seen: it must not be touched either.
            if (!material) rope->Owner().SetActive(false);
            rope->SetColor(range.color, material);
        }
    }
    // Runs after all ranges, because SetHSV keeps the left half's material as the look that
    // returns after fever, so the final colour must already be on it.
    for (const engine::Ref<Rope>& rope : RopeList) {
        if (rope) rope->SetHSV();
    }
}

void Pipe::Fever() {
    IsFever = true;
    int h = MaxH;
    for (const engine::Ref<Rope>& rope : RopeList) {
        // Cast before dividing: whole-number division would give 0 for every h below MaxH. Rope 0
        // gets 360/360 = 1, rope 359 gets 1/360, rope 360 gets 1 again.
        if (rope) rope->Fever(static_cast<float>(h) / static_cast<float>(MaxH));
        // The hue steps for every rope, also those gone or passed: rope k starts at (MaxH - k) / MaxH.
        h = h == 1 ? MaxH : h - 1;
    }
}

void Pipe::StopFever() {
    IsFever = false;
    for (const engine::Ref<Rope>& rope : RopeList) {
        if (rope) rope->StopFever();
    }
}

void Pipe::OnUpdate() {
    if (!IsFever) return;
    for (const engine::Ref<Rope>& rope : RopeList) {
        if (rope) rope->UpdateFever();
    }
}

bool Pipe::ActiveUnder(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* at = &object; at; at = at->Parent()) {
        // Tested before the comparison with root, so root's own switch counts while its parents
        // are not asked.
        if (!at->ActiveSelf()) return false;
        if (at == &root) return true;
    }
    return true;
}

void Pipe::Warn(const std::string& what) {
    // One flag serves both warnings: an unknown colour reported first also silences a cut range.
    if (m_warned) return;
    m_warned = true;
    engine::Log::Warning("Pipe: " + Owner().Name() + ": " + what);
}
