// A path module that places copies of an object template along its input's spline: ropes over a
// pipe. The template is a resource path, copied with Content::Instantiate; each copy is a child of
// this module's object, at its point of the spline and turned to look along it with the spline's up.
//
// Copy i stands at distance offset + i * spacing from the spline's start (world units), for every
// such distance that lies on the spline (a copy exactly at the end counts). So the copies keep their
// order across rebuilds: child i of one build stands where child i of the next does, for as long as
// both reach.
//
// Bad settings are reported to the log and build nothing: spacing not greater than 0, an empty
// template path or one that cannot be loaded. No more than kMaxCopies copies are made.
#pragma once

#include <string>

#include "engine/spline/PathModule.h"

namespace engine {

class ObjectCreator final : public PathModule {
public:
    static constexpr int kMaxCopies = 4096;

    ObjectCreator() = default;

    const std::string& TemplatePath() const { return m_template; }
    void SetTemplatePath(std::string path);
    /// World units between neighbouring copies; must be greater than 0.
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing);
    /// World units from the spline's start to the first copy; a negative offset counts as 0.
    float Offset() const { return m_offset; }
    void SetOffset(float offset);

    void VisitFields(FieldVisitor& v) override;

protected:
    void Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) override;

private:
    std::string m_template;
    float m_spacing = 5.0f;
    float m_offset = 0.0f;
};

}  // namespace engine
