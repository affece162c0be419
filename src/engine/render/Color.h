// Colour helpers. Colours are glm::vec4 (r, g, b, a), each channel in 0..1. Hue, saturation and value
// are in 0..1 too; a hue of 1 is the same red as 0, so a hue counter may run up to 1 inclusive.
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// The colour of hue h (wrapped into 0..1, so 1 and 0 are both red), saturation s and value v, each
/// clamped to 0..1 first, with the given alpha.
glm::vec4 HsvToRgb(float h, float s, float v, float alpha = 1.0f);
/// Hue (in 0..1, below 1), saturation and value of an rgb colour; a grey has hue 0 and saturation 0.
glm::vec3 RgbToHsv(glm::vec3 rgb);
/// A colour from 8-bit channels (0..255 each, clamped), as content tables give them.
glm::vec4 ColorFromBytes(int r, int g, int b, int a = 255);

}  // namespace engine
