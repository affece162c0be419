/*
 * Fills the sound table, tying each key that game code names to a file under "Audio/" and its play
 * settings. Effect rows go through one helper and differ only in key and file; the music row is
 * written out because it loops.
 */
#include "game/sound/SoundTemplate.h"

namespace {

// Every row but the music is a plain one-off effect at full volume, with no exclusion rule.
SoundTemplate Effect(std::string key, std::string name) {
    // The first 0.0f is the least gap between two starts, the second the delay before playing.
    return SoundTemplate(std::move(key), "", "", 0.0f, std::move(name), 0.0f, false, 1.0f);
}

}  // namespace

void SoundTemplate::AddRows(Rows& rows) {
    rows.Add(Effect("Common:button", "button"));
    rows.Add(Effect("Common:close", "close"));
    // Voice::BgMusicName starts as this key, so the two must change together.
    rows.Add(SoundTemplate("BGM:bg", "", "", 0.0f, "bg", 0.0f, true, 1.0f));
    rows.Add(Effect("SFX:run", "run"));
    rows.Add(Effect("SFX:badend", "badend"));
    rows.Add(Effect("SFX:goodend", "goodend"));
    rows.Add(Effect("SFX:dajia", "dajia"));
    rows.Add(Effect("SFX:huanzhuang", "huanzhuang"));
    rows.Add(Effect("SFX:yun", "yun"));
    rows.Add(Effect("SFX:start", "start"));
    // Here key and file differ: "SFX:stop" plays "Audio/click".
    rows.Add(Effect("SFX:stop", "click"));
    rows.Add(Effect("SFX:win", "win"));
    rows.Add(Effect("SFX:1001gou", "1001gou"));
    rows.Add(Effect("SFX:1001chi", "1001chi"));
    rows.Add(Effect("SFX:1001koushao", "1001koushao"));
    rows.Add(Effect("SFX:1001qiaomen", "1001qiaomen"));
    rows.Add(Effect("SFX:1001suo", "1001suo"));
    rows.Add(Effect("SFX:1002yinyue_qing", "1002yinyue_qing"));
    rows.Add(Effect("SFX:1002yinyue_luan", "1002yinyue_luan"));
    rows.Add(Effect("SFX:1003huo", "1003huo"));
    rows.Add(Effect("SFX:1003tizi", "1003tizi"));
    rows.Add(Effect("SFX:1003zhaoxiang", "1003zhaoxiang"));
}
