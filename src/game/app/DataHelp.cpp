/*
 * Reads and writes one stored value through Sql. The constructor used fixes the kind and at most
 * one default, and the typed reads hand the default of their own type to Sql. AddValue and a
 * successful Cost read the stored value, compute the new one and pass it to SetValue, so they too
 * store first and then call Notify.
 */
#include "game/app/DataHelp.h"

#include <charconv>
#include <limits>

#include "game/app/Sql.h"

namespace {

// Saved counts (diamonds) must not wrap to negative numbers on overflow.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    // 2147483647 plus 1 is 2147483648 in 64 bits and comes back as 2147483647.
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(text, printed.ptr);
}

}  // namespace

DataHelp::DataHelp(std::string key, Type kind) : value(std::move(key)), type(kind) {}

// The other defaults stay 0 and empty, so GetFloat on this entry hands Sql 0 as its default, not
// this number.
DataHelp::DataHelp(std::string key, std::int32_t defaultValue)
    : defaultvalue_Int(defaultValue), value(std::move(key)), type(Type::Int) {}

DataHelp::DataHelp(std::string key, float defaultValue)
    : defaultvalue_Float(defaultValue), value(std::move(key)), type(Type::Float) {}

DataHelp::DataHelp(std::string key, std::string defaultValue)
    : defaultvalue_Str(std::move(defaultValue)), value(std::move(key)), type(Type::String) {}

std::int32_t DataHelp::GetInt() const {
    return Sql::GetInt(value, defaultvalue_Int);
}

float DataHelp::GetFloat() const {
    return Sql::GetFloat(value, defaultvalue_Float);
}

std::string DataHelp::GetString() const {
    return Sql::GetString(value, defaultvalue_Str);
}

std::string DataHelp::GetValue() const {
    switch (type) {
        case Type::Int:
            return std::to_string(GetInt());
        case Type::Float:
            return FloatText(GetFloat());
        case Type::String:
            return GetString();
    }
    return {};
}

void DataHelp::SetValue(std::int32_t v) {
    Sql::SetValue(value, v, true);
    Notify();
}

void DataHelp::SetValue(float v) {
    Sql::SetValue(value, v, true);
    Notify();
}

void DataHelp::SetValue(std::string_view v) {
    Sql::SetValue(value, v, true);
    Notify();
}

void DataHelp::AddValue(std::int32_t delta) {
    SetValue(SaturatingAdd(GetInt(), delta));
}

void DataHelp::AddValue(float delta) {
    SetValue(GetFloat() + delta);
}

bool DataHelp::Cost(std::int32_t cost, const ED_Void& FailedCall) {
    const std::int32_t a = GetInt();
    if (a < cost) {
        FailedCall();
        return false;
    }
    // The cost is widened before it is negated because the lowest 32-bit integer has no positive
    // counterpart.
    SetValue(SaturatingAdd(a, -static_cast<std::int64_t>(cost)));
    return true;
}

bool DataHelp::Cost(float cost, const ED_Void& FailedCall) {
    const float a = GetFloat();
    if (a < cost) {
        FailedCall();
        return false;
    }
    SetValue(a - cost);
    return true;
}

bool DataHelp::IsEnough(std::int32_t cost) const {
    return !(GetInt() < cost);
}

bool DataHelp::IsEnough(float cost) const {
    // Negated to mirror the test in Cost, so both agree even for NaN, which never compares as
    // less.
    return !(GetFloat() < cost);
}

void DataHelp::AddAction(const ED_Void& listener, bool NowAction) {
    // Added before the immediate call, so a listener can already remove itself during it.
    list.push_back(listener);
    if (NowAction) listener();
}

void DataHelp::RemoveAction(const ED_Void& listener) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == listener) {
            list.erase(it);
            return;
        }
    }
}

// If a listener writes to this same value, the nested call runs at depth 1 with its own snapshot
// and finishes before the outer loop goes on at depth 0.
void DataHelp::Notify() {
    // A snapshot: a listener may add or remove listeners (a view closing on a change).
    if (m_snapshots.size() <= m_notifying) m_snapshots.emplace_back();
    // By index: a nested write may add a snapshot and move the others.
    const std::size_t depth = m_notifying++;
    m_snapshots[depth].assign(list.begin(), list.end());
    for (std::size_t i = 0; i < m_snapshots[depth].size(); ++i) {
        const ED_Void listener = m_snapshots[depth][i];
        listener();
    }
    // Drops the listener copies but keeps the capacity for the next write.
    m_snapshots[depth].clear();
    --m_notifying;
}
