/*
 * Describes the development settings asset to the content registry, pairing each string name that
 * content uses with an enumerator or a member of DevelopmentSettings.
 */
#include "game/framework/development_settings.h"

#include "engine/content/registry.h"

namespace Core {

void RegisterDevelopmentSettingsTypes(engine::content::Registry& registry) {
    registry.AddEnum<ApplicationMode>(
        "Core.ApplicationMode", {{"Development", ApplicationMode::Development}, {"Release", ApplicationMode::Release}});
    registry.AddEnum<DebugLevel>(
        "Core.DebugLevel",
        {{"Default", DebugLevel::Default}, {"HighLevel", DebugLevel::HighLevel}, {"DontShow", DebugLevel::DontShow}});
    // Each Range belongs to the volume Field just before it, so a new Field goes after the pair,
    // not between the two.
    registry.AddAsset<DevelopmentSettings>("Core.DevelopmentSettings")
        .Field("saveVersion", &DevelopmentSettings::saveVersion)
        .Field("applicationMode", &DevelopmentSettings::applicationMode)
        .Field("debugLevel", &DevelopmentSettings::debugLevel)
        .Field("soundVolume", &DevelopmentSettings::soundVolume)
        .Range(0, 1)
        .Field("musicVolume", &DevelopmentSettings::musicVolume)
        .Range(0, 1)
        .Field("mute", &DevelopmentSettings::mute);
}

}  // namespace Core
