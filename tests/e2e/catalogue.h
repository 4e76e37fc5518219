#pragma once
// The levels of the gameplay core's catalogue, in the order players meet them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

inline std::vector<std::string> Catalogue(const std::filesystem::path& content = std::filesystem::path(PH_SOURCE_DIR) /
                                                                                 "content") {
    std::ifstream in(content / "resources/SceneManagementData/CoreDatas/GameplayCoreData.json");
    const nlohmann::json data = nlohmann::json::parse(in);
    std::vector<std::string> levels;
    for (const auto& entry : data.at("fields").at("coreProgressions"))
        levels.push_back(entry.at("scene").at("sceneName").get<std::string>());
    return levels;
}

}  // namespace e2e
