// The built program run as a player or a script would: start-up failures end it with a message
// and a non-zero exit, bad values are refused, and the data folder keeps what is not the game's.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/data_folder_lock.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The source tree's own content, found through a path compiled into the test. It is only read or
// copied; edits are made to the fixture's copy.
const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";

// exitCode is -1 when the command did not end by a normal exit, so no expected code can match it.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// A missing or unreadable file gives an empty string and no error, so two missing files would
// compare equal. Check that the file exists first where that matters.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Directory iteration has no fixed order, so the names are sorted to let tests compare them with
// literal lists. It does not descend: a folder counts as one name.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture for each test, so tests share no folder. Only data is created
// here; content stays absent until EditContent copies it, and Play takes its presence as the sign
// to pass --content.
class Program : public ::testing::Test {
protected:
    Program() : data(root / "data"), content(root / "content") { fs::create_directories(data); }
    ~Program() override {
        // The error_code overload keeps a failure, such as a data path that is gone, from throwing
        // out of the destructor, which would end the whole test program.
        std::error_code ignored;
        fs::permissions(data, fs::perms::owner_all, ignored);  // so the folder can be removed
    }

    // Runs the built program with `args` (none may hold a space).
    ProgramRun Run(const std::vector<std::string>& args) const {
        std::string command = PH_PROGRAM;
        for (const std::string& arg : args) command += " " + arg;
        // Kept beside the data folder, not in it, so that it never shows up in Names(data). Each
        // run overwrites it.
        const fs::path out = root / "output.txt";
        // Standard output is redirected first and standard error then joined to it; the other
        // order would leave errors out of the file. The result is a wait status, not an exit code:
        // on Linux an exit with 2 comes back as 512, which is why the macros unpack it.
        const int status = std::system((command + " > " + out.string() + " 2>&1").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out)};
    }
    ProgramRun Play(std::vector<std::string> args = {}) const {
        // Long enough for the loading screen to hand over to the first level.
        args.insert(args.begin(), {"--headless", "--seconds", "4", "--data-dir", data.string()});
        if (fs::exists(content)) args.insert(args.end(), {"--content", content.string()});
        return Run(args);
    }
    // A copy of content/ that `edit` changes.
    void EditContent(const std::function<void()>& edit) const {
        // Without an overwrite option this copy throws on a file that already exists, so a test
        // that edits content more than once must remove the folder between edits.
        fs::copy(kContent, content, fs::copy_options::recursive);
        edit();
    }
    // Points into the copy, so it is usable only once EditContent has made it.
    fs::path MainCatalogue() const { return content / "resources/SceneManagementData/MainScenesData.json"; }

    // Members are initialised in declaration order: root refers into scratch, and data and content
    // are built from root, so scratch has to stay first.
    const test_support::TempFolder scratch{"program"};
    const fs::path& root = scratch.path;
    const fs::path data, content;
};

TEST_F(Program, EachStartUpFailureEndsWithItsCauseAndExitOne) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the data folder is a file",
         [&] {
             fs::remove(data);
             WriteText(data, "x");
         },
         "is not a folder"},
        {"the catalogue is missing", [&] { EditContent([&] { fs::remove(MainCatalogue()); }); },
         "no main scene catalogue"},
        {"the progression list is empty",
         [&] {
             EditContent([&] {
                 std::string text = ReadText(MainCatalogue());
                 // The text must match the catalogue byte for byte. If its formatting changes,
                 // find gives npos and erase throws, so the test fails instead of running on an
                 // unedited catalogue.
                 const size_t at = text.find("{\"core\": {\"sceneName\": \"GameplayCore\"}}");
                 text.erase(at, std::string("{\"core\": {\"sceneName\": \"GameplayCore\"}}").size());
                 WriteText(MainCatalogue(), text);
             });
         },
         "progressionDatas of the main scene catalogue is empty"},
        {"a scene of the catalogue is broken",
         [&] { EditContent([&] { WriteText(content / "scenes/Levels/Level1.json", "{"); }); },
         "the scene 'Level1' cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left: data may be a plain file, and a leftover content copy
        // would make the next copy throw or be passed to a case that edits no content.
        fs::remove_all(root);
        fs::create_directories(data);
        c.prepare();
        const ProgramRun run = Play();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(std::string("pillowhop: ")), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Headless run ended"), std::string::npos) << run.output;
    }
}

TEST_F(Program, ADataFolderThatCannotBeMadeIsNamedInOneMessage) {
    fs::remove(data);
    WriteText(data, "x");
    const ProgramRun run = Play();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    size_t mentions = 0;
    // Each search restarts one character after the last hit, so the loop counts every mention of
    // the path. A failure reported twice, each time with the path, would give 2.
    for (size_t at = run.output.find(data.string()); at != std::string::npos;
         at = run.output.find(data.string(), at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << run.output;
    EXPECT_NE(run.output.find("the data folder " + data.string() + " is not a folder"), std::string::npos)
        << run.output;
}

TEST_F(Program, AReadOnlyDataFolderIsAStartUpFailure) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Read and execute still let the program list and enter the folder, but it can create nothing
    // there. The fixture's destructor gives the rights back.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun run = Play();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot"), std::string::npos) << run.output;
}

TEST_F(Program, ASecondInstanceOnTheSameFolderIsRefused) {
    // The test process itself plays the first instance, so this object has to live until Play has
    // returned.
    const engine::storage::DataFolderLock running(data);
    const ProgramRun run = Play();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("another pillowhop is already running on the data folder " + data.string()),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Names(data), std::vector<std::string>{"pillowhop.lock"}) << "nothing was read or written";
}

TEST_F(Program, SomethingElseAtTheLockFilesNameIsNamedWithWhatToRemove) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a link");
        // The first pass leaves a folder at the lock file's name, and create_symlink would throw
        // on a name already taken.
        fs::remove_all(data);
        fs::create_directories(data);
        // The folder holds another one, so a plain remove of an empty directory could not clear
        // it. The link's target does not exist, so a program that created its lock through the
        // link would leave a file named elsewhere.
        if (folder)
            fs::create_directories(data / "pillowhop.lock" / "inside");
        else
            fs::create_symlink(data / "elsewhere", data / "pillowhop.lock");
        const ProgramRun run = Play();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find((data / "pillowhop.lock").string() + " is " + (folder ? "a folder" : "not a file") +
                                  " where the game keeps its lock file; remove it and start again"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(data / "elsewhere")) << "the link was not followed";
    }
}

TEST_F(Program, TheUsersFilesSurviveAFirstRunAndAVersionChange) {
    WriteText(data / "notes.txt", "mine");
    fs::create_directories(data / "photos");
    WriteText(data / "photos" / "a.png", "png");
    // In sorted order, where capitals come before small letters. The same list is expected after
    // both runs.
    const std::vector<std::string> expected = {"Core.GameSettingsSaveData.save", "notes.txt", "photos",
                                               "pillowhop.lock"};

    ProgramRun run = Play();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Names(data), expected);
    EXPECT_NE(run.output.find("left as they are: notes.txt, photos"), std::string::npos) << run.output;

    EditContent([&] {
        const fs::path settings = content / "resources/DevelopmentSettings.json";
        std::string text = ReadText(settings);
        // Five characters are replaced because the quotes count too. If the version is no longer
        // written this way, replace throws on npos.
        text.replace(text.find("\"1.0\""), 5, "\"2.0\"");
        WriteText(settings, text);
    });
    // A leftover under a save file's name, unlike the user's notes and photos. It is missing from
    // the expected list, so the version change has to delete it while those stay.
    WriteText(data / "Core.CoinSaveData.save.corrupt", "old");
    run = Play();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Save version is different deleting"), std::string::npos) << run.output;
    EXPECT_EQ(Names(data), expected);
    EXPECT_EQ(ReadText(data / "photos" / "a.png"), "png");
}

TEST_F(Program, ATruncatedSettingsFileCostsNoProgression) {
    // A level played to its end and the retry saves one step of progression.
    ProgramRun run = Play({"--scene", "Level3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path settings = data / "Core.GameSettingsSaveData.save";
    const fs::path cores = data / "Core.CoreProgressionsSaveData.save";
    // Stops here if nothing was saved; otherwise the later comparison could pass on two empty
    // strings.
    ASSERT_TRUE(fs::exists(cores)) << run.output;
    const std::string progression = ReadText(cores);
    const std::string whole = ReadText(settings);
    // Half the bytes remain, so a 200-byte file would keep its first 100 and break off in the
    // middle of the record.
    WriteText(settings, whole.substr(0, whole.size() / 2));

    run = Play();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadText(cores), progression);
    EXPECT_EQ(ReadText(settings), whole) << "a fresh settings record of the same version";
    EXPECT_TRUE(fs::exists(data / "Core.GameSettingsSaveData.save.corrupt"));
    EXPECT_EQ(run.output.find("Main save data not found"), std::string::npos) << run.output;
}

TEST_F(Program, ValuesThatWouldOverflowAreRefusedWithOneLineAndExitTwo) {
    // The largest 64-bit unsigned value is 18446744073709551615: the seed ending in 616 is one too
    // many, and the frame count ending in 617 would wrap round to 1. 1e308 is still a finite
    // double, so a test for infinity alone would let it through.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--seconds", "1e308"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "nan"},
        {"--screenshot", "a.png", "--at", "inf"},
        {"--headless", "--frames", "18446744073709551617"},
        {"--headless", "--frames", "1.5"},
        {"--headless", "--seed", "-1"},
        {"--headless", "--seed", "1e23"},
        {"--headless", "--seed", "18446744073709551616"},
    };
    for (const auto& args : cases) {
        // Run and not Play, so that the bad value is not mixed with Play's own --seconds and
        // --data-dir.
        const ProgramRun run = Run(args);
        // The option and its value are the last two arguments of each row.
        SCOPED_TRACE(args[args.size() - 2] + " " + args.back());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // rfind from position 0 can match only at the start, so the message must be the very first
        // output. The newline count below then rules out anything after it.
        EXPECT_EQ(run.output.rfind("pillowhop: ", 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

TEST_F(Program, TheContentCheckFailsOnWhatStopsTheGameFromStarting) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no catalogue", [&] { fs::remove(MainCatalogue()); },
         "resources/SceneManagementData/MainScenesData.json: /: missing"},
        {"an empty progression list",
         [&] {
             WriteText(MainCatalogue(), R"({"type": "Core.MainScenesData", "fields": {
                 "environmentScenes": [{"sceneName": "Environment1"}], "progressionDatas": []}})");
         },
         "/progressionDatas: empty"},
        {"a core whose level is not in the build",
         [&] {
             const fs::path build = content / "build.json";
             std::string text = ReadText(build);
             // Starts with the comma that ends the entry before, so that erasing it leaves a valid
             // list.
             const std::string line = R"(,
  {"name": "Level3", "path": "scenes/Levels/Level3.json"})";
             // A failed assertion returns from this lambda only; the loop would go on to check the
             // unedited copy.
             ASSERT_NE(text.find(line), std::string::npos);
             text.erase(text.find(line), line.size());
             WriteText(build, text);
         },
         "scene 'Level3' is not in the build list"},
        {"an empty build list", [&] { WriteText(content / "build.json", R"({"scenes": []})"); },
         "build.json: /scenes: the build list names no scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(content);
        EditContent(c.edit);
        const ProgramRun run = Run({"--check-content", "--content", content.string()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The counterpart to the cases: with no edited copy passed the check must succeed, so a check
    // that fails on everything is caught.
    const ProgramRun real = Run({"--check-content"});
    EXPECT_EQ(real.exitCode, 0) << real.output;
}

}  // namespace
