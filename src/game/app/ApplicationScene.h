// The application object of the start-up scene: sets up the process-wide services and opens the game
// scene, then stays for the whole run.
#pragma once

#include "game/app/QBApplication.h"

class ApplicationScene : public QBApplication {
public:
    /// Maps the system language into the settings asset.
    void Initialize();

    static constexpr const char* kGameScene = "Game/Scenes/GameScene";

protected:
    void SuperOnAwake() override;
    void OnApplicationPaused(bool paused) override;
};
