// Sends a pool object back to its pool a fixed time after each showing, so that users that only hand
// objects out (a pickup's burst effect) never have to return them.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

class ObjectCache;

class ObjectRecycle : public engine::Component {
public:
    /// Seconds of scaled game time from each activation to the return; 0 or less never returns.
    float RecycleTime = 10.0f;

    /// The pool to return to; none (the default) never returns. The pool sets it on the copies it
    /// makes, before their first showing.
    void SetCache(ObjectCache* _cache) { cache = _cache; }
    ObjectCache* GetCache() const { return cache; }

    void VisitFields(engine::FieldVisitor& v) override { v.Field("RecycleTime", RecycleTime); }

protected:
    /// Starts a full wait on every activation; deactivation (an earlier return) drops the wait.
    void OnEnabled() override;

private:
    // Not a content field: each copy learns its pool from the pool that made it. The pool clears it
    // when it goes away, so a pending return never reaches a pool that no longer exists.
    ObjectCache* cache = nullptr;
};
