/*
 * Checks the life cycle of a component singleton: creation on first use, rejection of duplicates,
 * replacement, destruction and survival across scene loads. Instance creates a manager when none
 * is registered, while IsNull only asks, so the tests use IsNull wherever a new object would spoil
 * the result. Managers placed by hand register themselves when they are added. Set-up runs through
 * one overridden hook, which writes to a journal shared by the test managers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/framework/singleton_mono.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A function-local static, built on first use and shared by every TestManager. It outlives single
// tests, so the fixture's constructor empties it.
std::vector<std::string>& SetupJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// Stands in for a manager such as the wallet; `label` tells the copies apart.
class TestManager : public Core::SingletonMono<TestManager> {
public:
    // The default label is what a manager gets when Instance builds it without arguments.
    explicit TestManager(std::string label = "lazy") : label(std::move(label)) {}
    std::string label;
    int setups = 0;
    bool sawItselfAsInstance = false;

protected:
    void UseThisInsteadOfAwake() override {
        ++setups;
        // Only holds if registration has already happened; otherwise this call could not return
        // the object being set up.
        sawItselfAsInstance = &Instance() == this;
        SetupJournal().push_back(label);
    }
};

// Sets its own survival flag during set-up, as the wallet does.
class KeptManager : public Core::SingletonMono<KeptManager> {
protected:
    // The flag changes inside the hook, so the base class has to read it after the hook has run,
    // not before.
    void UseThisInsteadOfAwake() override { dontDestroyOnLoad = true; }
};

class Other : public engine::Component {};

struct SingletonMonoTest : ::testing::Test {
    SingletonMonoTest() { SetupJournal().clear(); }
    engine::Engine engine;
};

TEST_F(SingletonMonoTest, InstanceCreatesANamedObjectInTheActiveSceneAndSetsItUpAtOnce) {
    engine::Scene& first = engine.CreateScene("First");
    engine.CreateScene("Second");
    ASSERT_TRUE(TestManager::IsNull());

    TestManager& manager = TestManager::Instance();

    EXPECT_EQ(manager.Owner().Name(), "TestManager");
    // The scene created first stays the active one, although "Second" was created later.
    EXPECT_EQ(manager.Owner().GetScene(), &first);
    EXPECT_EQ(manager.setups, 1);
    EXPECT_TRUE(manager.sawItselfAsInstance) << "registration comes before the set-up";
    EXPECT_FALSE(manager.dontDestroyOnLoad);
    EXPECT_FALSE(TestManager::IsNull());
    EXPECT_EQ(&TestManager::Instance(), &manager) << "a second read must not create another";
    EXPECT_EQ(first.RootCount(), 1u);
}

TEST_F(SingletonMonoTest, DuplicateInASecondSceneDestroysItsWholeObjectWithoutSetUp) {
    engine::Scene& a = engine.CreateScene("A");
    engine::Scene& b = engine.CreateScene("B");
    TestManager& winner = a.CreateObject("Wallet").AddComponent<TestManager>("first");
    engine::Object& loserObject = b.CreateObject("Wallet");
    // Both are held through Ref because the frame below destroys them: a Ref then tests false,
    // where a plain reference would dangle.
    engine::Ref<Other> neighbour(&loserObject.AddComponent<Other>());
    engine::Ref<TestManager> loser(&loserObject.AddComponent<TestManager>("second"));

    // The object is only marked here and still exists until the next frame.
    EXPECT_TRUE(loserObject.IsDestroyPending());
    EXPECT_EQ(SetupJournal(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(&TestManager::Instance(), &winner);

    engine.Frame(kFrame);
    EXPECT_FALSE(loser) << "the duplicate goes with its object";
    EXPECT_FALSE(neighbour) << "everything on the duplicate's object goes too";
    EXPECT_EQ(b.RootCount(), 0u);
    EXPECT_EQ(&TestManager::Instance(), &winner);
}

TEST_F(SingletonMonoTest, IsNullAfterDestroyThenInstanceMakesAFreshOne) {
    engine.CreateScene("Main");
    TestManager& first = TestManager::Instance();
    first.setups = 42;  // state that must not carry over

    engine.Destroy(first.Owner());
    EXPECT_TRUE(TestManager::IsNull()) << "a pending destroy already counts as gone";
    engine.Frame(kFrame);
    EXPECT_TRUE(TestManager::IsNull());

    TestManager& second = TestManager::Instance();
    // A fresh manager has run its set-up once and reads 1; a reused one would still show 42 or
    // more.
    EXPECT_EQ(second.setups, 1);
    EXPECT_FALSE(TestManager::IsNull());
}

TEST_F(SingletonMonoTest, IsNullNeverCreates) {
    engine::Scene& scene = engine.CreateScene("Main");
    EXPECT_TRUE(TestManager::IsNull());
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SingletonMonoTest, SetInstanceReplacesAndClearsTheRegistration) {
    engine::Scene& scene = engine.CreateScene("Main");
    TestManager& placed = TestManager::Instance();
    // Instance is not called while the registration is empty, since it would create a second
    // manager and the root count below would be 2.
    TestManager::SetInstance(nullptr);
    EXPECT_TRUE(TestManager::IsNull());
    EXPECT_FALSE(placed.Owner().IsDestroyPending()) << "clearing the registration leaves the object alone";

    TestManager::SetInstance(&placed);
    EXPECT_EQ(&TestManager::Instance(), &placed);
    EXPECT_EQ(scene.RootCount(), 1u);
}

TEST_F(SingletonMonoTest, FlagSetDuringSetUpKeepsTheObjectAcrossSceneLoads) {
    engine::Scene& scene = engine.CreateScene("Level");
    KeptManager& kept = scene.CreateObject("Kept").AddComponent<KeptManager>();
    // The move has already happened when AddComponent returns; no frame is run in between.
    EXPECT_EQ(kept.Owner().GetScene(), &engine.PersistentScene());
    EXPECT_EQ(scene.RootCount(), 0u);
}

// Does not use the fixture, because it needs two engines one after the other. The inner block
// destroys the first engine with its manager still registered, and nothing here clears the
// registration by hand.
TEST(SingletonMonoAcrossEngines, RegistrationDoesNotOutliveItsEngine) {
    {
        engine::Engine first;
        first.CreateScene("Main");
        TestManager::Instance();
    }
    engine::Engine second;
    EXPECT_TRUE(TestManager::IsNull());
}

}  // namespace
