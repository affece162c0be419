// Reader of a named settings asset among the game's resources, loaded on first use and cached.
// TReader names the asset (AssetNameInResources); TAsset is the asset type, a data object with a
// field list (VisitFields) and a kind name (kKind) that its file carries.
#pragma once

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"

template <typename TReader, typename TAsset>
class AssetReader {
public:
    virtual ~AssetReader() = default;

    /// The asset, loading it on first use; none (after an error line in the log) while it can't be
    /// found. The next use tries again while it is none.
    static TAsset* Asset() {
        if (s_asset) return s_asset.get();
        std::string name = s_reader.AssetNameInResources();
        auto asset = std::make_unique<TAsset>();
        bool found = engine::Runtime::Current().GetContent().ReadDataAsset(
            name, TAsset::kKind, [&](engine::FieldVisitor& v) { asset->VisitFields(v); });
        if (!found) {
            engine::Log::Error("Resources 资源目录中无法找到 配置文件 -> " + name);
            return nullptr;
        }
        s_asset = std::move(asset);
        return s_asset.get();
    }

    static void ResetStatics() { s_asset.reset(); }

protected:
    virtual std::string AssetNameInResources() const = 0;

private:
    static inline TReader s_reader;
    static inline std::unique_ptr<TAsset> s_asset;
};
