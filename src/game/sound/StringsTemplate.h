// The text table: every word the player reads in the interface, by a key of "@" and a number. Views
// take their fixed texts from it when they are made (labels named by a key) and the HUD builds its
// level label from "@1006"; Common::GetString is the way in for code.
#pragma once

#include <string>
#include <utility>

#include "game/app/TemplateTable.h"

class StringsTemplate : public TemplateTable<StringsTemplate> {
public:
    StringsTemplate(std::string rowKey, std::string rowText)
        : key(std::move(rowKey)), text(std::move(rowText)) {}

    /// "@" and a number.
    std::string key;
    /// What the player reads; may hold numbered placeholders ("{0}") for GetString's arguments.
    std::string text;

private:
    friend class TemplateTable<StringsTemplate>;
    static void AddRows(Rows& rows);
};
