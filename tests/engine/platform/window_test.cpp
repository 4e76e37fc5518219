/*
 * Checks the software rasteriser's thread count: cores are doubled and capped at 16, so 7 gives 14
 * and 15 gives 16.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/platform/window.h"

TEST(SoftwareRasteriser, TwiceTheCoresUpToSixteenAndTheDriversChoiceWhenUnknown) {
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 4}, {7, 14}, {8, 16}, {15, 16}, {64, 16}};
    for (const auto& [cores, threads] : cases)
        EXPECT_EQ(engine::platform::SoftwareRasteriserThreads(cores), threads) << cores << " cores";
}
