#include <gtest/gtest.h>
#include "engine/core/engine.h"
TEST(Smoke, Builds) { engine::Engine e; auto& o = e.CreateObject("a"); EXPECT_EQ(o.Name(), "a"); }
