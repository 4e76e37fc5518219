/*
 * Runs content through ContentSource and Resources and turns each exception into one line of text.
 * CheckContent passes every build through a single Report, so a failure ends that item alone and
 * the run goes on to the next. One ContentSource and one Resources serve the whole run, and the
 * source must exist first because it supplies the scene names.
 */
#include "engine/content/check.h"

#include <algorithm>
#include <system_error>

#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/resources.h"
#include "engine/core/scene.h"

namespace engine::content {
namespace {

// Paths of the *.json files under `folder`, relative to it, without the extension, sorted.
std::vector<std::string> JsonFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() != ".json" || it->is_directory(error)) continue;
        std::string relative = it->path().lexically_relative(folder).generic_string();
        // Cuts the five characters of ".json": "Apparatus/Ring.json" has 19, so 14 remain and give
        // "Apparatus/Ring".
        relative.resize(relative.size() - 5);
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class Report {
public:
    template <class F>
    void Run(const std::string& what, F&& attempt) {
        try {
            attempt();
        } catch (const ContentError& e) {
            // This text already begins with the file, so `what` is left out. The handler must
            // stand before the std::exception one, which would also match.
            Add(e.what());
        } catch (const std::exception& e) {
            Add(what + ": " + e.what());
        }
    }
    std::vector<std::string> Take() { return std::move(_lines); }

private:
    void Add(std::string line) {
        // A parse error names the prefab it lies in, so two scenes using that prefab yield the
        // same text; it is kept once, at its first place.
        if (std::find(_lines.begin(), _lines.end(), line) == _lines.end()) _lines.push_back(std::move(line));
    }
    std::vector<std::string> _lines;
};

}  // namespace

std::vector<std::string> CheckContent(const std::filesystem::path& contentRoot, const Registry& registry) {
    Report report;
    Resources resources(contentRoot, registry);
    std::unique_ptr<ContentSource> source;
    report.Run("build.json", [&] { source = std::make_unique<ContentSource>(contentRoot, registry, resources); });
    // The first construction threw, so `source` is still null; ignoring the list leaves
    // BuildScenes empty and the scene loop does nothing.
    if (!source)  // still check the prefabs
        source = std::make_unique<ContentSource>(contentRoot, registry, resources, ContentSource::BuildList::Ignored);
    {
        // Each scene is built on its own; a scene that is never loaded gets no callbacks.
        for (const std::string& name : source->BuildScenes())
            report.Run("scene " + name, [&] {
                Scene sandbox(name, -1);
                source->BuildScene(name, sandbox);
            });
        for (const std::string& prefab : JsonFilesUnder(contentRoot / "prefabs"))
            report.Run("prefabs/" + prefab + ".json", [&] {
                Scene sandbox(prefab, -1);
                source->BuildPrefab(prefab, sandbox);
            });
    }
    for (const std::string& asset : JsonFilesUnder(contentRoot / "resources"))
        report.Run("resources/" + asset + ".json", [&] { resources.LoadOrThrow(asset); });
    return report.Take();
}

}  // namespace engine::content
