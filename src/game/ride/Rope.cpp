#include "game/ride/Rope.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "engine/render/Color.h"
#include "game/ride/Peaple.h"
#include "game/ride/RopeCuller.h"
#include "game/ui/LevelUI.h"
#include "game/util/DelayDoSomeThing.h"

namespace {

constexpr float kOpenTime = 0.1f;  // the halves swing open before the rope drops
constexpr float kDropTime = 1.0f;  // the rope falls this long before it is switched off
constexpr float kFlingSpeed = 30.0f;
constexpr float kSidePush = 5.0f;

Peaple* LiveRunner() {
    return Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
}

}  // namespace

void Rope::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("visible", visible);
    visitor.Field("left", left);
    visitor.Field("right", right);
    visitor.Field("leftSMR", leftSMR);
    visitor.Field("rightSMR", rightSMR);
    visitor.Field("color", color);
    visitor.Field("s", s);
    visitor.Field("v", v);
}

void Rope::OnCreated() {
    rigi = Owner().GetComponent<engine::Body>();
}

void Rope::OnFirstFrame() {
    if (RopeCuller* culler = RopeCuller::For(*this)) culler->Add(*this);
}

void Rope::OnEnabled() {
    // Back on after its first frame: its distance is looked at again in the next pass.
    if (m_culler) m_culler->Touch(*this);
}

void Rope::OnDestroyed() {
    if (m_culler) m_culler->Remove(*this);
}

void Rope::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsUse) return;
    // The judgement needs the runner's colour; without a runner nothing rides, so the rope waits.
    Peaple* runner = LiveRunner();
    if (!runner) return;
    IsUse = true;
    // A used rope takes no more distance updates.
    if (m_culler) m_culler->Remove(*this);

    bool isRight = runner->IsFever || runner->color == color;
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) {
        trace.Event("pass", {{"right", isRight},
                             {"rope_color", static_cast<int>(color)},
                             {"runner_color", static_cast<int>(runner->color)},
                             {"fever", runner->IsFever}});
    }
    if (isRight) {
        LevelUI::SetCombo();
        LevelUI::FeverRight();
    } else {
        LevelUI::ClearCombo();
        LevelUI::FeverWrong();
        LevelUI::ShowFlash();
    }
    if (left) left->PlayState("open");
    if (right) right->PlayState("open");
    Drop();
}

void Rope::Drop() {
    Wait(kOpenTime, [this] {
        // Picked also without a body, so the run's random sequence does not depend on the template.
        bool pushLeft = engine::Runtime::Current().GetRandom().Range(0, 2) == 1;
        if (rigi) {
            glm::vec3 velocity(0.0f);
            // Read now, not at the pass: the rope is flung the way the runner faces as it drops.
            if (Peaple* runner = LiveRunner()) {
                const engine::Transform& t = runner->GetTransform();
                velocity = (t.Forward() - t.Up()) * kFlingSpeed;
            }
            glm::vec3 side = GetTransform().Right();
            if (pushLeft) side = -side;
            rigi->SetKinematic(false);
            rigi->SetLinearVelocity(velocity + side * kSidePush);
        }
        engine::Ref<engine::GameObject> self(Owner());
        DelayDoSomeThing::DoThing(kDropTime, [self] {
            if (self) self->SetActive(false);
        });
    });
}

void Rope::SetColor(MaterialManager::ColorType _color, std::shared_ptr<engine::Material> mat) {
    if (leftSMR) leftSMR->SetSharedMaterial(mat);
    if (rightSMR) rightSMR->SetSharedMaterial(std::move(mat));
    color = _color;
}

void Rope::SetHSV() {
    // The left half's own copy becomes the normal look; the right half keeps the shared material
    // until fever ends, when both show this copy.
    nomalMat = leftSMR ? leftSMR->OwnMaterial() : nullptr;
    if (visible) visible->SetActive(true);
}

void Rope::Fever(float startH) {
    if (IsUse) return;
    std::shared_ptr<engine::Material> hsv = MaterialManager::GetHSVMaterial();
    if (leftSMR) leftSMR->SetSharedMaterial(hsv);
    if (rightSMR) rightSMR->SetSharedMaterial(std::move(hsv));
    ShowHue(startH);
    h = startH;
}

void Rope::UpdateFever() {
    if (IsUse) return;
    // The hue runs on while the rope is hidden, so it comes back in step with its neighbours.
    h += kHueStep;
    if (h >= 1.0f) h -= 1.0f;
    if (Owner().ActiveInHierarchy()) ShowHue(h);
}

void Rope::StopFever() {
    if (IsUse) return;
    if (leftSMR) leftSMR->SetSharedMaterial(nomalMat);
    if (rightSMR) rightSMR->SetSharedMaterial(nomalMat);
}

void Rope::ShowHue(float hue) {
    glm::vec4 rgb = engine::HsvToRgb(hue, s, v);
    for (engine::Renderer* half : {leftSMR.Get(), rightSMR.Get()}) {
        if (!half) continue;
        if (std::shared_ptr<engine::Material> own = half->OwnMaterial()) own->SetColor(rgb);
    }
}
