// The player's sound, music and vibration switches. Stand-in until sound is built.
#pragma once

class Voice {
public:
    /// Starts or resumes the background music as the music switch says.
    static void PlayBgMusic();
    static int PlayBgMusicCalls() { return s_playCalls; }
    static void ResetStatics() { s_playCalls = 0; }

private:
    static inline int s_playCalls = 0;
};
