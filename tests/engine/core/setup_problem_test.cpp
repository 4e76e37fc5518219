/*
 * Checks how setup problems of a component are logged, by reporting one component on a three-level
 * object chain while a log capture is alive and then comparing the captured levels and texts with
 * the wanted ones in call order.
 */
#include "engine/core/setup_problem.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"

namespace {

struct Hinge final : engine::Component {};

// Every report names the component's short type and its object's whole path, at its level.
TEST(SetupProblem, ReportsNameTheTypeAndTheObjectsPathAtTheirLevel) {
    engine::Engine engine;
    engine.CreateScene("Level");
    engine::Object& rig = engine.CreateObject("Rig");
    engine::Object& arm = engine.CreateObject("Arm");
    arm.SetParent(&rig);
    engine::Object& hand = engine.CreateObject("Hand");
    hand.SetParent(&arm);
    const Hinge& hinge = hand.AddComponent<Hinge>();
    EXPECT_EQ(engine::ObjectPath(rig), "Rig");
    EXPECT_EQ(engine::ObjectPath(hand), "Rig/Arm/Hand");

    engine::log::Capture capture;
    engine::ReportSetupProblem(hinge, "body", "is on another figure");
    engine::ReportSetupProblem(hinge, "connected to its own body");
    engine::WarnSetupProblem(hinge, "no limits; swings freely");
    // A default-made Ref points at nothing, so RequireField returns false and itself logs the "is
    // not set" line.
    const engine::Ref<engine::Object> unset;
    EXPECT_FALSE(engine::RequireField(hinge, unset, "target"));
    EXPECT_TRUE(engine::RequireField(hinge, engine::Ref<engine::Object>(rig), "target"));

    // Five calls leave four lines, since RequireField with a set reference logs nothing. On a
    // mismatch the assert ends the test here, before the loop indexes the captured lines.
    ASSERT_EQ(capture.Lines().size(), 4u);
    const std::vector<engine::log::Line> want = {
        {engine::log::Level::Error, "Hinge on 'Rig/Arm/Hand': field 'body' is on another figure"},
        {engine::log::Level::Error, "Hinge on 'Rig/Arm/Hand': connected to its own body"},
        {engine::log::Level::Warning, "Hinge on 'Rig/Arm/Hand': no limits; swings freely"},
        {engine::log::Level::Error, "Hinge on 'Rig/Arm/Hand': field 'target' is not set"},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(capture.Lines()[i].level, want[i].level) << i;
        EXPECT_EQ(capture.Lines()[i].text, want[i].text) << i;
    }
}

}  // namespace
