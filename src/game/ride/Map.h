// The level's map: collects the pipe rows and makes the runner. Stand-in until the ride is built: the
// map templates carry it so that loading a level can be seen.
#pragma once

#include "engine/core/Component.h"

class Map : public engine::Component {};
