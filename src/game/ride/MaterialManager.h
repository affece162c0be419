// The colour lookup of a level: colour number to material, and the material ropes wear in fever.
// One manager lives in the game scene; the ride reaches it through the static entry points.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

class MaterialManager : public engine::Component {
public:
    /// A colour; the number is also the index into `list`. 2 (blue) and 3 (purple) have no name of
    /// their own but are valid indices.
    enum class ColorType : int {
        None = -1,
        yellow = 0,
        green = 1,
        orange = 4,
    };

    /// The live manager; a newer one replaces it.
    static inline engine::Ref<MaterialManager> Inst;

    /// Materials by colour number. Content gives resource paths ("list": ["Materials/yellow", ...]).
    std::vector<std::shared_ptr<engine::Material>> list;
    /// Shown by ropes in fever; content gives its resource path.
    std::shared_ptr<engine::Material> ropeHSV;

    /// The colour's material; none for None, without a live manager, or for a number outside `list`.
    static std::shared_ptr<engine::Material> GetMaterial(ColorType color);
    /// The fever material; none without a live manager.
    static std::shared_ptr<engine::Material> GetHSVMaterial();
    /// False for a colour number that `list` of the live manager has no slot for: bad content, which
    /// callers report and skip instead of showing it. None, and every colour while there is no live
    /// manager (then every colour shows none), count as known.
    static bool IsKnownColor(ColorType color);

    void VisitFields(engine::FieldVisitor& v) override;

    static void ResetStatics() { Inst.Reset(); }

protected:
    void OnCreated() override;
};
