#pragma once
// The build's development settings: one data asset at resource path "DevelopmentSettings", loaded
// once by the start-up component and read through DevelopmentSettingsHolder by every subsystem.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/data_asset.h"

namespace engine::content {
class Registry;
}

namespace Core {

enum class ApplicationMode : int32_t { Development = 0, Release = 1 };

enum class DebugLevel : int32_t { Default = 0, HighLevel = 1, DontShow = 2 };

class DevelopmentSettings : public engine::content::DataAsset {
public:
    static constexpr std::string_view kResourcePath = "DevelopmentSettings";

    // Written into the settings save record; a build with another value deletes the old saves.
    std::string saveVersion;
    // Release silences the development aids (frame-rate read-out, per-object logger).
    ApplicationMode applicationMode = ApplicationMode::Development;
    // Carried for the content; nothing reads it.
    DebugLevel debugLevel = DebugLevel::Default;
    // 0..1, effects and music apart; mute silences both.
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    bool mute = false;
};

// The settings of this run: set by the start-up component once it has loaded them, cleared when
// it goes; nullptr before and after. The asset belongs to the resource system.
class DevelopmentSettingsHolder {
public:
    static const DevelopmentSettings* Current() { return _current; }
    static void Set(const DevelopmentSettings* settings) { _current = settings; }

    // The shipped settings are Release; a developer's run (`--dev`) turns the development aids on
    // without editing content.
    static void ForceDevelopmentMode(bool force) { _forceDevelopment = force; }
    // Development aids show unless the settings say Release and no developer's run asks for them;
    // with no settings loaded they show, so a scene played alone still has them.
    static bool IsDevelopment() {
        return _forceDevelopment || !_current || _current->applicationMode != ApplicationMode::Release;
    }

private:
    static inline const DevelopmentSettings* _current = nullptr;
    static inline bool _forceDevelopment = false;
};

// The settings asset and its enumerations, under the names content uses.
void RegisterDevelopmentSettingsTypes(engine::content::Registry& registry);

}  // namespace Core
