#pragma once
// What the content check asks beyond "does every file load": can the game start on it. The
// development settings, the scene catalogue and a build list that the catalogue's cores, levels
// and environments are scenes of.

#include <filesystem>
#include <string>
#include <vector>

namespace engine::content {
class Registry;
}

namespace app {

// One line per problem, "file: /json/path: what is wrong", as the content check writes them;
// empty when the game can start.
std::vector<std::string> CheckStartUp(const std::filesystem::path& contentRoot,
                                      const engine::content::Registry& registry);

}  // namespace app
