// The JSON reader refuses what no content of ours holds and what would harm the program: nesting
// that would exhaust the stack and keys given twice, each named by file and JSON path.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/errors.h"
#include "engine/content/internal/json_read.h"

namespace {

using engine::content::ContentError;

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

}  // namespace
