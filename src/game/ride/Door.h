// A colour gate: the first thing through it spins the runner and gives it the gate's colour. Its
// sprite shows that colour from the first frame on.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "game/ride/MaterialManager.h"

class Door : public engine::Component {
public:
    /// A colour in 8-bit channels, as the gate tints are written.
    struct Color32 {
        std::uint8_t r, g, b, a;
    };

    /// The gate's coloured sprite.
    engine::Ref<engine::SpriteQuadRenderer> sp;
    /// The colour the gate gives; content must pick one with an entry in colorList.
    MaterialManager::ColorType colorType = MaterialManager::ColorType::yellow;
    /// The gates' tints by colour number: yellow, green, blue, purple, orange. The one table of the
    /// colours as they show; whoever draws a colour number (the level plot) reads it here.
    static constexpr std::array<Color32, 5> kColors{{
        {250, 192, 37, 242},
        {40, 188, 42, 242},
        {46, 88, 219, 242},
        {122, 52, 233, 242},
        {243, 114, 36, 242},
    }};

    /// Sprite tints by colour number: kColors. Fixed, not content.
    std::array<Color32, 5> colorList = kColors;
    /// True once the gate has fired; it fires once.
    bool IsTrigger = false;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    /// Tints the sprite; a colour without an entry is reported and leaves the sprite as it is.
    void OnFirstFrame() override;
    void OnTriggerEntered(engine::GameObject& other) override;
};
