// A render header that reaches up into the interface: half of the cycle the layer check must report.
#pragma once

#include "engine/ui/Widget.h"
