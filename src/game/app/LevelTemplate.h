// The level table: level number (as text) to map number. Map number N is the object template at
// "Prefab/Map/map" followed by N.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "game/app/TemplateTable.h"

class LevelTemplate : public TemplateTable<LevelTemplate> {
public:
    LevelTemplate(std::string rowKey, std::int32_t mapNumber) : key(std::move(rowKey)), map(mapNumber) {}

    /// The level number in decimal ("1001").
    std::string key;
    /// The map number.
    std::int32_t map;

private:
    friend class TemplateTable<LevelTemplate>;
    static void AddRows(Rows& rows);
};
