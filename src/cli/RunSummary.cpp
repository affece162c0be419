/*
 * Builds the summary object from what the game keeps in statics, so Finish calls it before Run's
 * second ResetGameStatics, while the run's figures still stand.
 */
#include "cli/RunSummary.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "game/app/GameManger.h"
#include "game/app/LevelTemplate.h"
#include "game/app/RunStats.h"
#include "game/app/UserData.h"

nlohmann::ordered_json RunSummary(std::uint64_t frames) {
    nlohmann::ordered_json s;
    s["frames"] = frames;
    s["level"] = GameManger::LevelId;
    // Without a loaded level the key is still written, as null, so the line keeps the same fields.
    if (GameManger::levelTmp) {
        s["map"] = GameManger::levelTmp->map;
    } else {
        s["map"] = nullptr;
    }
    // Every end of a ride asks for the result screen in its fail form; nothing asks for a win.
    const std::optional<std::uint64_t> resultFrame = RunStats::ResultFrame();
    s["outcome"] = resultFrame ? "fail" : "none";
    // Frame 0 is a valid number here, so no result is null rather than 0.
    if (resultFrame) {
        s["result_frame"] = *resultFrame;
    } else {
        s["result_frame"] = nullptr;
    }
    s["rides"] = RunStats::Rides();
    s["passes_right"] = RunStats::PassesRight();
    s["passes_wrong"] = RunStats::PassesWrong();
    s["combo_max"] = RunStats::ComboMax();
    s["fevers"] = RunStats::Fevers();
    s["diamonds_picked"] = RunStats::DiamondsPicked();
    s["diamonds_saved"] = UserData::diamond.GetInt();
    s["finished"] = RunStats::Finished();
    return s;
}
