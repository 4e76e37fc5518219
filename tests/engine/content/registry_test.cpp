/*
 * Checks which registrations a Registry refuses, and what it answers about types once they are
 * registered. Each test fills a fresh Registry through RegisterTestTypes, so the names and the
 * counts expected here follow that function.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/registry.h"

using engine::content::FieldKind;
using engine::content::RecordCategory;
using engine::content::Registry;

namespace {

TEST(Registry, RegistrationMistakesThrowAtOnce) {
    Registry registry;
    content_test::RegisterTestTypes(registry);
    EXPECT_THROW(registry.AddComponent<content_test::Probe>("Test.ProbeAgain"), std::logic_error);  // same type
    struct Other {};
    // Structs, components and enums share one set of names: a struct cannot take the name of a
    // component.
    EXPECT_THROW(registry.AddStruct<Other>("Test.Probe"), std::logic_error);  // same name
    EXPECT_THROW(registry.AddEnum<FieldKind>("Test.Mode", {}), std::logic_error);
    EXPECT_THROW(registry.AddEnum<FieldKind>("Test.Kinds", {{"A", FieldKind::Int32}, {"A", FieldKind::Float}}),
                 std::logic_error);
    struct Fresh : engine::Component {
        int32_t a = 0;
    };
    // The handle is kept so that both Field calls reach the same registration; the first succeeds
    // and only the repeat throws.
    auto fresh = registry.AddComponent<Fresh>("Test.Fresh");
    fresh.Field("a", &Fresh::a);
    EXPECT_THROW(fresh.Field("a", &Fresh::a), std::logic_error);
}

TEST(Registry, DerivedTypesFindTheFieldsAndMethodsOfTheirRegisteredBase) {
    Registry registry;
    content_test::RegisterTestTypes(registry);
    const auto* super = registry.FindRecord("Test.SuperKicker");
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(super->category, RecordCategory::Component);
    // "power" is registered on Kicker alone and is found here through Inherits.
    EXPECT_EQ(registry.FieldNames(*super), (std::vector<std::string>{"combo", "power"}));
    EXPECT_EQ(registry.MethodNames(*super), std::vector<std::string>{"Kick"});

    content_test::SuperKicker kicker;
    // The object is passed in so that the field found has an address in it; the write below then
    // lands in kicker.power itself.
    auto field = registry.FindField(*super, "power", super->fromComponent(&kicker));
    ASSERT_TRUE(field);
    *static_cast<float*>(field->Address()) = 4.0f;
    EXPECT_FLOAT_EQ(kicker.power, 4.0f);

    // The names come back sorted: Test.Settings was registered first.
    EXPECT_EQ(registry.Names(RecordCategory::Asset), (std::vector<std::string>{"Test.Misplaced", "Test.Settings"}));
    const auto* probe = registry.FindRecord("Test.Probe");
    // Describing a type needs no object, so null is passed and only the field's info is used, not
    // its address.
    EXPECT_EQ(registry.Describe(*registry.FindField(*probe, "records", nullptr)->info->type),
              "list of Test.SceneRecord (struct)");
    EXPECT_EQ(registry.Describe(*registry.FindField(*probe, "partner", nullptr)->info->type),
              "reference to Test.Probe");
}

}  // namespace
