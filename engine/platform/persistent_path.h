#pragma once
// The folder where the game keeps the player's data (save files).

#include <filesystem>

namespace engine::platform {

// The folder in use: the one set by SetPersistentDataPath, else $PILLOWHOP_DATA_DIR, else the
// per-user data folder of the platform. Created when missing; a folder that cannot be made is
// reported by its first user.
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(std::filesystem::path folder);

}  // namespace engine::platform
