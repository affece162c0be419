/*
 * Starts the music, then sets up only the views for a test scene or loads a level otherwise.
 */
#include "game/app/GameScene.h"

#include "game/app/GameManger.h"
#include "game/sound/Voice.h"

void GameScene::SuperStart() {
    PBase::SuperStart();
    Voice::PlayBgMusic();
    if (IsTest) {
        GameManger::InitLevel();
    } else {
        GameManger::Init();
    }
}
