/*
 * Converts colours between HSV and RGB and from 8-bit channels, in stateless functions that call
 * none of the others. Both HSV conversions split the hue circle into six sectors of 1/6, one for
 * each pair of neighbouring primary and secondary colours.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec4 HsvToRgb(float h, float s, float v, float alpha) {
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75, and 1 becomes 0.
    float wrapped = h - std::floor(h);
    float sector = wrapped * 6.0f;
    int index = static_cast<int>(sector);
    if (index > 5) index = 5;  // guards the rounding of a hue just below 1
    // With h = 0.5, s = v = 1: sector 3, f = 0, p = 0, q = 1, giving cyan (0, 1, 1).
    float f = sector - static_cast<float>(index);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (index) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

glm::vec3 RgbToHsv(glm::vec3 rgb) {
    float maxC = std::max({rgb.x, rgb.y, rgb.z});
    float minC = std::min({rgb.x, rgb.y, rgb.z});
    float delta = maxC - minC;
    float h = 0.0f;
    if (delta > 0.0f) {
        if (maxC == rgb.x) {
            h = (rgb.y - rgb.z) / delta;
            if (h < 0.0f) h += 6.0f;
        } else if (maxC == rgb.y) {
            h = (rgb.z - rgb.x) / delta + 2.0f;
        } else {
            h = (rgb.x - rgb.y) / delta + 4.0f;
        }
        h /= 6.0f;
        // A tiny negative hue plus 6 can round to exactly 6, which would otherwise return 1.
        if (h >= 1.0f) h -= 1.0f;
    }
    float s = maxC > 0.0f ? delta / maxC : 0.0f;
    return {h, s, maxC};
}

glm::vec4 ColorFromBytes(int r, int g, int b, int a) {
    auto channel = [](int c) { return static_cast<float>(std::clamp(c, 0, 255)) / 255.0f; };
    return {channel(r), channel(g), channel(b), channel(a)};
}

}  // namespace engine
