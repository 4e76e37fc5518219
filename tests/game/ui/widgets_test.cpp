/*
 * Checks two widgets on a headless engine: a slider that eases toward a whole-number target, and a
 * label that forwards its text to one of two text components. The slider moves only while frames
 * run, whereas the label writes at once. Both need their component pointers set first, and the
 * label checks its pointers when its object becomes active.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/generic_text.h"
#include "game/ui/slider_ui.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

// SetRatio is for subclasses; this one hands it to the test.
class TestSlider : public Core::SliderUI {
public:
    void Ratio(float ratio) { SetRatio(ratio); }
    float Target() const { return targetValue; }
};

TEST_F(GameUiTest, SliderUITargetsAWholeNumberAndEasesTowardIt) {
    Object& object = engine.CreateObject("Slider");
    auto& slider = object.AddComponent<engine::ui::Slider>();
    slider.maxValue = 10.0f;
    auto& easing = object.AddComponent<TestSlider>();
    easing.slider = &slider;

    // The ratio is scaled by maxValue and the fraction is dropped, not rounded: 0.55 * 10 = 5.5
    // gives 5, and 0.99 * 10 = 9.9 gives 9.
    easing.Ratio(0.55f);
    EXPECT_FLOAT_EQ(easing.Target(), 5.0f);
    easing.Ratio(0.99f);
    EXPECT_FLOAT_EQ(easing.Target(), 9.0f);
    easing.Ratio(0.5f);

    Frame();
    // Each frame covers this share of the distance that is left. From 0 toward 5 the first frame
    // adds 5 * step, and the second adds step times the remaining 5 - 5 * step.
    const float step = kFrame * easing.lerpSpeed;
    EXPECT_NEAR(slider.Value(), 5.0f * step, 1e-4f);
    Frame();
    EXPECT_NEAR(slider.Value(), 5.0f * step + (5.0f - 5.0f * step) * step, 1e-4f);
    Frame(120);
    EXPECT_NEAR(slider.Value(), 5.0f, 1e-3f);
    EXPECT_LE(slider.Value(), 5.0f);

    // A long frame never overshoots: the factor is clamped to 1.
    easing.Ratio(0.2f);
    // With a factor of 1 the value lands exactly on the new target, 0.2 * 10 = 2, coming down from
    // about 5.
    engine.Frame(1.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
}

TEST_F(GameUiTest, GenericTextWritesAndReadsTheWidgetItIsToldToUse) {
    Object& object = engine.CreateObject("Label");
    object.SetActive(false);  // content sets the fields before set-up
    auto& plain = object.AddComponent<engine::ui::Text>();
    auto& rich = object.AddComponent<engine::ui::RichText>();
    auto& label = object.AddComponent<Core::GenericText>();
    label.orvoText = &plain;
    label.lumoText = &rich;
    object.SetActive(true);

    label.SetText("12");
    EXPECT_EQ(plain.text, "12");
    EXPECT_EQ(rich.text, "");
    EXPECT_EQ(label.Text(), "12");

    // The flag is read on each call, so changing it after set-up redirects both writing and
    // reading. The other widget keeps its old text.
    label.useLUMO = true;
    label.SetText("34");
    EXPECT_EQ(rich.text, "34");
    EXPECT_EQ(plain.text, "12");
    EXPECT_EQ(label.GetContext(), "34");
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(GameUiTest, GenericTextWithoutItsWidgetSaysWhichFieldIsMissing) {
    Object& object = engine.CreateObject("CoinLabel");
    object.SetActive(false);
    auto& label = object.AddComponent<Core::GenericText>();
    label.useLUMO = true;
    // The widget that is not selected is set on purpose: it must neither silence the message about
    // lumoText nor receive the text as a fallback.
    label.orvoText = &object.AddComponent<engine::ui::Text>();
    object.SetActive(true);
    EXPECT_TRUE(capture.Contains("GenericText on 'CoinLabel': field 'lumoText' is not set (useLUMO is true)"));
    label.SetText("5");
    EXPECT_TRUE(capture.Contains("field 'lumoText' is not set or destroyed; cannot write \"5\""));
    EXPECT_EQ(label.Text(), "");
    EXPECT_EQ(object.GetComponent<engine::ui::Text>()->text, "");
}

}  // namespace
}  // namespace ui_testing
