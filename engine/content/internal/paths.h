#pragma once
// Resource and prefab paths: relative, '/'-separated, and never leaving the content folder.
// Internal to the content module.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::content::detail {

// What is wrong with a path given in content, or nullopt when it is acceptable.
std::optional<std::string> PathProblem(std::string_view path);

// True when `full`, with symbolic links followed, lies inside `root`.
bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& full);

// "Folder/Name.json" -> "Folder/Name"; other paths unchanged.
std::string WithoutJsonExtension(std::string_view path);

}  // namespace engine::content::detail
