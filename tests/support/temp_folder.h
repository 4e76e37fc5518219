#pragma once
// A fresh folder in the system's temporary one for one test, removed with all it holds when the
// helper goes. Its name carries what it is for, the running test, the process and a count, so tests
// run side by side (ctest -j) or two folders of one test never meet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempFolder {
public:
    explicit TempFolder(std::string_view what) : path(Fresh(what)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;

private:
    static std::filesystem::path Fresh(std::string_view what) {
        static int count = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? test->name() : "none";
        std::replace(name.begin(), name.end(), '/', '_');  // a parameterised test's "Case/0"
        return std::filesystem::temp_directory_path() / ("pillowhop-" + std::string(what) + "-" + name + "-" +
                                                         std::to_string(::getpid()) + "-" + std::to_string(++count));
    }
};

}  // namespace test_support
