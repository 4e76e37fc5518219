/*
 * Turns resource paths into data assets that are read once and then served from a cache. TryLoad
 * wraps LoadOrThrow, which checks _cache, refuses bad or circular paths and passes a miss to Read.
 * Read parses the JSON, looks its type up in the Registry, creates the asset and fills its fields
 * through a reader that holds this Resources. _loading lists the keys whose Read is still on the
 * call stack.
 */
#include "engine/content/resources.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/content/internal/json_read.h"
#include "engine/content/internal/paths.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"

namespace engine::content {
namespace {

Resources* gCurrent = nullptr;

}  // namespace

Resources::Resources(std::filesystem::path contentRoot, const Registry& registry)
    : _root(std::move(contentRoot)), _registry(registry) {}

Resources::~Resources() {
    // Clears only its own registration, so destroying another instance leaves the current one set.
    if (gCurrent == this) gCurrent = nullptr;
}

void Resources::SetCurrent(Resources* resources) { gCurrent = resources; }

Resources* Resources::Current() { return gCurrent; }

bool Resources::IsLoading(std::string_view path) const {
    const std::string key = detail::WithoutJsonExtension(path);
    return std::find(_loading.begin(), _loading.end(), key) != _loading.end();
}

const DataAsset* Resources::TryLoad(std::string_view path) {
    try {
        return &LoadOrThrow(path);
    } catch (const ContentError& e) {
        // Only ContentError becomes nullptr; other exceptions pass through to the caller.
        log::Error("Resource '{}' failed to load: {}", path, e.what());
        return nullptr;
    }
}

const DataAsset& Resources::LoadOrThrow(std::string_view path) {
    const std::string key = detail::WithoutJsonExtension(path);
    if (auto it = _cache.find(key); it != _cache.end()) return *it->second;
    const std::string label = "resources/" + key + ".json";
    if (auto problem = detail::PathProblem(key))
        throw ContentError(label, "", fmt::format("resource path '{}' is refused: {}", key, *problem));
    if (IsLoading(key)) throw ContentError(label, "", fmt::format("resource '{}' refers back to itself", key));
    _loading.push_back(key);
    std::unique_ptr<DataAsset> asset;
    try {
        asset = Read(key);
    } catch (...) {
        // Without this pop, a later retry of the failed key would be reported as referring back to
        // itself. Failures are not cached, so a retry reads the file again.
        _loading.pop_back();
        throw;
    }
    _loading.pop_back();
    // Taken before the move: the reference is to the asset on the heap, which stays put when the
    // cache takes over the pointer.
    const DataAsset& ref = *asset;
    _cache.emplace(key, std::move(asset));
    return ref;
}

std::unique_ptr<DataAsset> Resources::Read(const std::string& key) {
    using detail::Json;
    const std::string label = "resources/" + key + ".json";
    const std::filesystem::path file = _root / "resources" / (key + ".json");
    if (!detail::StaysInside(_root, file))
        throw ContentError(label, "", "the file resolves outside the content folder (a symbolic link?)");
    const Json document = detail::ParseFile(file, label);
    const detail::Location at{label, ""};
    detail::RequireObject(document, at, "a data asset");
    detail::CheckKeys(document, at, {"type", "fields"});
    if (!document.contains("type") || !document["type"].is_string())
        detail::Fail(at.Key("type"), "a data asset needs \"type\": a registered asset type name");
    const std::string typeName = document["type"].get<std::string>();
    const RecordInfo* info = _registry.FindRecord(typeName);
    // A registered record of another category is refused like an unknown name, since only the
    // asset category is made with makeAsset here.
    if (!info || info->category != RecordCategory::Asset)
        detail::Fail(at.Key("type"), fmt::format("unknown asset type '{}' (known: {})", typeName,
                                                 detail::JoinNames(_registry.Names(RecordCategory::Asset))));
    std::unique_ptr<DataAsset> asset = info->makeAsset();
    asset->_resourcePath = key;
    // "fields" is optional; without it the asset keeps the values makeAsset gave it.
    if (document.contains("fields")) {
        detail::ValueReader reader(_registry, this, nullptr);
        reader.ReadFields(document["fields"], *info, info->fromAsset(asset.get()), at.Key("fields"));
    }
    return asset;
}

void Resources::LogWrongType(std::string_view path, const DataAsset& asset, std::type_index expected) const {
    const RecordInfo* actual = _registry.FindRecord(std::type_index(typeid(asset)));
    const RecordInfo* wanted = _registry.FindRecord(expected);
    log::Error("Resource '{}' is a {}, not a {}", path, actual ? actual->name : "unregistered asset",
               wanted ? wanted->name : expected.name());
}

}  // namespace engine::content
