// The world of the live runtime, for the engine's static shorthands the game's static classes call
// (TweenManager::Current(), PhysicsWorld::Current(), Material::Load(path), Vibrate(), ...). Engine
// components and systems never use it: they reach their services through the world they live in or
// were handed. Defined with the runtime (Runtime.cpp), the one place that knows which one is live.
#pragma once

namespace engine {

class World;

/// The live runtime's world; asserts when there is none.
World& CurrentWorld();
/// The live runtime's world, or nullptr when there is none.
World* FindCurrentWorld();

}  // namespace engine
