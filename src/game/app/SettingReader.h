// Reads the resource "SettingAsset".
#pragma once

#include <string>

#include "game/app/AssetReader.h"
#include "game/app/SettingAsset.h"

// Supplies the resource name to the AssetReader base; the friend declaration lets that base reach
// the non-public members here.
class SettingReader : public AssetReader<SettingReader, SettingAsset> {
protected:
    std::string AssetNameInResources() const override { return "SettingAsset"; }

private:
    friend class AssetReader<SettingReader, SettingAsset>;
};
