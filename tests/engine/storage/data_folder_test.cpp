/*
 * Checks where the data folder is placed and that one holder at a time can lock it. The placement
 * test changes environment variables through a scope guard, since they belong to the whole process
 * and later tests would see them. The other tests work inside temporary folders and compare the
 * full error text, path included.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/data_folder_lock.h"
#include "engine/storage/persistent_path.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::storage::DataFolderError;
using engine::storage::DataFolderLock;

// Sets (or, with nullopt, unsets) an environment variable for one scope, then puts it back.
class ScopedVariable {
public:
    // The old value is copied into a string before Put runs, because the pointer from getenv may
    // not survive a change to the environment. A variable that was not set leaves _old empty, so
    // the destructor unsets it again instead of leaving an empty value.
    ScopedVariable(std::string name, std::optional<std::string> value) : _name(std::move(name)) {
        if (const char* old = ::getenv(_name.c_str())) _old = old;
        Put(value);
    }
    ~ScopedVariable() { Put(_old); }
    // A copy would restore the variable a second time, at the end of some other scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Put(const std::optional<std::string>& value) {
        if (value)
            ::setenv(_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    std::string _name;
    std::optional<std::string> _old;
};

TEST(PerUserDataFolder, FollowsTheUsersDataHomeThenHome) {
    struct Case {
        std::optional<std::string> dataHome, home;
        fs::path expected;
    };
    // XDG_DATA_HOME wins over HOME, HOME gets .local/share added, and with neither set the folder
    // lies under the current directory.
    const std::vector<Case> cases = {
        {"/data/home", "/home/player", "/data/home/pillowhop/pillowhop"},
        {std::nullopt, "/home/player", "/home/player/.local/share/pillowhop/pillowhop"},
        {"", "/home/player", "/home/player/.local/share/pillowhop/pillowhop"},  // empty counts as unset
        {std::nullopt, std::nullopt, fs::current_path() / "pillowhop-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        const ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(engine::storage::PerUserDataFolder(), c.expected);
    }
}

// Neither a nor b exists at the start, so the missing parent has to be made too.
TEST(PersistentDataPath, TheChosenFolderIsMadeWhenMissing) {
    const test_support::TempFolder root("storage");
    const fs::path folder = root.path / "a" / "b";
    engine::storage::SetPersistentDataPath(folder);
    EXPECT_EQ(engine::storage::PersistentDataPath(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DataFolderLock, OneHolderAtATimeAndFreeAgainOnceItGoes) {
    const test_support::TempFolder root("storage");
    // Held by pointer so the lock can be released in the middle of the test. The second attempt
    // comes from the same process and must be refused all the same.
    auto first = std::make_unique<DataFolderLock>(root.path);
    try {
        DataFolderLock second(root.path);
        FAIL() << "a second lock of a held folder was taken";
    } catch (const DataFolderError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "another pillowhop is already running on the data folder " + root.path.string());
    }
    first.reset();
    EXPECT_NO_THROW(DataFolderLock again(root.path));
    // By now the lock taken in the line above has been released too, yet its file remains: finding
    // the file does not mean that the folder is held.
    EXPECT_TRUE(fs::is_regular_file(root.path / DataFolderLock::kFileName));
}

TEST(DataFolderLock, AFileWhereTheFolderShouldBeIsRefusedByName) {
    const test_support::TempFolder root("storage");
    const fs::path file = root.path / "saves";
    { std::ofstream(file) << "not a folder"; }
    try {
        DataFolderLock lock(file);
        FAIL() << "a file was taken for the data folder";
    } catch (const DataFolderError& e) {
        EXPECT_EQ(std::string(e.what()), "the data folder " + file.string() + " is not a folder");
    }
}

}  // namespace
