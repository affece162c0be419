// The sound table: sound key ("Common:button", "BGM:bg", "SFX:win") to the file or files it plays,
// its play settings and its exclusion rules. Game code names keys, never files; Common turns a key
// into a play on the sound player.
#pragma once

#include <string>
#include <utility>

#include "game/app/TemplateTable.h"

class SoundTemplate : public TemplateTable<SoundTemplate> {
public:
    SoundTemplate(std::string rowKey, std::string mutexSoundId, std::string mutexAndStopSoundId,
                  float mutexGapTime, std::string name, float delay, bool isLoop, float volume)
        : key(std::move(rowKey)),
          MutexSoundID(std::move(mutexSoundId)),
          MutexAndStopSoundID(std::move(mutexAndStopSoundId)),
          MutexGapTime(mutexGapTime),
          Name(std::move(name)),
          Delay(delay),
          IsLoop(isLoop),
          Volume(volume) {}

    /// A group, ":" and a name.
    std::string key;
    /// Keys separated by ","; while any of them plays, this sound is not started. Empty: no rule.
    std::string MutexSoundID;
    /// Keys separated by ","; each is stopped when this sound starts. Empty: no rule.
    std::string MutexAndStopSoundID;
    /// Least seconds between two starts of this key; 0: no limit.
    float MutexGapTime;
    /// A file name under "Audio/", or several separated by ":" of which each play picks one at random.
    std::string Name;
    /// Seconds before the effect starts.
    float Delay;
    bool IsLoop;
    /// 0..1.
    float Volume;

private:
    friend class TemplateTable<SoundTemplate>;
    static void AddRows(Rows& rows);
};
