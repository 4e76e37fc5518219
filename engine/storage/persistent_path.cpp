#include "engine/storage/persistent_path.h"

#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include "engine/storage/browser_folder.h"
#endif

namespace engine::storage {

namespace {
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path PlatformDefault() {
    if (const char* env = Variable("PILLOWHOP_DATA_DIR")) return env;
#ifdef __EMSCRIPTEN__
    return browser::kPersistentFolder;
#else
    return PerUserDataFolder();
#endif
}
}  // namespace

std::filesystem::path PerUserDataFolder() {
    // The folder earlier builds used (organisation and game both "pillowhop"), so saves carry over.
    if (const char* data = Variable("XDG_DATA_HOME")) return std::filesystem::path(data) / "pillowhop" / "pillowhop";
    if (const char* home = Variable("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "pillowhop" / "pillowhop";
    return std::filesystem::current_path() / "pillowhop-data";
}

void SetPersistentDataPath(std::filesystem::path folder) { Chosen() = std::move(folder); }

std::filesystem::path PersistentDataPath() {
    if (!Chosen()) Chosen() = PlatformDefault();
    // Quietly: whoever uses the folder says what is wrong with it (the data folder lock at start-up,
    // a save by its file), and says it better than a second message here would.
    std::error_code error;
    std::filesystem::create_directories(*Chosen(), error);
    return *Chosen();
}

}  // namespace engine::storage
