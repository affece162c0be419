/*
 * Passes each typed read and write straight to the current runtime's store and keeps no state of
 * its own. A write sets its entry first and flushes afterwards, so the flush comes with the new
 * value in place.
 */
#include "game/app/Sql.h"

#include "engine/Runtime.h"

namespace {

engine::Store& TheStore() {
    return engine::Runtime::Current().GetStore();
}

void FlushIf(bool save) {
    // A failed flush keeps the entries pending for the next one and has already warned.
    if (save) TheStore().Flush();
}

}  // namespace

std::int32_t Sql::GetInt(std::string_view key, std::int32_t defaultValue) {
    return TheStore().GetInt(key, defaultValue);
}

float Sql::GetFloat(std::string_view key, float defaultValue) {
    return TheStore().GetFloat(key, defaultValue);
}

std::string Sql::GetString(std::string_view key, std::string_view defaultValue) {
    return TheStore().GetString(key, defaultValue);
}

// A double fits this overload and the float one equally well, so such a call does not compile
// without a cast.
void Sql::SetValue(std::string_view key, std::int32_t value, bool Save) {
    TheStore().SetInt(key, value);
    FlushIf(Save);
}

void Sql::SetValue(std::string_view key, float value, bool Save) {
    TheStore().SetFloat(key, value);
    FlushIf(Save);
}

void Sql::SetValue(std::string_view key, std::string_view value, bool Save) {
    TheStore().SetString(key, value);
    FlushIf(Save);
}
