// The interface header that the render header above includes, and that includes it back.
#pragma once

#include "engine/render/Picture.h"
