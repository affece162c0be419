/*
 * Ties five render component classes to string names in the given registry; the strings stand
 * apart from the class names, so renaming a class leaves its registered name alone.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Trail.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<ModelRenderer>("ModelRenderer");
    registry.Register<SpriteQuadRenderer>("SpriteQuadRenderer");
    registry.Register<Trail>("Trail");
    registry.Register<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
