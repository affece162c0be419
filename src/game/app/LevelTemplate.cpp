/*
 * Registers two levels: "1001" on map 1, "1002" on map 2.
 */
#include "game/app/LevelTemplate.h"

void LevelTemplate::AddRows(Rows& rows) {
    rows.Add({"1001", 1});
    rows.Add({"1002", 2});
}
