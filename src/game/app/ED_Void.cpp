/*
 * Implements the plain-function target and the equality of callbacks, by which a listener is found
 * again for removal.
 */
#include "game/app/ED_Void.h"

struct ED_Void::FunctionTarget final : Target {
    explicit FunctionTarget(void (*f)()) : function(f) {}
    void Call() const override { function(); }
    bool Equals(const Target& other) const override {
        // Null for a target of another kind, which makes the two unequal.
        const auto* same = dynamic_cast<const FunctionTarget*>(&other);
        return same && same->function == function;
    }
    void (*function)();
};

ED_Void::ED_Void(void (*function)()) {
    if (function) m_target = std::make_shared<FunctionTarget>(function);
}

bool ED_Void::operator==(const ED_Void& other) const {
    // Covers copies sharing one target, and two empty callbacks.
    if (m_target == other.m_target) return true;
    if (!m_target || !other.m_target) return false;
    return m_target->Equals(*other.m_target);
}
