#include "game/ride/Guandao.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "game/ride/Peaple.h"
#include "game/ride/SpeedChange.h"

void Guandao::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("createMesh", createMesh);
    visitor.Field("spline", spline);
    visitor.Field("SplinePath", SplinePath);
    visitor.Field("controller", controller);
    visitor.Field("SpeedChangePer", SpeedChangePer);
    visitor.Field("Time", Time);
}

void Guandao::OnFirstFrame() {
    if (SplinePath) SplinePath->SetSpline(spline);
    if (!createMesh) return;
    // A map made during a frame can have its tube built before this first frame; with the same
    // spline no further rebuild comes, so take the pieces that are there.
    if (!createMesh->IsStale() && !createMesh->Outputs().empty()) {
        OnSourceRefresh();
        return;
    }
    createMesh->Rebuilt().SubscribeOnce([this] { OnSourceRefresh(); }, this);
}

void Guandao::OnSourceRefresh() {
    list.clear();
    if (!createMesh) return;
    for (engine::ModelRenderer* piece : createMesh->Owner().FindComponentsInTree<engine::ModelRenderer>()) {
        if (piece->Owner().ActiveInHierarchy()) list.emplace_back(piece);
    }
}

void Guandao::StartMove() {
    if (Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr) {
        SpeedChange::Boost(*runner, SpeedChangePer, Time);
    }
    // Before the generator's first refresh the list is empty: the runner is boosted through a tube
    // whose pieces do not animate.
    for (const engine::Ref<engine::ModelRenderer>& piece : list) {
        if (!piece) continue;
        engine::GameObject& object = piece->Owner();
        engine::Animator* player = object.GetComponent<engine::Animator>();
        if (!player) player = &object.AddComponent<engine::Animator>();
        player->SetController(controller);
    }
}
