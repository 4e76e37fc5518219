// The JSON reader refuses what no content of ours holds and what would harm the program: nesting
// that would exhaust the stack, keys given twice, containers and files too large to be content,
// each named by file and JSON path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/errors.h"
#include "engine/content/internal/json_read.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::content::ContentError;
using engine::content::detail::kMaxContentBytes;
using engine::content::detail::kMaxJsonEntries;

// `count` copies of `entry` separated by commas.
std::string Repeated(const std::string& entry, size_t count) {
    std::string out;
    out.reserve((entry.size() + 1) * count);
    for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + entry;
    return out;
}

// {"0": 0, "1": 0, ...} with `count` keys.
std::string ObjectOfKeys(size_t count) {
    std::string out = "{";
    for (size_t i = 0; i < count; ++i) out += (i ? ",\"" : "\"") + std::to_string(i) + "\": 0";
    return out + "}";
}

ContentError ParseError(const std::string& text) {
    try {
        engine::content::detail::ParseText(text, "scenes/Deep.json");
    } catch (const ContentError& e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << text.substr(0, 60);
    return ContentError("", "", "");
}

TEST(JsonBounds, NestingPastTheBoundIsAnErrorAtItsPathNotAStackOverflow) {
    const int deep = 20000;
    const ContentError e = ParseError(std::string(deep, '[') + std::string(deep, ']'));
    EXPECT_EQ(e.File(), "scenes/Deep.json");
    std::string path;
    for (int i = 0; i < engine::content::detail::kMaxJsonDepth; ++i) path += "/0";
    EXPECT_EQ(e.JsonPath(), path) << "where the deepest allowed array holds the next";
    EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos) << e.what();

    std::string objects;
    for (int i = 0; i < deep; ++i) objects += R"({"a": )";
    objects += "1" + std::string(deep, '}');
    EXPECT_NE(std::string(ParseError(objects).what()).find("deeper than 64"), std::string::npos);
    // At the bound itself the file reads.
    EXPECT_NO_THROW(engine::content::detail::ParseText(std::string(64, '[') + std::string(64, ']'), "ok.json"));
}

TEST(JsonBounds, AKeyGivenTwiceInOneObjectIsAnErrorNamingItsObject) {
    const ContentError e = ParseError(R"({"objects": [{"name": "A"}, {"name": "B", "tag": "x", "name": "C"}]})");
    EXPECT_EQ(e.JsonPath(), "/objects/1/name");
    EXPECT_NE(std::string(e.what()).find("duplicate key 'name'"), std::string::npos) << e.what();
    // The same key in two objects is no duplicate.
    EXPECT_NO_THROW(engine::content::detail::ParseText(R"([{"name": 1}, {"name": 2, "x": {"name": 3}}])", "ok.json"));
}

TEST(JsonBounds, AContainerPastTheEntryBoundIsRefusedAtItsPathWhileItIsRead) {
    const std::string over = std::to_string(kMaxJsonEntries) + " entries";
    const struct {
        const char* what;
        std::string text;
        const char* path;
        std::string problem;
    } cases[] = {
        {"array of objects", R"({"objects": [)" + Repeated(R"({"name": "A"})", kMaxJsonEntries + 1) + "]}", "/objects",
         "an array holds more than " + over},
        {"nested array", "[0, [" + Repeated("1", kMaxJsonEntries + 1) + "]]", "/1", "an array holds more than " + over},
        {"object", ObjectOfKeys(kMaxJsonEntries + 1), "", "an object holds more than " + over},
        // Refused at the first entry too many: what follows is never looked at, broken or not.
        {"array cut short after the bound", "[" + Repeated("0", kMaxJsonEntries + 1) + ", !!", "",
         "an array holds more than " + over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentError e = ParseError(c.text);
        EXPECT_EQ(e.File(), "scenes/Deep.json");
        EXPECT_EQ(e.JsonPath(), c.path);
        EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.Problem();
    }
    // At the bound itself a long array of objects reads, each in its place.
    const engine::content::detail::Json read =
        engine::content::detail::ParseText("[" + Repeated(R"({"n": 1})", kMaxJsonEntries) + "]", "ok.json");
    ASSERT_EQ(read.size(), kMaxJsonEntries);
    EXPECT_EQ(read.back()["n"], 1);
}

TEST(JsonBounds, TextOrAFileLargerThanContentCanBeIsRefusedBeforeItIsParsed) {
    // Valid JSON, only too large: the refusal names the size, not a parse error.
    const std::string big = "[\"" + std::string(kMaxContentBytes, 'x') + "\"]";
    const ContentError text = ParseError(big);
    EXPECT_EQ(text.JsonPath(), "");
    EXPECT_NE(
        text.Problem().find(std::to_string(big.size()) + " bytes, more than the " + std::to_string(kMaxContentBytes)),
        std::string::npos)
        << text.Problem();

    const test_support::TempFolder scratch("json-bounds");
    const std::filesystem::path file = scratch.path / "big.json";
    std::ofstream(file, std::ios::binary) << big;
    try {
        engine::content::detail::ParseFile(file, "scenes/Big.json");
        ADD_FAILURE() << "no error for a file of " << big.size() << " bytes";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), "scenes/Big.json");
        EXPECT_NE(std::string(e.what()).find("scenes/Big.json: the file is " + std::to_string(big.size()) + " bytes"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(
        engine::content::detail::ParseText("[\"" + std::string(kMaxContentBytes - 4, 'x') + "\"]", "ok.json"));
}

}  // namespace
