// Count-like fields are bounded at load, so content cannot ask for gigabytes; numbers too large
// for their field and files that leave the content folder are errors named by file and JSON path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render_types.h"
#include "expect_content_error.h"

namespace {

using engine::content::ContentSource;

// Emitter holds it only in a list, so its bound has to be applied to each element and reported
// with the element's index.
struct Grid {
    int32_t cells = 4;
};

class Emitter : public engine::Component {
public:
    int32_t particles = 10;
    float rate = 1.0f;
    engine::Vec2 spread{0.0f};
    std::vector<float> weights;
    std::vector<Grid> grids;
    std::vector<int32_t> free;  // no bound of its own
};

// Registers one component with bounds of several kinds and builds scenes from JSON text. The
// members are made before the constructor's body runs, so resources and source receive the
// registry while it is still empty and the types are added afterwards.
struct FieldBoundsTest : ::testing::Test {
    FieldBoundsTest() {
        // Printing is switched for the whole program, so the destructor has to turn it back on for
        // the tests that follow.
        engine::log::SetPrinting(false);
        // A bound applies to the field named just before it. On a number it limits the value, on a
        // list such as weights the number of elements.
        registry.AddStruct<Grid>("Test.Grid").Field("cells", &Grid::cells).Range(1, 64);
        registry.AddComponent<Emitter>("Test.Emitter")
            .Field("particles", &Emitter::particles)
            .Range(0, 1000)
            .Field("rate", &Emitter::rate)
            .Max(500)
            .Field("spread", &Emitter::spread)
            .Field("weights", &Emitter::weights)
            .Max(3)
            .Field("grids", &Emitter::grids)
            .Field("free", &Emitter::free);
        // Adds the engine's own types, such as Engine.ParticleSystem, that the last cases of the
        // table use.
        engine::render::RegisterRenderTypes(registry);
    }
    ~FieldBoundsTest() override { engine::log::SetPrinting(true); }

    // Wraps one component in a scene with a single object, so its errors lie under
    // /objects/0/components/0. The scene goes away on return; callers only look at whether
    // building it throws. The name "S" is used again on each call, so new text has to replace the
    // old.
    void Build(const std::string& component) {
        source.AddSceneText("S", R"({"objects": [{"name": "A", "components": [)" + component + "]}]}");
        engine::Scene scene("S", 0);
        source.BuildScene("S", scene);
    }
    // Takes what goes between the braces of "fields", so a caller writes just the pairs, such as
    // "rate": 500.
    static std::string Emitting(const std::string& fields) {
        return R"({"type": "Test.Emitter", "fields": {)" + fields + "}}";
    }

    // The order of these members matters: resources and source are built from the folder and the
    // registry, so those two come first and are destroyed last.
    content_test::TempContent folder;
    engine::content::Registry registry;
    engine::content::Resources resources{folder.root, registry};
    // The build list is optional because the fixture writes no build.json.
    ContentSource source{folder.root, registry, resources, ContentSource::BuildList::Optional};
};

TEST_F(FieldBoundsTest, ValuesPastTheirBoundAreErrorsNamingFilePathAndBound) {
    struct Case {
        const char* what;
        std::string component;
        std::string jsonPath;  // under /objects/0/components/0/fields
        // Only a part of the message has to match, so a case can leave out the rest.
        std::string problem;
    };
    // One zero and 10000 more make 10001 elements, one past the limit for a list without a bound
    // of its own.
    std::string tooMany = "[0";
    for (int i = 0; i < 10000; ++i) tooMany += ",0";
    tooMany += "]";
    // The last numbers fail at different stages: 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38, while 1e400 is too large even for a double and fails as the text is
    // parsed. Both still have to name the element, /spread/1.
    const std::vector<Case> cases = {
        {"count above its bound", Emitting(R"("particles": 2000000000)"), "/particles",
         "2000000000 is above the bound of 1000 for 'particles'"},
        {"count below its bound", Emitting(R"("particles": -1)"), "/particles", "-1 is below the bound of 0"},
        {"float above its bound", Emitting(R"("rate": 500.5)"), "/rate", "500.5 is above the bound of 500"},
        {"bounded field inside a list of structs", Emitting(R"("grids": [{"cells": 2}, {"cells": 65}])"),
         "/grids/1/cells", "65 is above the bound of 64 for 'cells'"},
        {"list longer than its bound", Emitting(R"("weights": [1, 2, 3, 4])"), "/weights",
         "4 elements are more than the bound of 3 for 'weights'"},
        {"list longer than any list may be", Emitting(R"("free": )" + tooMany), "/free",
         "10001 elements are more than the bound of 10000 for a list"},
        {"float out of the float range", Emitting(R"("rate": -1e39)"), "/rate", "-1e+39 is out of the float range"},
        {"vector element out of the float range", Emitting(R"("spread": [0, 1e39])"), "/spread/1",
         "out of the float range"},
        {"number too large for any field", Emitting(R"("spread": [0, 1e400])"), "/spread/1",
         "too large for any field: number overflow parsing '1e400'"},
        {"pillow segments in the billions",
         R"({"type": "Engine.SkinnedMeshRenderer", "fields": {"pillow": {"segmentsX": 2000000000}}})",
         "/pillow/segmentsX", "above the bound of 256"},
        {"pillow without segments", R"({"type": "Engine.SkinnedMeshRenderer", "fields": {"pillow": {"segmentsZ": 0}}})",
         "/pillow/segmentsZ", "below the bound of 1"},
        {"particles in the billions", R"({"type": "Engine.ParticleSystem", "fields": {"maxParticles": 2000000000}})",
         "/maxParticles", "above the bound of 100000"},
        {"burst in the billions",
         R"({"type": "Engine.ParticleSystem", "fields": {"bursts": [{"time": 0, "count": 2000000000}]}})",
         "/bursts/0/count", "above the bound of 100000"},
    };
    for (const Case& c : cases) {
        // The checks sit in a shared helper, so without this a failure would not say which case it
        // belongs to.
        SCOPED_TRACE(c.what);
        tests::ExpectContentError([&] { Build(c.component); }, "S.json (text)",
                                  "/objects/0/components/0/fields" + c.jsonPath, c.problem);
    }
    // At the bounds themselves content loads.
    EXPECT_NO_THROW(
        Build(Emitting(R"("particles": 1000, "rate": 500, "weights": [1, 2, 3], "grids": [{"cells": 64}])")));
    // The lower bounds themselves, and floats just inside the range on both sides.
    EXPECT_NO_THROW(Build(Emitting(R"("particles": 0, "spread": [3.4e38, -3.4e38], "grids": [{"cells": 1}])")));
}

TEST_F(FieldBoundsTest, ABoundOnAFieldThatIsNoNumberOrListIsARegistrationMistake) {
    struct Named : engine::Component {
        std::string name;
        std::vector<int32_t> list;
    };
    // A string has neither a value nor an element count to limit, so the mistake shows while
    // registering, before any content is read.
    EXPECT_THROW(registry.AddComponent<Named>("Test.Named").Field("name", &Named::name).Max(3), std::logic_error);
    EXPECT_THROW(registry.AddComponent<Named>("Test.Named2").Max(3), std::logic_error);
    EXPECT_THROW(registry.AddComponent<Named>("Test.Named3").Field("list", &Named::list).Range(1, 3), std::logic_error);
}

TEST_F(FieldBoundsTest, ABuildListLinkedFromOutsideTheContentFolderIsRefused) {
    // Lies next to the content folder and takes its name, which is unique to this test, so it does
    // not clash with another run.
    const auto outside = folder.root.parent_path() / (folder.root.filename().string() + "_build.json");
    // The file is a valid build list, so only its location can be at fault.
    std::ofstream(outside) << R"({"scenes": []})";
    // The link itself lies inside the folder; only following it to its target shows that the file
    // does not.
    std::filesystem::create_symlink(outside, folder.root / "build.json");
    // The error is thrown by the constructor, and its JSON path is empty because it concerns the
    // file as a whole.
    tests::ExpectContentError([&] { ContentSource linked(folder.root, registry, resources); }, "build.json", "",
                              "outside the content folder");
    // The fixture removes only its own folder, and this file lies outside it.
    std::filesystem::remove(outside);
}

}  // namespace
