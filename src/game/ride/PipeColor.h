// One colour range of a pipe's ropes: ropes StartIndex to EndIndex (both included) take `color`.
#pragma once

#include "game/ride/MaterialManager.h"

struct PipeColor {
    int StartIndex = 0;
    int EndIndex = 0;
    MaterialManager::ColorType color = MaterialManager::ColorType::yellow;
};
