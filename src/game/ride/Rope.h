// A scoring gate across a pipe: two halves in a colour. The first thing through judges the pass
// against the runner (right when the colours match or the runner is in fever), the halves swing open
// and the rope is flung away by physics, then switched off. The pipe colours it after each rebuild of
// its ropes and drives its fever hues; far from the runner its halves are not drawn (RopeCuller does
// that for every rope at once).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ride/MaterialManager.h"

class Rope final : public engine::Component {
public:
    /// World units from the runner at which the halves stop being drawn.
    static constexpr float kDrawDistance = 100.0f;
    /// Hue step per fever update: a full cycle takes 50 updates.
    static constexpr float kHueStep = 0.02f;

    /// Switched on when the pipe has coloured the rope (carries the visibility watch).
    engine::Ref<engine::GameObject> visible;
    /// The halves' animators; each has a state "open".
    engine::Ref<engine::Animator> left;
    engine::Ref<engine::Animator> right;
    engine::Ref<engine::Renderer> leftSMR;
    engine::Ref<engine::Renderer> rightSMR;
    /// The rope's own body, taken when the rope is created; kinematic until the rope drops.
    engine::Ref<engine::Body> rigi;
    /// True once the rope has judged a pass; a used rope takes no more colour or distance updates.
    bool IsUse = false;
    MaterialManager::ColorType color = MaterialManager::ColorType::yellow;
    /// The left half's own copy of its colour material, shown again when fever ends.
    std::shared_ptr<engine::Material> nomalMat;
    /// Fever hue, saturation and value, each 0..1.
    float h = 0.0f;
    float s = 0.86f;
    float v = 0.9f;

    /// Both halves show mat (shared; none shows none); the rope takes _color.
    void SetColor(MaterialManager::ColorType _color, std::shared_ptr<engine::Material> mat);
    /// Remembers the left half's own material as the normal one and switches `visible` on.
    void SetHSV();
    /// Fever colouring from hue startH (0..1); nothing once used.
    void Fever(float startH);
    /// One fever hue step; nothing once used.
    void UpdateFever();
    /// The normal material back on both halves; nothing once used.
    void StopFever();
    /// Flings the rope away 0.1 s from now and switches it off a second after that.
    void Drop();

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnCreated() override;
    /// From its first frame on the rope is culled by its distance to the runner.
    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnDestroyed() override;
    void OnTriggerEntered(engine::GameObject& other) override;

private:
    friend class RopeCuller;

    class RopeCuller* m_culler = nullptr;  // the culler that has this rope, while it has it
    std::uint32_t m_cullId = ~std::uint32_t{0};

    /// Shows the fever colour of hue h on both halves' own materials.
    void ShowHue(float hue);
};
