// Root of the game scene: starts the music and hands over to the level flow on its first frame.
#pragma once

#include "engine/content/Fields.h"
#include "game/app/PBase.h"

class GameScene : public PBase {
public:
    /// A test scene that already holds its own map: only the level's views are set up.
    bool IsTest = false;

    void VisitFields(engine::FieldVisitor& v) override { v.Field("IsTest", IsTest); }

protected:
    void SuperStart() override;
};
