/*
 * Finds out when a module's output is out of date and replaces it. IsStale compares the current
 * spline with the record left by the last Rebuild, which renews that record, runs the derived
 * Build and raises the notice.
 */
#include "engine/spline/PathModule.h"

#include <utility>

#include "engine/content/Fields.h"
#include "engine/core/World.h"
#include "engine/spline/SplineSystem.h"

namespace engine {

void PathModule::VisitFields(FieldVisitor& v) {
    v.Field("input", m_input);
}

void PathModule::OnEnabled() {
    if (SplineSystem* system = SplineSystem::For(*this)) system->Add(*this);
}

void PathModule::OnDisabled() {
    if (SplineSystem* system = SplineSystem::For(*this)) system->Remove(*this);
}

PathInput* PathModule::Input() const {
    if (PathInput* input = m_input.Get()) return input;
    return Owner().GetComponent<PathInput>();
}

// Needs no stale mark: IsStale looks the spline up afresh, so an input naming the same spline
// causes no rebuild.
void PathModule::SetInput(Ref<PathInput> input) {
    m_input = std::move(input);
}

Spline* PathModule::GetSpline() const {
    PathInput* input = Input();
    return input ? input->GetSpline() : nullptr;
}

bool PathModule::IsStale() const {
    const Spline* spline = GetSpline();
    if (!spline) return m_hadSpline;  // the output of a spline that is gone is stale
    // Identity is compared as well as revision, since two splines can have equal revision numbers.
    return !m_hadSpline || m_settingsChanged || spline != m_builtSpline.Get() ||
           spline->Revision() != m_builtRevision;
}

void PathModule::Rebuild() {
    for (const Ref<GameObject>& old : m_outputs) {
        if (GameObject* o = old.Get()) GetWorld().Destroy(*o);
    }
    m_outputs.clear();
    Spline* spline = GetSpline();
    // Recorded before Build, so a change made by a Rebuilt callback leaves the module stale again,
    // and a Build that places nothing is not repeated every frame.
    m_builtSpline.Reset(spline);
    m_builtRevision = spline ? spline->Revision() : 0;
    m_hadSpline = spline != nullptr;
    m_settingsChanged = false;
    if (spline) Build(*spline, m_outputs);
    m_rebuilt.Raise();
}

std::vector<GameObject*> PathModule::Outputs() const {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& ref : m_outputs) {
        if (ref.IsLive()) out.push_back(ref.Get());
    }
    return out;
}

}  // namespace engine
