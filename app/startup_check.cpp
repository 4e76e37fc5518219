/*
 * Reads the build list and three start-up assets of a content folder and reports what would stop
 * the game from starting. CheckStartUp notes which assets are missing, then hands the catalogue
 * and the relations to CheckCores, which follows each core to its levels. Both write through one
 * StartUpReport into the list that is returned. Where the rest can still be checked, a missing
 * piece is reported and passed over, so one run shows several problems.
 */
#include "app/startup_check.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "game/framework/development_settings.h"
#include "game/framework/scene_catalogue.h"

namespace app {

namespace {

std::string ResourceFile(std::string_view path) { return fmt::format("resources/{}.json", path); }

// Keeps references to the build list and the output lines, so both must outlive it.
class StartUpReport {
public:
    StartUpReport(const std::vector<std::string>& build, std::vector<std::string>& lines)
        : _build(build), _lines(lines) {}

    void Add(std::string_view file, std::string_view at, std::string_view what) {
        // An empty `at` means the file as a whole and is written as "/", the form used for a
        // missing asset.
        _lines.push_back(fmt::format("{}: {}: {}", file, at.empty() ? "/" : at, what));
    }
    // A scene that the catalogue names must be one the program can load.
    void Scene(std::string_view file, std::string_view at, const Core::SceneSerializationData& scene) {
        if (std::find(_build.begin(), _build.end(), scene.Name()) == _build.end())
            Add(file, at, fmt::format("scene '{}' is not in the build list", scene.Name()));
    }

private:
    const std::vector<std::string>& _build;
    std::vector<std::string>& _lines;
};

// `relations` is null when its file did not load. The cores' own scenes are still checked then,
// but their levels cannot be reached.
void CheckCores(StartUpReport& report, const Core::MainScenesData& main,
                const Core::CoreSceneDataRelations* relations) {
    const std::string mainFile = ResourceFile(Core::MainScenesData::kResourcePath);
    const std::string relationsFile = ResourceFile(Core::CoreSceneDataRelations::kResourcePath);
    for (size_t i = 0; i < main.progressionDatas.size(); ++i) {
        const Core::SceneSerializationData& core = main.progressionDatas[i].core;
        const std::string at = fmt::format("/progressionDatas/{}/core", i);
        report.Scene(mainFile, at, core);
        const Core::CoreSceneDataRelation* relation = relations ? relations->GetCoreDataRelation(core.Name()) : nullptr;
        // With `relations` null, CheckStartUp has already reported the missing file once, so
        // nothing is added for each core.
        if (!relation || !relation->coreScenesData) {
            if (relations)
                report.Add(relationsFile, "/coreDatas", fmt::format("core '{}' has no core data", core.Name()));
            continue;
        }
        const Core::CoreScenesData& data = *relation->coreScenesData;
        // There is no `continue` here: the loop over the levels then does nothing, and the
        // environment check below still applies.
        if (data.coreProgressions.empty())
            report.Add(relationsFile, "/coreDatas",
                       fmt::format("core '{}' has no levels (coreProgressions is empty)", core.Name()));
        for (size_t l = 0; l < data.coreProgressions.size(); ++l)
            report.Scene(relationsFile, fmt::format("core '{}'/coreProgressions/{}", core.Name(), l),
                         data.coreProgressions[l].scene);
        // One list is enough: a core with no environment scenes of its own passes when the
        // catalogue's list has some.
        if (data.environmentScenes.empty() && main.environmentScenes.empty())
            report.Add(mainFile, "/environmentScenes", fmt::format("core '{}' has no environment scene", core.Name()));
    }
}

}  // namespace

std::vector<std::string> CheckStartUp(const std::filesystem::path& contentRoot,
                                      const engine::content::Registry& registry) {
    std::vector<std::string> lines;
    engine::content::Resources resources(contentRoot, registry);
    std::vector<std::string> build;
    try {
        engine::content::ContentSource source(contentRoot, registry, resources);
        // Copied, because `source` ends with this block while the report refers to `build` until
        // the function returns.
        build = source.BuildScenes();
    } catch (const engine::content::ContentError&) {
        return lines;  // the file check has reported it
    }
    StartUpReport report(build, lines);
    // The check goes on after this: with an empty list, each scene looked up later is reported as
    // well.
    if (build.empty())
        report.Add("build.json", "/scenes", "the build list names no scene; the game has nothing to open");

    // The file check reports a broken asset; these lines say what its absence costs.
    engine::log::SetPrinting(false);
    const auto* settings = resources.Load<Core::DevelopmentSettings>(Core::DevelopmentSettings::kResourcePath);
    const auto* main = resources.Load<Core::MainScenesData>(Core::MainScenesData::kResourcePath);
    const auto* relations = resources.Load<Core::CoreSceneDataRelations>(Core::CoreSceneDataRelations::kResourcePath);
    engine::log::SetPrinting(true);
    if (!settings)
        report.Add(ResourceFile(Core::DevelopmentSettings::kResourcePath), "",
                   "missing: the game cannot start without its development settings");
    if (!relations)
        report.Add(ResourceFile(Core::CoreSceneDataRelations::kResourcePath), "",
                   "missing: the game cannot start without the core relations");
    if (!main) {
        report.Add(ResourceFile(Core::MainScenesData::kResourcePath), "",
                   "missing: the game cannot start without the scene catalogue");
        // CheckCores takes the catalogue by reference and cannot run without it. The other two
        // assets are tested earlier, so their absence is reported even when this return is taken.
        return lines;
    }
    if (main->progressionDatas.empty())
        report.Add(ResourceFile(Core::MainScenesData::kResourcePath), "/progressionDatas",
                   "empty: the game has no core to start");
    // `relations` may still be null here, which CheckCores allows for.
    CheckCores(report, *main, relations);
    return lines;
}

}  // namespace app
