/*
 * Passes a click made in code to Activate() when CanPress() allows.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (CanPress()) Activate();
}

}  // namespace engine
