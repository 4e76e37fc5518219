/*
 * Loads UI scenes from JSON text and checks the widgets that come out, from layout to a click that
 * reaches a game method. The fixture registers the UI types and a test component, then connects a
 * content source to the engine. The first test loads a whole menu through the engine and runs a
 * frame before it looks at rectangles and taps. The second builds broken scenes directly from the
 * source and checks the error for its place and cause.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/content/expect_content_error.h"
#include "tests/support/temp_folder.h"
#include "ui_fixture.h"

using engine::Object;
using engine::content::ContentSource;

namespace {

// Stands in for game code: the menu's onClick entry names its Count method, so the count shows how
// many clicks arrived.
class Counter : public engine::Component {
public:
    int count = 0;
    void Count() { ++count; }
};

// A canvas at half the screen's resolution (scale 2): a play button wired to Game.Count with a
// label, a radial fill, a slider with its fill image, and a coin text.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Game", "components": [{"type": "Test.Counter"}]},
  {"name": "Canvas", "components": [{"type": "Engine.Canvas", "fields": {"referenceResolution": [540, 960]}}],
   "children": [
    {"name": "Play", "components": [
      {"type": "Engine.RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                                  "anchoredPosition": [0, 50], "sizeDelta": [200, 80]}},
      {"type": "Engine.Image", "fields": {"color": "#3080FF", "cornerRadius": 12}},
      {"type": "Engine.Button", "fields": {"pressedColor": [0.5, 0.5, 0.5],
                                           "onClick": [{"target": "Game", "method": "Count"}]}}],
     "children": [
      {"name": "Label", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Engine.Text", "fields": {"text": "Play", "fontSize": 32, "alignment": "MiddleCenter",
                                           "raycastTarget": false}}]}]},
    {"name": "Timer", "components": [
      {"type": "Engine.RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]}},
      {"type": "Engine.Image", "fields": {"type": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
                                          "fillAmount": 0.5, "raycastTarget": false}}]},
    {"name": "Level", "components": [
      {"type": "Engine.RectTransform", "fields": {"anchorMin": [0.1, 0.9], "anchorMax": [0.9, 0.9], "sizeDelta": [0, 20]}},
      {"type": "Engine.Slider", "fields": {"maxValue": 10, "value": 4, "wholeNumbers": true,
                                           "fillImage": "Canvas/Level/Fill"}}],
     "children": [
      {"name": "Fill", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Engine.Image", "fields": {"type": "Filled"}}]}]},
    {"name": "Coins", "components": [
      {"type": "Engine.RectTransform", "fields": {"sizeDelta": [120, 40]}},
      {"type": "Engine.RichText", "fields": {"text": "1.50k", "autoSize": true, "outlineWidth": 2,
                                             "outlineColor": "#000000", "alignment": "MiddleRight"}}]}
  ]}
]})";

// Member order matters: root refers into folder, and resources and source are built on root and
// registry. Destruction runs in reverse, so the source goes first and the temporary folder last.
struct UiContentTest : ui_test::UiTest {
    const test_support::TempFolder folder{"ui-content"};
    const std::filesystem::path& root = folder.path;
    engine::content::Registry registry;
    std::unique_ptr<engine::content::Resources> resources;
    std::unique_ptr<ContentSource> source;

    UiContentTest() {
        engine::ui::RegisterUiTypes(registry);
        // The method is registered by name next to the type, which is what lets the JSON wire a
        // button to "Count" on the object "Game".
        registry.AddComponent<Counter>("Test.Counter").Method("Count", &Counter::Count);
        resources = std::make_unique<engine::content::Resources>(root, registry);
        source = std::make_unique<ContentSource>(root, registry, *resources, ContentSource::BuildList::Optional);
        engine.SetSceneSource(source.get());
    }
    // Follows a path of names from a root object of the scene "Menu", which must be loaded first.
    // For "Canvas/Play/Label" the root is "Canvas", then the loop looks for "Play" and "Label"
    // among the children. If siblings share a name, the last one is taken. A missing step ends the
    // loop and throws with the full path.
    Object& Find(const std::string& path) {
        engine::Scene& scene = *engine.GetSceneByName("Menu");
        size_t slash = path.find('/');
        Object* object = scene.FindRoot(path.substr(0, slash));
        while (object && slash != std::string::npos) {
            const size_t next = path.find('/', slash + 1);
            // On the last step next is npos, so the length is huge and substr cuts it at the end
            // of the path.
            const std::string name = path.substr(slash + 1, next - slash - 1);
            Object* found = nullptr;
            for (size_t i = 0; i < object->ChildCount(); ++i)
                if (object->Child(i).Name() == name) found = &object->Child(i);
            object = found;
            slash = next;
        }
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
};

TEST_F(UiContentTest, ASceneFromJsonLaysOutDrawsAndClicksThroughAWiredMethod) {
    source->AddSceneText("Menu", kMenu);
    auto load = engine.RequestLoadScene("Menu");
    Frame();
    ASSERT_TRUE(load->Succeeded());

    auto& play = *Find("Canvas/Play").GetComponent<engine::ui::RectTransform>();
    // At scale 2 the 200 by 80 button is 400 by 160 pixels. It is anchored and pivoted at the
    // bottom center, x 540, so it spans 340 to 740; its offset of 50 puts the bottom at 100 and
    // the top at 260.
    ui_test::ExpectRectNear(play.ScreenRect(), {{340, 100}, {740, 260}});
    EXPECT_EQ(Find("Canvas/Level").GetComponent<engine::ui::Slider>()->Value(), 4.0f);
    // The image has no fillAmount in the JSON; the slider sets it through its fillImage path, and
    // value 4 of 10 gives 0.4.
    EXPECT_FLOAT_EQ(Find("Canvas/Level/Fill").GetComponent<engine::ui::Image>()->fillAmount, 0.4f);
    EXPECT_EQ(Find("Canvas/Play/Label").GetComponent<engine::ui::Text>()->GetText(), "Play");

    Tap(0, {540, 180});  // on the label, which lets the press through to the button
    Counter& counter = *Find("Game").GetComponent<Counter>();
    EXPECT_EQ(counter.count, 1);
    // The button's top edge is at 260, so a tap at 300 misses it and the count must stay at 1.
    Tap(0, {540, 300});  // above the button
    EXPECT_EQ(counter.count, 1);

    engine::render::DrawList2D list;
    ui->Build2D(list, ui_test::kScreen);
    EXPECT_FALSE(list.Empty());
    // 100 canvas units at scale 2, in the top-right corner.
    auto& timer = *Find("Canvas/Timer").GetComponent<engine::ui::RectTransform>();
    // The JSON gives this widget no sizeDelta, so the rectangle also fixes the default size of 100
    // by 100.
    ui_test::ExpectRectNear(timer.ScreenRect(), {{880, 1720}, {1080, 1920}});
}

TEST_F(UiContentTest, MalformedWidgetsNameTheFileTheFieldAndTheProblem) {
    struct Case {
        std::string what;
        std::string component;
        std::string jsonPath;
        std::string problem;
    };
    // The paths start the same way because each component is placed alone on the single object
    // "Bar". The slider case refers to "Bar" itself, an object that exists, so the fault reported
    // is the component type and not a missing target.
    const std::vector<Case> cases = {
        {"misspelt field", R"({"type": "Engine.Image", "fields": {"fillAmout": 0.5}})",
         "/objects/0/components/0/fields/fillAmout", "fillAmout"},
        {"unknown fill method", R"({"type": "Engine.Image", "fields": {"fillMethod": "Diagonal"}})",
         "/objects/0/components/0/fields/fillMethod", "Diagonal"},
        {"text given a number", R"({"type": "Engine.Text", "fields": {"text": 5}})",
         "/objects/0/components/0/fields/text", "string"},
        {"fill image that is not an image",
         R"({"type": "Engine.Slider", "fields": {"fillImage": {"object": "Bar", "component": "Engine.Text"}}})",
         "/objects/0/components/0/fields/fillImage", "Engine.Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene name is the same in each round, so the new text has to replace the one before
        // it. This call stands outside the expected error: malformed fields must be accepted here
        // and reported when the scene is built.
        source->AddSceneText("Broken", R"({"objects": [{"name": "Bar", "components": [)" + c.component + "]}]}");
        engine::Scene scene("Broken", 0);
        tests::ExpectContentError([&] { source->BuildScene("Broken", scene); }, "Broken.json (text)", c.jsonPath,
                                  c.problem);
        // A failed build must leave nothing behind, not even the object whose component was at
        // fault.
        EXPECT_EQ(scene.RootCount(), 0u);
    }
}

}  // namespace
