/*
 * Gives content tests a set of types to fill from JSON and a place on disk to put that JSON.
 * RegisterTestTypes binds the type and field names used in content to the C++ members, and has to
 * run on a registry before content naming them is read. Probe also records what it saw when it
 * woke, and the Kicker pair records which override ran, so tests can check timing and dispatch as
 * well as values.
 */
#pragma once
// Test types covering every field kind, their registration, and a temporary content folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/data_asset.h"
#include "engine/content/method_call.h"
#include "engine/content/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "tests/support/temp_folder.h"

namespace content_test {

using engine::Quat;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

enum class Mode : int32_t { Development = 0, Release = 1 };

struct Follower {
    Mode mode = Mode::Development;
    float smoothTime = 0.5f;
    float acceleration = 5.0f;
};

// Puts an object reference inside a struct that is itself kept in a list, so references have to be
// resolved at depth and not only directly on a component.
struct SceneRecord {
    std::string sceneName;
    Ref<engine::Object> anchor;
};

class Settings : public engine::content::DataAsset {
public:
    std::string saveVersion = "0";
    Mode applicationMode = Mode::Development;
    std::vector<std::string> tags;
    const Settings* fallback = nullptr;
};

// Registered with a scene reference, which a data asset may not use.
class Misplaced : public engine::content::DataAsset {
public:
    Ref<engine::Object> owner;
};

// Many defaults here are not zero, so a test can tell a field that was left alone from one that
// was set to zero.
class Probe : public engine::Component {
public:
    int32_t count = 7;
    float speed = 1.5f;
    double precise = 0.0;
    bool flag = false;
    std::string label = "default";
    Mode mode = Mode::Development;
    Vec2 size{0.0f};
    Vec3 offset{0.0f};
    Vec4 tint{1.0f};
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    // Starts with one element, so a list from content that was appended instead of replacing it
    // would show a leading 9.
    std::vector<int32_t> numbers{9};
    std::vector<bool> switches;
    Follower follower;
    std::vector<SceneRecord> records;
    Ref<engine::Object> target;
    Ref<Probe> partner;
    const Settings* settings = nullptr;
    std::vector<engine::content::MethodCall> onClick;

    int restarts = 0;
    void Restart() { ++restarts; }

    // What Awake saw, to show fields and references are set before it.
    static inline int awakeCount = 0;
    // Stays -1 until Awake runs, which differs from the default count of 7, so "not woken" and
    // "woken with defaults" can be told apart.
    int32_t countAtAwake = -1;
    std::string targetAtAwake;

protected:
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
        // An unset target is recorded as an empty name, since there is no object to ask.
        targetAtAwake = target ? target->Name() : "";
    }
};

class Kicker : public engine::Component {
public:
    float power = 1.0f;
    std::vector<std::string> journal;
    // Virtual, so a call wired through the base class can be seen to reach the override by the
    // line it leaves in the journal.
    virtual void Kick() { journal.push_back("Kicker.Kick"); }
};

class SuperKicker : public Kicker {
public:
    int32_t combo = 0;
    void Kick() override { journal.push_back("SuperKicker.Kick"); }
};

inline void RegisterTestTypes(engine::content::Registry& registry) {
    registry.AddEnum<Mode>("Test.Mode", {{"Development", Mode::Development}, {"Release", Mode::Release}});
    registry.AddStruct<Follower>("Test.Follower")
        .Field("mode", &Follower::mode)
        .Field("smoothTime", &Follower::smoothTime)
        .Field("acceleration", &Follower::acceleration);
    registry.AddStruct<SceneRecord>("Test.SceneRecord")
        .Field("sceneName", &SceneRecord::sceneName)
        .Field("anchor", &SceneRecord::anchor);
    registry.AddAsset<Settings>("Test.Settings")
        .Field("saveVersion", &Settings::saveVersion)
        .Field("applicationMode", &Settings::applicationMode)
        .Field("tags", &Settings::tags)
        .Field("fallback", &Settings::fallback);
    registry.AddAsset<Misplaced>("Test.Misplaced").Field("owner", &Misplaced::owner);
    // The order of these fields is visible: the unknown-field error lists the known ones as count,
    // speed, precise and so on, and a scene test checks that text.
    registry.AddComponent<Probe>("Test.Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("precise", &Probe::precise)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("mode", &Probe::mode)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("turn", &Probe::turn)
        .Field("numbers", &Probe::numbers)
        .Field("switches", &Probe::switches)
        .Field("follower", &Probe::follower)
        .Field("records", &Probe::records)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("settings", &Probe::settings)
        .Field("onClick", &Probe::onClick)
        .Method("Restart", &Probe::Restart);
    // Calling through a pointer to a virtual member dispatches on the real object, so SuperKicker
    // needs no Kick registration of its own.
    registry.AddComponent<Kicker>("Test.Kicker").Field("power", &Kicker::power).Method("Kick", &Kicker::Kick);
    // Registered after its use as a base is declared: order does not matter.
    registry.AddComponent<SuperKicker>("Test.SuperKicker").Inherits<Kicker>().Field("combo", &SuperKicker::combo);
}

// A content folder under the system's temporary folder, removed with the object.
class TempContent {
public:
    // Creates the folders on the way and replaces a file that already exists, which lets a test
    // write build.json twice. It is const because only the disk changes.
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Must stay above root, which refers to this object's path.
    const test_support::TempFolder folder{"content"};
    const std::filesystem::path& root = folder.path;
};

}  // namespace content_test
