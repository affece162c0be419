// The clips and controllers of one world's content, loaded from data assets by resource path once and shared
// by every animator that plays them. A malformed asset is reported once, naming file, JSON pointer and
// what was expected, and then reads as none. The formats are in AnimationClip.h and
// AnimatorController.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"

namespace engine {

class AnimationLibrary final : public WorldService {
public:
    explicit AnimationLibrary(World& world) : m_content(world.Provided<Content>()) {}

    /// The library of the live runtime, made on first use; nullptr without a runtime. Animators load
    /// their controller through it as their fields are read, before they have a world.
    static AnimationLibrary* Current();

    /// The clip asset at a resource path; none after reporting a problem.
    std::shared_ptr<const AnimationClip> Clip(std::string_view resourcePath);
    /// The controller asset at a resource path, with the clips it names; none after reporting a problem.
    std::shared_ptr<const AnimatorController> Controller(std::string_view resourcePath);

private:
    class Reader;

    Content& m_content;
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> m_clips;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> m_controllers;
};

}  // namespace engine
