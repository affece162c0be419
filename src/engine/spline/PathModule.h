// The shared part of the path generator's modules: where the spline comes from, when to rebuild, and
// the notice that tells a rebuild happened.
//
// A module reads the spline of its input (the PathInput named in content, or else the one on its own
// object). It is stale when that spline is another one than at its last build (also when it was
// destroyed or taken away), when the spline's points changed since, or when one of the module's own
// settings changed. The spline system rebuilds stale modules once a frame; Rebuild() does it at
// once. A module that never had a spline builds nothing and announces nothing. Moving the spline's
// object does not make a module stale: put the module under the spline's object to carry its output
// along.
//
// A rebuild replaces the whole output: the old objects are destroyed (they are gone at the end of
// the frame and, already now, no longer counted among the module's outputs or found by component
// searches), the new ones are made as children of the module's object, and then Rebuilt is raised.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/spline/Notice.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"

namespace engine {

class PathModule : public Component {
public:
    /// The input named in content, else the PathInput on this object; nullptr when there is none.
    PathInput* Input() const;
    void SetInput(Ref<PathInput> input);
    /// The spline the module builds along, or nullptr.
    Spline* GetSpline() const;

    /// True when the output no longer matches the input (see the header comment).
    bool IsStale() const;
    /// Rebuilds the output now and raises Rebuilt.
    void Rebuild();
    /// Raised after every rebuild, once the new output exists.
    Notice& Rebuilt() { return m_rebuilt; }
    /// The objects made by the last rebuild, in the order they were made.
    std::vector<GameObject*> Outputs() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    PathModule() = default;

    /// Makes the new output along spline (never null) as children of this object; each made object
    /// is handed to keep, in order.
    virtual void Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) = 0;
    /// Marks the output stale after a change of the module's own settings.
    void SettingsChanged() { m_settingsChanged = true; }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    Ref<PathInput> m_input;
    Notice m_rebuilt;
    std::vector<Ref<GameObject>> m_outputs;
    Ref<Spline> m_builtSpline;
    std::uint64_t m_builtRevision = 0;
    bool m_hadSpline = false;
    bool m_settingsChanged = false;
};

}  // namespace engine
