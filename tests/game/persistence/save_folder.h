/*
 * Gives each test its own data folder, points the engine's storage at it and captures the log,
 * with printing turned off. Tests save through the game's classes, then look at the same folder
 * with the byte helpers, which bypass the atomic writing and can therefore plant broken files. The
 * data path, the printing switch and the rename hook are global state, so tests sharing a process
 * must run one after another.
 */
#pragma once
// A fresh persistent data folder per test, a log capture, and byte-level file helpers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/persistent_path.h"
#include "tests/support/temp_folder.h"

namespace persistence_testing {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that is missing or cannot be opened gives empty bytes and no failure, so check existence
// separately where that matters.
inline Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// This writes in place, without a temporary file, so the rename hook does not run.
inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveFolderTest : public ::testing::Test {
protected:
    SaveFolderTest() {
        engine::storage::SetPersistentDataPath(folder);
        engine::log::SetPrinting(false);
    }
    // The hook is cleared here as well because a test stopped by an ASSERT skips its own clearing,
    // and a hook left behind would refer to locals that no longer exist.
    ~SaveFolderTest() override {
        engine::storage::SetBeforeRenameHook({});
        engine::log::SetPrinting(true);
    }

    fs::path File(const std::string& record) const { return folder / (record + ".save"); }

    // The order of these members matters: folder refers to data.path, so data must be built first
    // and destroyed last.
    const test_support::TempFolder data{"saves"};
    const fs::path& folder = data.path;
    engine::log::Capture capture;
};

}  // namespace persistence_testing
