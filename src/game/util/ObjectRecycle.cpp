#include "game/util/ObjectRecycle.h"

#include "game/util/ObjectCache.h"

void ObjectRecycle::OnEnabled() {
    if (!cache || RecycleTime <= 0.0f) return;
    Wait(RecycleTime, [this] {
        // Read at the return, not at the start: the pool may have let go of this object meanwhile.
        if (cache) cache->Recycle(&Owner());
    });
}
