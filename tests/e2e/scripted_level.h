#pragma once
// A level of the real content played headless from a tap script (content/scripts/<level>.taps, which
// wins it, or another such as <level>.die.taps), started the way `--scene <level>` starts it, on a
// fresh data folder, counting the sends of LoadCurrentProgressionEvent and of the events that leave
// the playing state.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/storage/persistent_path.h"
#include "game/events/game_events.h"
#include "game/gameplay/hazards.h"
#include "game/registration.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "tests/e2e/event_diary.h"

namespace e2e {

class ScriptedLevel {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // With `dataFolder` the run plays on that folder as it is and leaves it; without, on a fresh one.
    ScriptedLevel(const std::string& level, uint64_t seed, const std::string& script = "",
                  const std::filesystem::path& dataFolder = {})
        : ScriptedLevel(
              level, seed,
              engine::input::LoadTapScript(Content() / "scripts" / (script.empty() ? level + ".taps" : script)),
              dataFolder) {}
    // Taps of the test's own.
    ScriptedLevel(const std::string& level, uint64_t seed, engine::input::TapScript taps,
                  const std::filesystem::path& dataFolder = {})
        : _data(dataFolder.empty()
                    ? std::filesystem::temp_directory_path() / ("pillowhop-" + level + "-" + std::to_string(::getpid()))
                    : dataFolder),
          _keepData(!dataFolder.empty()),
          _registry(Registered()),
          _resources(Content(), *_registry),
          _source(Content(), *_registry, _resources) {
        if (!_keepData) std::filesystem::remove_all(_data);
        engine::storage::SetPersistentDataPath(_data);
        Core::GameStartInitializerInEditor::Reset();
        engine::content::Resources::SetCurrent(&_resources);
        _engine = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = seed});
        _engine->SetSceneSource(&_source);
        app::AddGameSystems(*_engine, std::make_unique<engine::input::ScriptInputSource>(std::move(taps)));
        Core::GameStartInitializerInEditor::StartFromScene(level);
        _diary = &EventDiary::Attach(*_engine);
    }
    ~ScriptedLevel() {
        _engine.reset();
        engine::content::Resources::SetCurrent(nullptr);
        Core::GameStartInitializerInEditor::Reset();
        if (!_keepData) std::filesystem::remove_all(_data);
    }
    ScriptedLevel(const ScriptedLevel&) = delete;
    ScriptedLevel& operator=(const ScriptedLevel&) = delete;

    static std::filesystem::path Content() { return std::filesystem::path(PH_SOURCE_DIR) / "content"; }

    engine::Engine& Engine() { return *_engine; }
    void Frame() { _engine->Frame(kFrame); }
    // LoadCurrentProgressionEvent sends so far.
    int Reloads() const { return _diary->reloads; }
    // Sends so far of the three events that leave the playing state, in "L P G" order marks.
    const std::string& Leaving() const { return _diary->leaving; }
    bool AnyGlassBroken() const {
        return Any<Core::GlassWall>([](const Core::GlassWall& g) { return g.isBroken; });
    }
    bool AnyFistOpened() const {
        return Any<Core::FistBox>([](const Core::FistBox& f) { return f.isOpened; });
    }

private:
    template <class T, class Test>
    bool Any(Test&& test) const {
        for (T* component : _engine->FindComponents<T>())
            if (test(*component)) return true;
        return false;
    }

    static std::unique_ptr<engine::content::Registry> Registered() {
        auto registry = std::make_unique<engine::content::Registry>();
        game::RegisterGameTypes(*registry);
        return registry;
    }

    std::filesystem::path _data;
    bool _keepData = false;
    std::unique_ptr<engine::content::Registry> _registry;
    engine::content::Resources _resources;
    engine::content::ContentSource _source;
    std::unique_ptr<engine::Engine> _engine;  // goes first, while the content it plays still exists
    EventDiary* _diary = nullptr;
};

}  // namespace e2e
