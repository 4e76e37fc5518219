// What the figure wears: the game's figure prefab, dressed from the unlock record as it wakes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/storage/persistent_path.h"
#include "game/coins/unlock_outfit.h"
#include "game/persistence/user_data_controller.h"
#include "game/registration.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::FigureOutfit;
using Core::UnlockItem;
using engine::Object;
using Items = std::map<std::string, int32_t>;

// The bodies of a figure as the physics sees them: each rigidbody's object, mass and kinematic
// flag, and each collider's object, in hierarchy order.
std::vector<std::string> Physics(const Object& root) {
    // The flag takes in inactive objects too, so items that are not worn are also searched for
    // bodies and colliders.
    std::vector<engine::physics::Rigidbody*> bodies;
    root.GetComponentsInChildren(bodies, true);
    std::vector<engine::physics::Collider*> colliders;
    root.GetComponentsInChildren(colliders, true);
    std::vector<std::string> out;
    // Everything is flattened to text so that two figures compare with one ==, and a mismatch
    // prints which body differs. A kinematic body of mass 1.5 ends in "1.500000 k".
    for (const auto* body : bodies)
        out.push_back(body->Owner().Name() + " " + std::to_string(body->mass) + (body->isKinematic ? " k" : ""));
    for (const auto* collider : colliders) out.push_back(collider->Owner().Name() + " collider");
    return out;
}

// Member order matters, as members are destroyed in reverse: the content source goes before the
// resources and registry it was built from, and the temporary folder outlives them all. The log
// capture is in place before the engine is built.
struct OutfitTest : ::testing::Test {
    const test_support::TempFolder data{"outfit"};
    const fs::path& folder = data.path;
    engine::log::Capture capture;
    engine::Engine engine;
    engine::content::Registry registry;
    std::unique_ptr<engine::content::Resources> resources;
    std::unique_ptr<engine::content::ContentSource> source;

    OutfitTest() {
        // Saves must point at the temporary folder before a record is kept or a figure wakes and
        // reads one.
        engine::storage::SetPersistentDataPath(folder);
        engine::log::SetPrinting(false);
        engine.AddSystem(std::make_unique<engine::physics::PhysicsWorld>());
        // The game's component types go in before a prefab is instantiated, since the figure
        // prefab carries a FigureOutfit that the tests look up.
        game::RegisterGameTypes(registry);
        resources = std::make_unique<engine::content::Resources>(PH_SOURCE_DIR "/content", registry);
        source = std::make_unique<engine::content::ContentSource>(PH_SOURCE_DIR "/content", registry, *resources,
                                                                  engine::content::ContentSource::BuildList::Ignored);
        engine.CreateScene("Level");
    }
    ~OutfitTest() override { engine::log::SetPrinting(true); }

    // Writes a whole new record in place of the last one: a hat kept earlier is gone once a record
    // with just a star is saved.
    static void Keep(Items items) {
        Core::UnlockedItemsSaveData record;
        record.unlockedItems = std::move(items);
        Core::UserDataController::SaveData(record, "");
    }
    // Instantiates the figure and then runs one frame. The frame matters beyond start-up: figures
    // of the same frame share a read of the record, so ending the frame makes the next figure read
    // afresh.
    FigureOutfit& Figure() {
        Object& figure = source->Instantiate("Gameplay/Figure");
        engine.Frames(1, 1.0f / 60.0f);
        FigureOutfit* outfit = figure.GetComponent<FigureOutfit>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function
        // that returns a value.
        EXPECT_NE(outfit, nullptr);
        return *outfit;
    }
    // The items worn, by name, in item order.
    static std::string Worn(const FigureOutfit& outfit) {
        // Each name is followed by a space, so a hat and a star give "Hat Star " and nothing worn
        // gives an empty string.
        std::string worn;
        for (const UnlockItem item : Core::kUnlockItems) {
            const Object* object = outfit.WornObject(item);
            EXPECT_NE(object, nullptr);
            // Asks for activity in the hierarchy, so an item also counts as not worn when an
            // object above it is switched off.
            if (object && object->ActiveInHierarchy()) worn += std::string(Core::UnlockItemName(item)) + " ";
        }
        return worn;
    }
    // One colour per mesh, in search order. Inactive meshes are included, so an item can be
    // inspected while it is not worn.
    static std::vector<engine::Vec4> Colors(const Object& object) {
        std::vector<engine::render::MeshRenderer*> meshes;
        object.GetComponentsInChildren(meshes, true);
        std::vector<engine::Vec4> colors;
        for (const auto* mesh : meshes) colors.push_back(mesh->color);
        return colors;
    }
};

TEST_F(OutfitTest, TheFigureWearsExactlyTheKeptItemsInTheirVersion) {
    // No record is kept yet, so the heart is not worn here. Its colours must still be found, or
    // the colour loop below would pass without comparing anything for it.
    const std::vector<engine::Vec4> plainHeart = Colors(*Figure().WornObject(UnlockItem::Heart));
    ASSERT_FALSE(plainHeart.empty());
    // Version 0 counts as not owned, so that hat stays off, and "Scarf" is no known item and is
    // passed over. Names come out in item order, however the map sorts them.
    const struct {
        Items kept;
        const char* worn;
    } cases[] = {
        {{}, ""},
        {{{"Hat", 1}}, "Hat "},
        {{{"Star", 1}, {"Heart", 2}}, "Star Heart "},
        {{{"Crown", 1}, {"Hat", 0}, {"Scarf", 1}}, "Crown "},
        {{{"Hat", 2}, {"Star", 2}, {"Crown", 1}, {"Heart", 1}}, "Hat Star Crown Heart "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worn);
        Keep(c.kept);
        const FigureOutfit& outfit = Figure();
        EXPECT_EQ(Worn(outfit), c.worn);
        for (const UnlockItem item : Core::kUnlockItems) {
            const auto kept = c.kept.find(std::string(Core::UnlockItemName(item)));
            // An item missing from the record counts as plain. With the star at 1 and the heart at
            // 2, every heart mesh must have the golden colour and no star mesh may, and the same
            // goes for items not worn.
            const bool golden = kept != c.kept.end() && kept->second >= Core::kGoldenVersion;
            for (const engine::Vec4& color : Colors(*outfit.WornObject(item)))
                EXPECT_EQ(color == outfit.goldenColor, golden) << Core::UnlockItemName(item);
        }
    }
    // Covers the whole test, so the unknown name and the zero version must not log an error
    // either.
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << ::testing::PrintToString(capture.Texts());
}

TEST_F(OutfitTest, DressingAgainUndoesTheGoldAndSetsTheCrownOnTheHatOnlyWhenBothAreWorn) {
    FigureOutfit& outfit = Figure();
    Object& crown = *outfit.WornObject(UnlockItem::Crown);
    // The resting place is taken from a figure that wears nothing, before any hat can have raised
    // the crown.
    const engine::Vec3 onHead = crown.LocalPosition();
    const std::vector<engine::Vec4> plain = Colors(crown);

    Core::UnlockedItemsSaveData record;
    record.unlockedItems = {{"Hat", 1}, {"Crown", 2}};
    // Dresses from a record in memory; nothing is saved, so the same figure can be changed twice
    // without waking another.
    outfit.Dress(record);
    EXPECT_EQ(crown.LocalPosition(), onHead + outfit.crownOnHat);
    EXPECT_GT(outfit.crownOnHat.y, 0.0f);
    for (const engine::Vec4& color : Colors(crown)) EXPECT_EQ(color, outfit.goldenColor);

    record.unlockedItems = {{"Crown", 1}};
    outfit.Dress(record);
    // An exact match with the first position shows that the offset is not left over or added up
    // from one dressing to the next.
    EXPECT_EQ(crown.LocalPosition(), onHead);
    // The prefab's own colours have to come back, so gilding must not lose them.
    EXPECT_EQ(Colors(crown), plain);
    EXPECT_EQ(Worn(outfit), "Crown ");
}

// Pure visuals: the worn items add no body, no collider and no mass, and the figure's bodies are
// the same whatever it wears; the pillow figures dress the same way as the one that starts.
TEST_F(OutfitTest, TheItemsChangeNoBodyAndEveryFigureOfAPillowWearsThem) {
    // The comparison figure wakes before anything is kept, and each list covers one figure's own
    // children, so both can stand in the scene together.
    const std::vector<std::string> bare = Physics(Figure().Owner());
    ASSERT_GE(bare.size(), 20u) << "a ragdoll's bodies and colliders";

    Keep({{"Hat", 2}, {"Star", 1}, {"Crown", 1}, {"Heart", 2}});
    FigureOutfit& dressed = Figure();
    // The lists hold names, masses and kinematic flags in order, so a single added collider or
    // changed mass makes them differ.
    EXPECT_EQ(Physics(dressed.Owner()), bare);
    for (const UnlockItem item : Core::kUnlockItems) {
        const Object& worn = *dressed.WornObject(item);
        EXPECT_TRUE(Physics(worn).empty()) << Core::UnlockItemName(item);
        EXPECT_FALSE(Colors(worn).empty()) << Core::UnlockItemName(item) << " shows something";
        // With no body of its own, an item moves by being the child of one, so its direct parent
        // has to carry the rigidbody.
        EXPECT_NE(worn.Parent()->GetComponent<engine::physics::Rigidbody>(), nullptr)
            << Core::UnlockItemName(item) << " rides on a body";
    }

    Object& pillow = source->Instantiate("Gameplay/Pillow");
    engine.Frames(1, 1.0f / 60.0f);
    std::vector<FigureOutfit*> outfits;
    pillow.GetComponentsInChildren(outfits, true);
    // The pillow prefab holds a single outfit, and it must be found before the first element is
    // read.
    ASSERT_EQ(outfits.size(), 1u);
    EXPECT_EQ(Worn(*outfits[0]), "Hat Star Crown Heart ");
}

// The figures that wake in one frame share one read of the record: a file changed behind the
// game's back shows from the next frame on, a save of the game's own at once.
TEST_F(OutfitTest, FiguresWakingInOneFrameShareOneReadAndSeeTheGamesOwnSaveAtOnce) {
    Keep({{"Hat", 1}});
    // Closes the frame in which the record was saved, so the first figure below starts with a
    // fresh read.
    engine.Frames(1, 1.0f / 60.0f);
    // Unlike Figure(), this runs no frame, so all the figures woken up to the next Frames call
    // belong to the same one.
    auto wake = [&] { return source->Instantiate("Gameplay/Figure").GetComponent<FigureOutfit>(); };
    const FigureOutfit* first = wake();
    // Deletes the save without going through the game. The second figure must still wear the hat
    // from the shared read.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const FigureOutfit* second = wake();
    Keep({{"Star", 1}});
    const FigureOutfit* third = wake();
    // The file is gone again, but the star saved through the controller has replaced the hat in
    // the shared read, so the fourth figure wears it.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const FigureOutfit* fourth = wake();
    engine.Frames(1, 1.0f / 60.0f);
    // A new frame reads the folder again, finds no record and leaves the figure bare.
    const FigureOutfit* nextFrame = wake();
    for (const FigureOutfit* outfit : {first, second, third, fourth, nextFrame}) ASSERT_NE(outfit, nullptr);
    EXPECT_EQ(Worn(*first), "Hat ");
    EXPECT_EQ(Worn(*second), "Hat ");
    EXPECT_EQ(Worn(*third), "Star ");
    EXPECT_EQ(Worn(*fourth), "Star ");
    EXPECT_EQ(Worn(*nextFrame), "");
}

}  // namespace
