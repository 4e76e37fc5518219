#pragma once
// The folder where the game keeps the player's data (save files).

#include <filesystem>

namespace engine::storage {

// The folder in use: the one set by SetPersistentDataPath, else $PILLOWHOP_DATA_DIR, else
// PerUserDataFolder() (in the browser, its persistent folder). Created when missing; a folder that
// cannot be made is reported by its first user.
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(std::filesystem::path folder);

// The user's own data folder for the game: pillowhop/pillowhop under $XDG_DATA_HOME, else under
// ~/.local/share; with neither variable set, pillowhop-data in the working folder.
std::filesystem::path PerUserDataFolder();

}  // namespace engine::storage
