#pragma once
// The content check behind `--check-content`: builds every scene of build.json, every prefab
// under prefabs/ and every data asset under resources/ in a sandbox (scenes that are never
// loaded, a resource system of its own), and reports each problem.

#include <filesystem>
#include <string>
#include <vector>

namespace engine::content {

class Registry;

// One line per broken file, "file: /json/path: what is wrong", in a stable order (build list,
// then prefabs, then resources, each sorted); empty when all content loads. A file reports its
// first problem. Runs no component callbacks, with or without a live Engine.
std::vector<std::string> CheckContent(const std::filesystem::path& contentRoot, const Registry& registry);

}  // namespace engine::content
