// The sound player. Stand-in until sound is built: a component that the application object carries.
#pragma once

#include "engine/core/Component.h"

class QBSound2D : public engine::Component {};
