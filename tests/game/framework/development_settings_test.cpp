/*
 * Runs a small table of settings and force flag through the static development-mode holder and
 * checks its answer. Forcing wins over release settings, and having no settings counts as
 * development.
 */
#include <gtest/gtest.h>

#include "game/framework/development_settings.h"

namespace {

using Core::ApplicationMode;
using Core::DevelopmentSettings;
using Core::DevelopmentSettingsHolder;

TEST(DevelopmentSettingsHolder, AidsShowInDevelopmentWithoutSettingsOrWhenADeveloperForcesThem) {
    // `development` keeps its default mode, which the first case expects to count as development.
    DevelopmentSettings development, release;
    release.applicationMode = ApplicationMode::Release;
    struct Case {
        const DevelopmentSettings* settings;
        bool forced;
        bool shown;
    };
    for (const Case c : {Case{&development, false, true}, Case{&release, false, false}, Case{&release, true, true},
                         Case{nullptr, false, true}}) {
        SCOPED_TRACE(testing::Message() << (c.settings == &release ? "release"
                                            : c.settings           ? "development"
                                                                   : "none")
                                        << (c.forced ? ", forced" : ""));
        DevelopmentSettingsHolder::Set(c.settings);
        DevelopmentSettingsHolder::ForceDevelopmentMode(c.forced);
        EXPECT_EQ(DevelopmentSettingsHolder::IsDevelopment(), c.shown);
    }
    // The holder's state is static and outlasts this test, while both settings objects are locals,
    // so the pointer is cleared and the force flag dropped.
    DevelopmentSettingsHolder::Set(nullptr);
    DevelopmentSettingsHolder::ForceDevelopmentMode(false);
}

}  // namespace
