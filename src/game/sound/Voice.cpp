#include "game/sound/Voice.h"

void Voice::PlayBgMusic() { ++s_playCalls; }
