/*
 * Exercises a static service registry that is filled by looking for service components on active
 * objects. The tests build a scene, call Initialize to make the registry and then look services up
 * by type. Components are stored under the name they report but looked up by class name, and the
 * two small classes with overridden names drive those apart. Failures come as different exception
 * types for a missing service, a wrong type and a duplicate name.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/framework/service_provider.h"

namespace {

class AudioService : public Core::Service {};
class ScoreService : public Core::Service {};
class Renamed : public Core::Service {
public:
    // Differs from the class name on purpose, so a lookup by type cannot find it.
    std::string GetServiceName() const override { return "Custom"; }
};
// Registered under "AudioService" although it is not one.
class Impostor : public Core::Service {
public:
    std::string GetServiceName() const override { return "AudioService"; }
};

// The registry is static but the engine is rebuilt for each test, so a test has to create its own
// scene before it initializes.
struct ServiceProviderTest : ::testing::Test {
    engine::Engine engine;
};

TEST_F(ServiceProviderTest, InitializeAfterASceneChangeRegistersTheNewScenesOnly) {
    engine::Scene& first = engine.CreateScene("First");
    first.CreateObject("Audio").AddComponent<AudioService>();
    Core::ServiceProvider::Initialize();
    // Must succeed: an exception here would fail the test before the scene change is reached.
    Core::ServiceProvider::GetService<AudioService>();

    // Root 0 is the "Audio" object, the only one in the first scene. The frame below completes the
    // destroy.
    engine.Destroy(first.RootAt(0));
    engine::Scene& second = engine.CreateScene("Second");
    ScoreService& score = second.CreateObject("Score").AddComponent<ScoreService>();
    engine.Frame(1.0f / 60.0f);

    EXPECT_THROW(Core::ServiceProvider::GetService<ScoreService>(), Core::ServiceNotFoundError)
        << "the registry does not follow scene changes by itself";
    EXPECT_THROW(Core::ServiceProvider::GetService<AudioService>(), Core::ServiceNotFoundError)
        << "a destroyed service is never handed out";

    // A second Initialize replaces the old content: the count is 1, not 2, and the entry is the
    // live component itself.
    Core::ServiceProvider& registry = Core::ServiceProvider::Initialize();
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(&Core::ServiceProvider::GetService<ScoreService>(), &score);
    EXPECT_THROW(Core::ServiceProvider::GetService<AudioService>(), Core::ServiceNotFoundError);
}

TEST_F(ServiceProviderTest, ServicesOnInactiveObjectsAreNotRegistered) {
    engine::Scene& scene = engine.CreateScene("Main");
    engine::Object& hidden = scene.CreateObject("Hidden");
    hidden.AddComponent<AudioService>();
    hidden.SetActive(false);
    EXPECT_EQ(Core::ServiceProvider::Initialize().Count(), 0u);
}

TEST_F(ServiceProviderTest, LookupUsesTheClassNameNotTheServiceName) {
    engine.CreateScene("Main").CreateObject("R").AddComponent<Renamed>();
    EXPECT_EQ(Core::ServiceProvider::Initialize().Count(), 1u);
    // The count of 1 shows that the component was registered, under "Custom", so the miss comes
    // from asking for "Renamed".
    EXPECT_THROW(Core::ServiceProvider::GetService<Renamed>(), Core::ServiceNotFoundError);
}

TEST_F(ServiceProviderTest, RegisteredComponentOfAnotherTypeIsAConversionFailure) {
    engine.CreateScene("Main").CreateObject("I").AddComponent<Impostor>();
    Core::ServiceProvider::Initialize();
    // A try block instead of EXPECT_THROW, because the message is checked as well.
    try {
        Core::ServiceProvider::GetService<AudioService>();
        FAIL() << "expected ServiceTypeError";
    } catch (const Core::ServiceTypeError& error) {
        EXPECT_NE(std::string(error.what()).find("AudioService"), std::string::npos) << error.what();
    }
}

TEST_F(ServiceProviderTest, DuplicateNamesFailAndStoreNoRegistryUntilFixed) {
    engine::Scene& scene = engine.CreateScene("Main");
    scene.CreateObject("A").AddComponent<AudioService>();
    ScoreService& score = scene.CreateObject("S").AddComponent<ScoreService>();
    engine::Object& impostor = scene.CreateObject("I");
    impostor.AddComponent<Impostor>();

    try {
        Core::ServiceProvider::Initialize();
        FAIL() << "expected DuplicateServiceError";
    } catch (const Core::DuplicateServiceError& error) {
        EXPECT_NE(std::string(error.what()).find("\"AudioService\""), std::string::npos) << error.what();
    }
    // ScoreService has a unique name, yet its lookup fails too: one clash stops the whole build.
    EXPECT_THROW(Core::ServiceProvider::GetService<ScoreService>(), Core::DuplicateServiceError)
        << "no registry was stored, so the next use builds again and fails again";

    // An inactive object is not registered, so only one "AudioService" is left and the lookup
    // builds the registry without an explicit Initialize.
    impostor.SetActive(false);
    EXPECT_EQ(&Core::ServiceProvider::GetService<ScoreService>(), &score) << "the next use tries again";
}

}  // namespace
