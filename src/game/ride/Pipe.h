// One pipe of a row: a spline track with its generator, whose object-creation module hangs the ropes.
// The pipe feeds its spline to the generator, colours the ropes by index ranges after every rebuild,
// and cycles their hues in fever.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/spline/ObjectCreator.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"
#include "game/ride/PipeColor.h"

class Rope;

class Pipe : public engine::Component {
public:
    /// Hue steps of the fever colouring: neighbouring ropes start 1/MaxH apart.
    static constexpr int MaxH = 360;

    /// The object-creation module whose outputs carry the ropes.
    engine::Ref<engine::ObjectCreator> cgo;
    /// The pipe's track.
    engine::Ref<engine::Spline> spline;
    /// The generator's input; given `spline` when the pipe is created.
    engine::Ref<engine::PathInput> SplinePath;
    /// Colour ranges, applied in order (a later range wins where two overlap). Content gives each as
    /// [StartIndex, EndIndex, color].
    std::vector<PipeColor> colorList;
    /// The ropes of the last rebuild, in scene order; a rope's index is its place here.
    std::vector<engine::Ref<Rope>> RopeList;
    bool IsFever = false;

    /// Collects and colours the ropes after the object-creation module rebuilt them.
    void OnSourceRefresh();
    /// Fever colouring on: rope k starts at hue (MaxH - k mod MaxH) / MaxH.
    void Fever();
    /// Fever colouring off: every rope shows its normal material again.
    void StopFever();

    void VisitFields(engine::FieldVisitor& v) override;

    /// Whether object and each of its ancestors up to root are switched on: active as a member of
    /// root's tree, also while root's own tree is being switched on (its hooks run parent first).
    static bool ActiveUnder(const engine::GameObject& object, const engine::GameObject& root);

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Notice::Id m_refreshId = 0;
    engine::Ref<engine::ObjectCreator> m_subscribedTo;
    bool m_warned = false;

    /// Reports bad content of this pipe, once: a pipe rebuilds often and would repeat itself.
    void Warn(const std::string& what);
};
