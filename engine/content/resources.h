#pragma once
// The resource system: data assets loaded by resource path from JSON files under
// <content root>/resources/, e.g. "SceneManagementData/MainScenesData" is
// resources/SceneManagementData/MainScenesData.json = {"type": "Core.MainScenesData", "fields": {...}}.
// Assets are owned here and cached for the life of the Resources; callers keep `const T*`.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/data_asset.h"

namespace engine::content {

class Registry;

class Resources {
public:
    Resources(std::filesystem::path contentRoot, const Registry& registry);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The cached asset, loading it on first use. nullptr, with an error logged that names the
    // file and the problem, when it is missing, broken or not a T.
    template <class T>
    const T* Load(std::string_view path) {
        static_assert(std::is_base_of_v<DataAsset, T>, "Load takes a DataAsset type");
        const DataAsset* asset = TryLoad(path);
        if (!asset) return nullptr;
        const T* typed = dynamic_cast<const T*>(asset);
        if (!typed) LogWrongType(path, *asset, std::type_index(typeid(T)));
        return typed;
    }
    // As Load, without the type check.
    const DataAsset* TryLoad(std::string_view path);
    // Throws ContentError instead of logging.
    const DataAsset& LoadOrThrow(std::string_view path);

    // True while the asset at `path` is being read (an asset that refers back to itself).
    bool IsLoading(std::string_view path) const;
    size_t CachedCount() const { return _cache.size(); }
    const std::filesystem::path& Root() const { return _root; }

    // The resource system the game reaches through Current(); set by the program, may be null.
    static void SetCurrent(Resources* resources);
    static Resources* Current();

private:
    void LogWrongType(std::string_view path, const DataAsset& asset, std::type_index expected) const;
    std::unique_ptr<DataAsset> Read(const std::string& key);

    std::filesystem::path _root;
    const Registry& _registry;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> _cache;
    std::vector<std::string> _loading;
};

}  // namespace engine::content
