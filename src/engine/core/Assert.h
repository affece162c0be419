// Programming-error checks. Bad outside input never reaches these: it is reported with file and place
// and handled. An assertion is a bug in our own code; the handler is replaceable so tests can catch it.
#pragma once

#include <string_view>

#include "engine/core/SourceLocation.h"

namespace engine {

using AssertHandler = void (*)(std::string_view expression, std::string_view message,
                               const SourceLocation& where);

/// Replaces the handler called on a failed assertion; returns the previous one. The default prints
/// the expression and place to stderr and aborts.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(std::string_view expression, std::string_view message,
                               const SourceLocation& where = SourceLocation::current());

}  // namespace engine

#define PS_ASSERT(cond, msg)                             \
    do {                                                 \
        if (!(cond)) ::engine::AssertFailed(#cond, msg); \
    } while (false)
