#pragma once
// The broken-content tables' one check: a load that must fail with a ContentError naming the file,
// the JSON path and the problem, so every table reads the error the same way.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/content/errors.h"

namespace tests {

// `load` must throw a ContentError whose JSON path is `jsonPath` and whose problem contains
// `problem`; an empty `file` leaves the file unchecked, any other must be the error's file and
// appear in its message.
inline void ExpectContentError(const std::function<void()>& load, std::string_view file, std::string_view jsonPath,
                               std::string_view problem) {
    try {
        load();
        ADD_FAILURE() << "no ContentError (expected '" << problem << "' at " << jsonPath << ")";
    } catch (const engine::content::ContentError& e) {
        if (!file.empty()) {
            EXPECT_EQ(e.File(), file);
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_EQ(e.JsonPath(), jsonPath);
        EXPECT_NE(e.Problem().find(problem), std::string::npos) << e.Problem();
    }
}

}  // namespace tests
