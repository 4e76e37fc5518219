#include "engine/platform/persistent_path.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include "engine/platform/browser.h"
#endif

namespace engine::platform {

namespace {
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

std::filesystem::path PlatformDefault() {
    if (const char* env = std::getenv("PILLOWHOP_DATA_DIR"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    return browser::kPersistentFolder;
#endif
    // SDL makes the folder and needs no initialisation for this call.
    if (char* pref = SDL_GetPrefPath("pillowhop", "pillowhop")) {
        std::filesystem::path path(pref);
        SDL_free(pref);
        return path;
    }
    return std::filesystem::current_path() / "pillowhop-data";
}
}  // namespace

void SetPersistentDataPath(std::filesystem::path folder) { Chosen() = std::move(folder); }

std::filesystem::path PersistentDataPath() {
    if (!Chosen()) Chosen() = PlatformDefault();
    // Quietly: whoever uses the folder says what is wrong with it (the data folder lock at start-up,
    // a save by its file), and says it better than a second message here would.
    std::error_code error;
    std::filesystem::create_directories(*Chosen(), error);
    return *Chosen();
}

}  // namespace engine::platform
