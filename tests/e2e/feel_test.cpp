// The sounds and the juice over real play: each moment of a scripted level plays its sound once
// through the null device (what played is recorded, nothing opens), mute plays none, and the
// juice (slow motion, shakes, particles) leaves the replay of a tap script the same every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "game/feel/game_juice.h"
#include "game/framework/development_settings.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;

struct Heard {
    std::vector<std::pair<int, std::string>> sounds;  // frame, name
    std::string music;
    bool slowMotion = false;                                 // the time scale went below 1 at some frame
    size_t catchSparks = 0, kickPuffs = 0, deathBursts = 0;  // the most particles alive at once
    engine::Vec3 lastHips{0.0f};

    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.second == name; }));
    }
    int FirstFrame(const std::string& name) const {
        for (const auto& [frame, sound] : sounds)
            if (sound == name) return frame;
        return -1;
    }
};

size_t Alive(const engine::Ref<engine::render::ParticleSystem>& system) { return system ? system->ParticleCount() : 0; }

// Plays `seconds` of the level from the script; `muteAfter` frames in, the settings say mute.
Heard Play(const std::string& script, float seconds, int muteAfter = -1) {
    ScriptedLevel run("TestLevel", e2e::kSeed, script);
    Heard heard;
    Core::DevelopmentSettings muted;
    const Core::DevelopmentSettings* shipped = nullptr;
    const int frames = static_cast<int>(seconds / ScriptedLevel::kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == muteAfter) {
            shipped = Core::DevelopmentSettingsHolder::Current();
            muted.saveVersion = shipped->saveVersion;
            muted.applicationMode = shipped->applicationMode;
            muted.mute = true;
            Core::DevelopmentSettingsHolder::Set(&muted);
        }
        engine::audio::NullAudioDevice* device = engine::audio::AudioSystem::Current()->NullDevice();
        const size_t before = device->played.size();
        run.Frame();
        for (size_t i = before; i < device->played.size(); ++i)
            heard.sounds.emplace_back(frame, device->played[i].name);
        heard.music = device->music;
        heard.slowMotion |= engine::Time::TimeScale() < 1.0f;
        if (const Core::GameJuice* juice = run.Engine().FindComponent<Core::GameJuice>()) {
            heard.catchSparks = std::max(heard.catchSparks, Alive(juice->catchSpark));
            heard.kickPuffs = std::max(heard.kickPuffs, Alive(juice->kickPuff));
            heard.deathBursts = std::max(heard.deathBursts, Alive(juice->deathBurst));
        }
        if (!Core::PlayManager::IsNull())
            if (Core::Player* player = Core::PlayManager::Instance().player.Get())
                if (engine::physics::Rigidbody* hips = player->hipsRigidBody.Get())
                    heard.lastHips = hips->Owner().Position();
    }
    if (shipped) Core::DevelopmentSettingsHolder::Set(shipped);
    return heard;
}

TEST(GameSounds, AWinningRunSoundsEachMomentOnceInPlayOrder) {
    const Heard win = Play("TestLevel.taps", 16.5f);
    EXPECT_EQ(win.music, "music");
    ASSERT_FALSE(win.sounds.empty());
    EXPECT_EQ(win.sounds.front().second, "launch");
    EXPECT_EQ(win.Count("launch"), 1);
    EXPECT_EQ(win.Count("win"), 1);
    EXPECT_EQ(win.Count("death"), 0);
    EXPECT_GE(win.Count("kick"), 1);
    EXPECT_GE(win.Count("catch"), 1);
    EXPECT_GE(win.Count("coin"), 1);
    EXPECT_EQ(win.Count("glass"), 1);
    EXPECT_EQ(win.Count("fist"), 1);
    EXPECT_GE(win.Count("land"), 1);
    // Every catch of this level is left with a kick, heard as letting go.
    EXPECT_EQ(win.Count("release"), win.Count("catch"));
    // The script taps the win screen's bonus button.
    EXPECT_GT(win.FirstFrame("tap"), win.FirstFrame("win"));
    // One sound per moment: no name twice in one frame.
    for (size_t i = 1; i < win.sounds.size(); ++i)
        EXPECT_FALSE(win.sounds[i] == win.sounds[i - 1])
            << win.sounds[i].second << " twice at frame " << win.sounds[i].first;
}

TEST(GameSounds, ADeathSoundsOnceAndMutePlaysNothingFurther) {
    const Heard die = Play("TestLevel.die.taps", 14.0f);
    EXPECT_EQ(die.Count("death"), 1);
    EXPECT_EQ(die.Count("win"), 0);

    const Heard muted = Play("TestLevel.die.taps", 14.0f, 1);
    EXPECT_TRUE(muted.sounds.empty()) << muted.sounds.size() << " sounds, the first " << muted.sounds.front().second;
}

TEST(GameJuice, RunsInPlayAndTheReplayStaysTheSame) {
    const Heard first = Play("TestLevel.taps", 16.5f);
    EXPECT_TRUE(first.slowMotion);
    EXPECT_GT(first.catchSparks, 0u);
    EXPECT_GT(first.kickPuffs, 0u);
    const Heard again = Play("TestLevel.taps", 16.5f);
    EXPECT_EQ(again.sounds, first.sounds);
    EXPECT_EQ(again.lastHips, first.lastHips);

    const Heard die = Play("TestLevel.die.taps", 14.0f);
    EXPECT_GT(die.deathBursts, 0u);
}

}  // namespace
