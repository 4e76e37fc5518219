/*
 * Checks the text that the debug listener writes into its three labels as a press, a move and a
 * release come in. The mouse events go through the input fixture's event source, one frame each,
 * and the labels are then compared as a single line. The steps build on one another, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/input/input_debug_listener.h"
#include "input_fixture.h"

namespace {

using engine::Vec2;
using input_test::InputTest;
using input_test::kCentre;

struct InputDebugListenerTest : InputTest {
    InputDebugListenerTest() {
        engine::Object& holder = scene->CreateObject("Overlay");
        delta = &holder.CreateChild("Delta").AddComponent<engine::ui::Text>();
        total = &holder.CreateChild("Total").AddComponent<engine::ui::Text>();
        info = &holder.CreateChild("Info").AddComponent<engine::ui::Text>();
        // The listener gets its labels before any frame runs, so it can write to them from the
        // first event on.
        auto& listener = holder.AddComponent<Core::InputDebugListener>();
        listener.deltaMovementText = delta;
        listener.totalMovementText = total;
        listener.infoText = info;
    }
    // The three labels, as one line to compare.
    std::string Labels() const { return info->text + " |" + delta->text + " | " + total->text; }

    engine::ui::Text* delta = nullptr;
    engine::ui::Text* total = nullptr;
    engine::ui::Text* info = nullptr;
};

// The space before "delta" belongs to the label's own text: Labels joins the first two parts with
// a bar and no space after it.
const std::string kStill = " | delta movement is (0.00, 0.00, 0.00) | Total movement is (0.00, 0.00, 0.00)";

// The pointer stays put in the release frame, yet both movements still read 0.50; they fall to
// zero one frame later, while the info label keeps its last message.
TEST_F(InputDebugListenerTest, ATapShowsZeroMovementAtOnceAndAReleaseShowsZeroFromTheNextFrame) {
    // A drag of 0.5 m up on the measuring plane, then a release.
    const float pixels = 0.5f / input_test::MetresPerPixel(manager->tapPlaneDistance);
    // push is a plain function pointer, so the lambdas cannot capture anything and get the pixel
    // distance as an argument.
    struct Step {
        const char* name;
        void (*push)(engine::input::EventInputSource&, float);
        std::string labels;
    };
    const Step steps[] = {
        {"press: a tap and a hold that has not moved", [](auto& e, float) { e.PushMouseButtonDown(0, kCentre); },
         "On tap" + kStill},
        {"moved", [](auto& e, float p) { e.PushMouseMove(kCentre + Vec2(0, p)); },
         "On tap | delta movement is (0.00, 0.50, 0.00) | Total movement is (0.00, 0.50, 0.00)"},
        {"released: the labels still show the press",
         [](auto& e, float p) { e.PushMouseButtonUp(0, kCentre + Vec2(0, p)); },
         "On tap up | delta movement is (0.00, 0.50, 0.00) | Total movement is (0.00, 0.50, 0.00)"},
        {"the frame after: zero", [](auto&, float) {}, "On tap up" + kStill},
    };
    for (const Step& step : steps) {
        step.push(*events, pixels);
        // One frame per step: a second one after the release would already show the zeros of the
        // last row.
        Frame();
        EXPECT_EQ(Labels(), step.labels) << step.name;
    }
}

}  // namespace
