/*
 * Checks a slider's value rules and the image that shows them. A written value is rounded if
 * asked, held inside the range, reported to listeners when it changed, and passed on to the fill
 * image. The tests share a 400 x 40 slider on a canvas whose units are pixels, so a fill's width
 * on screen can be read straight from the value.
 */
#include <string>
#include <vector>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::Slider;
using engine::ui::SliderDirection;

namespace {

void ExpectWidth(Image& image, float width) {
    EXPECT_NEAR(image.GetRectTransform().ScreenRect().Width(), width, 1e-3f);
}

struct SliderTest : ui_test::UiTest {
    engine::ui::Canvas& canvas = MakeCanvas();
    // Needs the canvas, so it must be declared after it: members are initialised in the order of
    // their declaration.
    Slider& slider = MakeRect(canvas.Owner(), "Slider", {0.5f, 0.5f}, {0, 0}, {400, 40}).Owner().AddComponent<Slider>();
};

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndNormalised) {
    struct Case {
        std::string what;
        float min, max;
        bool whole;
        float set;
        // What reading back must give after `set` is written. The normalised value is the position
        // within the range, as in (3 - 2) / (4 - 2) = 0.5; an empty range gives 0 instead of
        // dividing by zero.
        float value, normalized;
    };
    const std::vector<Case> cases = {
        {"inside", 0, 10, false, 5.5f, 5.5f, 0.55f},
        {"below", 0, 10, false, -3, 0, 0},
        {"above", 0, 10, false, 12, 10, 1},
        {"shifted range", 2, 4, false, 3, 3, 0.5f},
        {"whole numbers round", 0, 10, true, 5.5f, 6, 0.6f},
        {"whole numbers clamp first", 0, 10, true, 10.4f, 10, 1},
        {"empty range", 3, 3, false, 7, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.value);
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), c.normalized);
    }
    // A range narrowed after the value was set still holds on reading.
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = false;
    slider.SetValue(8);
    slider.maxValue = 5;
    // The 8 written earlier lies outside the new range, and the getter limits it to 5 without
    // another SetValue().
    EXPECT_FLOAT_EQ(slider.Value(), 5);
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
}

TEST_F(SliderTest, ListenersHearChangesOnly) {
    slider.maxValue = 10;
    std::vector<float> heard;
    const engine::Connection id = slider.AddValueChangedListener([&](float v) { heard.push_back(v); });
    slider.SetValue(4);
    slider.SetValue(4);
    slider.SetValue(20);
    slider.SetValue(30);  // still 10 after clamping
    slider.SetValueWithoutNotify(1);
    slider.RemoveValueChangedListener(id);
    slider.SetValue(2);
    // The second 4 and the 30 leave the value as it was, the 1 is set silently, and the 2 comes
    // after the listener is gone.
    EXPECT_EQ(heard, (std::vector<float>{4, 10}));
}

TEST_F(SliderTest, TheFillFollowsTheValue) {
    Image& fill = MakeImage(slider.Owner(), "Fill", {0, 0}, {0, 0}, {0, 0});
    fill.GetRectTransform().SetStretched();
    slider.fillImage = &fill;
    slider.maxValue = 10;

    // A plain image is stretched to the value.
    slider.SetValue(2.5f);
    // 2.5 of 10 is a quarter of the slider's 400 pixels.
    ExpectWidth(fill, 100.0f);
    slider.direction = SliderDirection::RightToLeft;
    slider.SetValue(5);
    // Right to left, the fill is fixed at the right edge and its left anchor moves: at 5 of 10 it
    // covers the right half.
    EXPECT_FLOAT_EQ(fill.GetRectTransform().anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(fill.GetRectTransform().anchorMax.x, 1.0f);

    // A filled image gets the value as its fill amount, every frame.
    fill.type = ImageType::Filled;
    slider.SetValue(7);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.7f);
    // Spoils the amount from outside, with no change of value, so that only the frame's update can
    // bring 0.7 back.
    fill.fillAmount = 0.0f;
    Frame();
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.7f);
}

}  // namespace
