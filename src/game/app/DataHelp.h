// One saved value bound to one storage key. Nothing is cached: every read goes to the store, every
// write is flushed at once and then announced to the change listeners, in the order they were
// added. Listeners run synchronously inside the write, after the value is stored, so a listener that
// reads the value sees the new one.
//
// Listeners stay registered until removed: whoever adds one in its set-up removes the same one (same
// method, same receiver) when it closes. A listener that adds or removes listeners while being
// notified changes the list from the next write on; the current notification walks the list as it
// was when the write began. Listeners must not throw: nothing may unwind through the frame loop,
// and the value is already stored when they run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/app/ED_Void.h"

class DataHelp {
public:
    /// The kind decides only what GetValue returns; the typed reads work whatever the kind.
    enum class Type { Int = 0, Float = 1, String = 2 };

    DataHelp(std::string key, Type kind);
    DataHelp(std::string key, std::int32_t defaultValue);
    DataHelp(std::string key, float defaultValue);
    DataHelp(std::string key, std::string defaultValue);
    DataHelp(std::string key, const char* defaultValue)
        : DataHelp(std::move(key), std::string(defaultValue ? defaultValue : "")) {}

    std::int32_t GetInt() const;
    float GetFloat() const;
    std::string GetString() const;
    /// The value as display text: the integer or float in decimal, or the text, as the kind says;
    /// the empty text for an unknown kind.
    std::string GetValue() const;

    /// Stores an integer entry, flushes, then calls every listener.
    void SetValue(std::int32_t v);
    /// Stores a float entry, flushes, then calls every listener.
    void SetValue(float v);
    /// Stores a text entry, flushes, then calls every listener.
    void SetValue(std::string_view v);
    void SetValue(const char* v) { SetValue(std::string_view(v)); }

    /// Adds delta to the stored integer (saturating at the integer's limits) and stores the sum.
    void AddValue(std::int32_t delta);
    /// Adds delta to the stored float and stores the sum.
    void AddValue(float delta);

    /// Pays cost from the stored value when it is at least cost and returns true; otherwise calls
    /// FailedCall (if given) once, writes nothing and returns false.
    bool Cost(std::int32_t cost, const ED_Void& FailedCall = {});
    bool Cost(float cost, const ED_Void& FailedCall = {});
    /// True when the stored value is not less than cost.
    bool IsEnough(std::int32_t cost) const;
    bool IsEnough(float cost) const;

    /// Appends listener (duplicates allowed); with NowAction it is also called once at once (the
    /// other listeners are not).
    void AddAction(const ED_Void& listener, bool NowAction = false);
    /// Removes the first registered listener equal to listener (same method on the same receiver);
    /// nothing when none is equal.
    void RemoveAction(const ED_Void& listener);

    std::string defaultvalue_Str;
    std::int32_t defaultvalue_Int = 0;
    float defaultvalue_Float = 0.0f;
    /// The storage key (the name is the game's own: it holds the key, not the value).
    const std::string value;
    const Type type;
    /// The listeners, in the order they were added.
    std::vector<ED_Void> list;

private:
    void Notify();

    // The listener lists being notified, one per write under way (a listener may write again); kept
    // with their storage, so a write allocates nothing once its listeners have been seen.
    std::vector<std::vector<ED_Void>> m_snapshots;
    std::size_t m_notifying = 0;
};
