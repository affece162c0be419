/*
 * Binds each interface component type to the name it is registered under.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The strings are what content files refer to: changing one breaks content that uses the old name,
// though the code still compiles.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<UiRect>("UiRect");
    registry.Register<UiImage>("UiImage");
    registry.Register<Label>("Label");
    registry.Register<Outline>("Outline");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ClipMask>("ClipMask");
}

}  // namespace engine
