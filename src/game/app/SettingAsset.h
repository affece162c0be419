// The settings asset: the system language, written at start-up.
#pragma once

#include "engine/content/Fields.h"

class SettingAsset {
public:
    static constexpr const char* kKind = "SettingAsset";

    /// The platform's system-language code (0..42).
    int Language = 10;

    void VisitFields(engine::FieldVisitor& v) { v.Field("Language", Language); }
};
