// Lets an engine layer hear that a transform moved instead of looking at every transform it keeps
// each frame: what rests costs its watcher nothing.
#pragma once

#include <cstdint>

namespace engine {

class Transform;

/// Told when a watched transform's world placement goes stale: at the first change after the
/// placement was last read (a change to a node already stale says nothing new). A watcher reads the
/// placement (LocalToWorld) of every transform it is told about, or it hears of no later change.
class TransformWatcher {
public:
    /// The transform, or one of its ancestors, changed; tag is what the watcher gave to Watch.
    virtual void TransformMoved(const Transform& transform, std::uint32_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace engine
