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
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "game/feel/game_juice.h"
#include "game/framework/development_settings.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "joint_gaps.h"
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
    const Heard win = Play("TestLevel.taps", 19.7f);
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
    EXPECT_EQ(die.Count("fist"), 1);
    EXPECT_LT(die.FirstFrame("fist"), die.FirstFrame("death"));

    const Heard muted = Play("TestLevel.die.taps", 14.0f, 1);
    EXPECT_TRUE(muted.sounds.empty()) << muted.sounds.size() << " sounds, the first " << muted.sounds.front().second;
}

TEST(GameJuice, RunsInPlayAndTheReplayStaysTheSame) {
    const Heard first = Play("TestLevel.taps", 19.7f);
    EXPECT_TRUE(first.slowMotion);
    EXPECT_GT(first.catchSparks, 0u);
    EXPECT_GT(first.kickPuffs, 0u);
    const Heard again = Play("TestLevel.taps", 19.7f);
    EXPECT_EQ(again.sounds, first.sounds);
    EXPECT_EQ(again.lastHips, first.lastHips);

    const Heard die = Play("TestLevel.die.taps", 14.0f);
    EXPECT_GT(die.deathBursts, 0u);
}

struct Landing {
    int squashes = 0;                     // landings that squashed the figure
    float lowest = 1.0f, highest = 1.0f;  // the hips' look's height against its rest
    float seconds = 0.0f;                 // the longest squash, game seconds
    bool backAtRest = true;               // each squash left the look at its rest scale
    engine::Vec3 lastHips{0.0f};
};

// The winning run of the test level (it lands on the second pillow) with the landing squash as
// shipped or set to `squash`.
Landing PlayLandings(float squash = -1.0f) {
    ScriptedLevel run("TestLevel", e2e::kSeed, "TestLevel.taps");
    Landing seen;
    engine::Object* look = nullptr;
    engine::Vec3 rest{1.0f};
    float squashing = 0.0f;
    for (int frame = 0; frame < static_cast<int>(19.7f / ScriptedLevel::kFrame); ++frame) {
        run.Frame();
        Core::GameJuice* juice = run.Engine().FindComponent<Core::GameJuice>();
        if (!juice || Core::PlayManager::IsNull()) continue;
        if (squash >= 0.0f) juice->landingSquash = squash;
        Core::Player* player = Core::PlayManager::Instance().player.Get();
        if (player)
            if (engine::physics::Rigidbody* hips = player->hipsRigidBody.Get())
                seen.lastHips = hips->Owner().Position();
        if (juice->IsSquashing() && !look) {
            // The frame the landing is seen: nothing is scaled yet.
            for (size_t i = 0; player && i < player->hipsRigidBody->Owner().ChildCount(); ++i)
                if (player->hipsRigidBody->Owner().Child(i).Name() == "Look")
                    look = &player->hipsRigidBody->Owner().Child(i);
            if (!look) continue;
            rest = look->LocalScale();
            squashing = 0.0f;
            ++seen.squashes;
        } else if (look && juice->IsSquashing()) {
            squashing += engine::Time::DeltaTime();
            seen.lowest = std::min(seen.lowest, look->LocalScale().y / rest.y);
            seen.highest = std::max(seen.highest, look->LocalScale().y / rest.y);
            const engine::Vec3 share = look->LocalScale() / rest;
            EXPECT_NEAR(share.x * share.y * share.z, 1.0f, 1e-3f) << "the squash keeps the look's volume";
        } else if (look) {
            seen.seconds = std::max(seen.seconds, squashing);
            seen.backAtRest &= look->LocalScale() == rest;
            look = nullptr;
        }
    }
    return seen;
}

TEST(GameJuice, ALandingOnAPillowSquashesAndStretchesTheFigureForAMomentAndLeavesTheBodiesAlone) {
    const Landing shipped = PlayLandings();
    EXPECT_EQ(shipped.squashes, 1) << "the run lands on one pillow";
    EXPECT_LT(shipped.lowest, 0.85f);
    EXPECT_GT(shipped.highest, 1.05f);
    EXPECT_GT(shipped.seconds, 0.1f);
    EXPECT_LE(shipped.seconds, 0.25f);
    EXPECT_TRUE(shipped.backAtRest);

    const Landing off = PlayLandings(0.0f);
    EXPECT_EQ(off.squashes, 0);
    EXPECT_EQ(off.lastHips, shipped.lastHips) << "the squash moved a body";
}

// The fist's punch, the glass wall's shards, hard landings and the kicks' leg flings all strain
// the figure's joints; none may show as a limb coming away from the body.
TEST(Ragdoll, HoldsTogetherOverEveryShippedRun) {
    constexpr float kMostGap = 0.03f;  // metres
    const std::pair<const char*, const char*> runs[] = {
        {"TestLevel", "TestLevel.taps"}, {"TestLevel", "TestLevel.die.taps"}, {"Level2", "Level2.taps"},
        {"Level2", "Level2.die.taps"},   {"Level3", "Level3.taps"},           {"Level3", "Level3.die.taps"},
    };
    for (const auto& [level, script] : runs) {
        const e2e::JointGap widest = e2e::WidestGapOverRun(level, script, 20.0f);
        EXPECT_LE(widest.metres, kMostGap)
            << script << ": " << widest.joint << " opens " << widest.metres * 100 << " cm at " << widest.time << " s";
    }
}

}  // namespace
