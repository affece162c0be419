/*
 * Runs the end-of-ride screen from creation to dismissal. Create copies the template and stores
 * the outcome, the first frame uses that outcome to record the result and pick which buttons to
 * wire, and their handlers start a level through GameManger before closing the screen. Inst is the
 * shared handle that keeps a second screen from being made.
 */
#include "game/ui/GameResult.h"

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "game/analytics/GameAnalyticsHelper.h"
#include "game/app/GameManger.h"
#include "game/app/RunStats.h"
#include "game/app/UserData.h"
#include "game/sound/Common.h"
#include "game/ui/LevelUI.h"

namespace {

constexpr const char* kTemplate = "UI/GameResult";

// Skips a missing button. The lambda holds screen by reference, so screen is also passed as the
// listener's owner.
void Wire(engine::Button* button, GameResult& screen, void (GameResult::*handler)()) {
    if (button) button->Clicked().Listen([&screen, handler] { (screen.*handler)(); }, &screen);
}

}  // namespace

GameResult* GameResult::Create(bool _iswin) {
    // A screen that is already being destroyed is on its way out: the next end of a ride gets a
    // fresh one.
    if (Inst.IsLive()) return Inst.Get();
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::GameObject* copy = Common::InstantiateDump(kTemplate, runtime.GetWorld().FindActive("Canvas"));
    // A failed copy leaves Inst, the run statistics and the trace untouched.
    if (!copy) return nullptr;
    GameResult& screen = copy->AddComponent<GameResult>();
    screen.iswin = _iswin;
    Inst = &screen;
    RunStats::ResultScreen();
    engine::Trace& trace = runtime.GetTrace();
    if (trace.On()) trace.Event("result_screen", {{"win", _iswin}});
    return Inst.Get();
}

void GameResult::Close() {
    if (!Inst.IsLive()) {
        Inst.Reset();
        return;
    }
    // Inst still has to lead to the owner here, so it is reset afterwards.
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}

void GameResult::OnFirstFrame() {
    LevelUI::Close();
    // Reported before anything is saved, so it names the level just played.
    GameAnalyticsHelper::LevelEnd(iswin);
    if (iswin) {
        // Winning level 1004 passes 1005.
        UserData::FinishLevel(GameManger::LevelId + 1);
        if (engine::GameObject* win = ccwin()) win->SetActive(true);
        Wire(ccnext_Button(), *this, &GameResult::Next);
        Wire(ccwinreplay_Button(), *this, &GameResult::Replay);
    } else {
        if (engine::GameObject* fail = ccfail()) fail->SetActive(true);
        Wire(ccfailreplay_Button(), *this, &GameResult::Replay);
    }
}

void GameResult::Next() {
    GameManger::NextLevel();
    Close();
}

void GameResult::Replay() {
    GameManger::Replay();
    Close();
}
