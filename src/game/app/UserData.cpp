/*
 * Records won levels in the saved entries and compares against the highest one.
 */
#include "game/app/UserData.h"

#include "game/app/GameManger.h"

void UserData::FinishLevel(std::int32_t level) {
    LevelId.SetValue(level);
    // Only ever raised: replaying an earlier level changes LevelId but not this record.
    if (PassMaxLevelId.GetInt() < level) PassMaxLevelId.SetValue(level);
    if (level > GameManger::MaxLevelId) PassAllNum.AddValue(1);
}

bool UserData::LevelIsPass(std::int32_t level) {
    return PassMaxLevelId.GetInt() >= level;
}

void UserData::ResetStatics() {
    LevelId.list.clear();
    PassMaxLevelId.list.clear();
    PassAllNum.list.clear();
    diamond.list.clear();
}
