// The primitive shapes a ModelRenderer draws when it is given a shape instead of a mesh, as plain
// meshes any backend can upload. Each is of unit size and centred on the origin:
// - box: the cube from -0.5 to 0.5 on every axis, flat faces;
// - sphere: radius 0.5, smooth;
// - cylinder: radius 0.5 around the y axis, from y = -0.5 to 0.5, smooth sides and flat caps;
// - diamond: a cut gem standing on the y axis, from y = -0.5 (the point) to 0.5 (the flat table),
//   widest (radius 0.5) a little above the middle, flat facets so it glints under the light.
// Plus the quad that sprites are drawn on: from -0.5 to 0.5 in x and y, facing -z (towards a camera
// that looks along +z at it).
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The mesh of a primitive shape; an empty mesh for ModelShape::Mesh.
Mesh MakePrimitive(ModelShape shape);
/// The unit quad of sprites (see the header comment); sprites are drawn from both sides.
Mesh MakeSpriteQuad();
/// The radius of the smallest sphere about the origin that holds the shape (0 for ModelShape::Mesh).
float PrimitiveRadius(ModelShape shape);

}  // namespace engine
