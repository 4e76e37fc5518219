/*
 * Follows text from decoding bytes through measuring and line breaking to the glyphs that the
 * components draw. Layout tests call the free functions with one shared font and work out expected
 * positions from that font's own metrics, so no measured glyph widths are written down here.
 * Widget tests put a text component on a canvas and read its layout or the draw list. The font
 * path tests change an environment variable and the cached default font, both shared by the whole
 * process, so their fixture has to put them back.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/internal/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "tests/support/temp_folder.h"
#include "ui_fixture.h"

using engine::Vec2;
using engine::ui::Font;
using engine::ui::LayoutText;
using engine::ui::MeasureText;
using engine::ui::Rect;
using engine::ui::TextAnchor;
using engine::ui::TextLayout;
using engine::ui::TextStyle;

namespace {

// Kept for the whole run (and not torn down at exit, after the texture table it is listed in).
Font& RealFont() {
    // The file is loaded on the first call only. If loading throws, the static stays uninitialised
    // and the next call tries again.
    static auto* font = new std::shared_ptr<Font>(Font::LoadFile(engine::ui::kDefaultFontPath));
    return **font;
}

// Fields not named here keep the defaults of TextStyle.
TextStyle Style(float size, TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true) {
    TextStyle style;
    style.fontSize = size;
    style.alignment = alignment;
    style.wrap = wrap;
    return style;
}

// The text of each line, from the placed glyphs.
std::vector<std::u32string> Lines(const TextLayout& layout) {
    std::vector<std::u32string> lines;
    for (const auto& line : layout.lines) {
        std::u32string s;
        // A line is a range of the layout's single glyph array, from its first glyph up to but not
        // including first plus count.
        for (uint32_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) s += layout.glyphs[i].codepoint;
        lines.push_back(s);
    }
    return lines;
}

TEST(TextLayout, MeasuredWidthGrowsWithTheTextAndScalesWithTheSize) {
    const Font& font = RealFont();
    float previous = 0.0f;
    for (const char* text : {"W", "Wi", "Wid", "Widt", "Width"}) {
        const float width = MeasureText(font, text, Style(20)).x;
        EXPECT_GT(width, previous) << text;
        previous = width;
    }
    // After the loop `previous` holds the width of the whole word at size 20, so size 40 must give
    // twice that.
    EXPECT_NEAR(MeasureText(font, "Width", Style(40)).x, 2.0f * previous, 1e-3f);
    EXPECT_NEAR(MeasureText(font, "Width", Style(20)).y, font.Ascent(20) - font.Descent(20), 1e-4f);
    // Empty text measures zero in height too, not one empty line.
    EXPECT_EQ(MeasureText(font, "", Style(20)), Vec2(0.0f));
    // A second line adds one line height.
    EXPECT_NEAR(MeasureText(font, "a\nb", Style(20)).y - MeasureText(font, "a", Style(20)).y, font.LineHeight(20),
                1e-4f);
}

TEST(TextLayout, WrapBreaksAtBlanksAndEveryLineFits) {
    const Font& font = RealFont();
    // Just wide enough for the widest expected line, with one unit to spare for rounding.
    const float width = MeasureText(font, "three four", Style(30)).x + 1.0f;
    TextLayout layout;
    LayoutText(font, "one two three four five", Style(30), Rect{{0, 0}, {width, 500}}, layout);
    // The blank at which a line breaks belongs to neither line, so it appears in none of these
    // strings.
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"one two", U"three four", U"five"}));
    for (const auto& line : layout.lines) EXPECT_LE(line.width, width);
    // Baselines go down one line height at a time.
    ASSERT_EQ(layout.lines.size(), 3u);
    // The y axis points up, so the earlier line has the larger baseline.
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, font.LineHeight(30), 1e-3f);

    // A word wider than the rectangle breaks between characters; nothing is lost.
    LayoutText(font, "abcdefghij", Style(30), Rect{{0, 0}, {MeasureText(font, "abcd", Style(30)).x + 0.5f, 500}},
               layout);
    // The rectangle holds four of these letters, so ten split into 4 + 4 + 2.
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"abcd", U"efgh", U"ij"}));

    // Without wrap only '\n' breaks.
    LayoutText(font, "one two\nthree", Style(30, TextAnchor::UpperLeft, false), Rect{{0, 0}, {10, 10}}, layout);
    // With wrapping on, a width of 10 would break these words apart. The newline itself leaves no
    // glyph.
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"one two", U"three"}));
}

TEST(TextLayout, AlignmentPlacesLinesInTheRectangle) {
    const Font& font = RealFont();
    // The rectangle does not start at the origin, so a layout that forgot the offset would fail.
    // Its centre is (300, 300).
    const Rect rect{{100, 200}, {500, 400}};
    const float size = 20.0f;
    const float width = MeasureText(font, "Hello", Style(size)).x;
    const float height = font.Ascent(size) - font.Descent(size);
    struct Case {
        TextAnchor anchor;
        float left;  // of the line
        float top;   // of the line's ascent
    };
    // With y pointing up, upper anchors put the ascent at 400, middle ones half a line height
    // above 300, and lower ones a full line height above 200.
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, 100, 400},
        {TextAnchor::UpperCenter, 300 - width / 2, 400},
        {TextAnchor::UpperRight, 500 - width, 400},
        {TextAnchor::MiddleLeft, 100, 300 + height / 2},
        {TextAnchor::MiddleCenter, 300 - width / 2, 300 + height / 2},
        {TextAnchor::LowerRight, 500 - width, 200 + height},
    };
    TextLayout layout;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        LayoutText(font, "Hello", Style(size, c.anchor), rect, layout);
        // The same layout object is used for each case, so this also shows that LayoutText
        // replaces the old lines instead of adding to them.
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.glyphs[0].pen.x, c.left, 1e-3f);
        EXPECT_NEAR(layout.lines[0].baseline + font.Ascent(size), c.top, 1e-3f);
    }
}

TEST(TextLayout, Utf8DecodesAndMarksBrokenBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // Each byte that cannot be decoded gives one U+FFFD of its own, and decoding goes on at the
    // next byte: the three bytes of the surrogate give three marks, and the z after \xFF survives.
    // The literal with \xB1 is split because a hex escape takes in all hex digits that follow, and
    // the d would be one of them.
    const std::vector<Case> cases = {
        {"abc", U"abc"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"Cant find noise asset of \xC4\xB1"
         "d",
         U"Cant find noise asset of \u0131d"},
        {"a\xFFz", U"a\uFFFDz"},                  // not a lead byte
        {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ui::DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

struct TextWidgetTest : ui_test::UiTest {
    // The canvas must be declared first, as the label is made under it.
    engine::ui::Canvas& canvas = MakeCanvas();
    engine::ui::RectTransform& rect = MakeRect(canvas.Owner(), "Label", {0, 0}, {0, 0}, {300, 80});
};

TEST_F(TextWidgetTest, SetTextRelaysOutAndPreferredSizeIsUnwrapped) {
    auto& text = rect.Owner().AddComponent<engine::ui::Text>();
    text.fontSize = 30;
    text.SetText("12");
    EXPECT_EQ(text.Layout().glyphs.size(), 2u);
    text.SetText("12345");
    EXPECT_EQ(text.GetText(), "12345");
    // The layout was already read for the two-character text, so this fails if the old one is
    // still handed out.
    EXPECT_EQ(text.Layout().glyphs.size(), 5u);
    text.SetText("a long line of text that cannot fit in three hundred units");
    EXPECT_GT(text.Layout().lines.size(), 1u);
    // The layout wraps at the label's 300 units, while the preferred size is that of the text on
    // one line.
    EXPECT_GT(text.PreferredSize().x, 300.0f);
}

TEST_F(TextWidgetTest, RichTextAutoSizeFindsTheLargestSizeThatFits) {
    auto& rich = rect.Owner().AddComponent<engine::ui::RichText>();
    rich.text = "1M 234.56k";
    rich.autoSize = true;
    rich.fontSizeMin = 10;
    rich.fontSizeMax = 200;
    const float size = rich.ResolvedFontSize();
    // A size strictly between the limits shows that the rectangle decided it, not the minimum or
    // maximum.
    EXPECT_GT(size, 10.0f);
    EXPECT_LT(size, 200.0f);
    const Rect r{Vec2(0.0f), Vec2(300, 80)};
    TextLayout layout;
    TextStyle style = Style(size);
    LayoutText(rich.GetFont(), rich.text, style, r, layout);
    EXPECT_LE(layout.size.x, 300.0f + 1e-3f);
    EXPECT_LE(layout.size.y, 80.0f + 1e-3f);
    // A size 5% larger must overflow in at least one direction, which bounds how far the found
    // size may lie below the best one.
    style.fontSize = size * 1.05f;
    LayoutText(rich.GetFont(), rich.text, style, r, layout);
    EXPECT_TRUE(layout.size.x > 300.0f || layout.size.y > 80.0f);

    // Short text stops at the maximum; without autoSize the own size holds.
    rich.text = "1";
    rich.fontSizeMax = 40;
    // A single digit would fit at more than 40, so the result is exactly the maximum.
    EXPECT_EQ(rich.ResolvedFontSize(), 40.0f);
    rich.autoSize = false;
    // The test never sets fontSize, so this is the size the component starts with.
    EXPECT_EQ(rich.ResolvedFontSize(), 36.0f);
}

TEST_F(TextWidgetTest, AnOutlineDrawsEachGlyphEightMoreTimesBehind) {
    auto& rich = rect.Owner().AddComponent<engine::ui::RichText>();
    rich.text = "Go";
    rich.fontSize = 30;
    const size_t plain = Draw().vertices.size();
    ASSERT_EQ(plain, 8u);
    rich.outlineWidth = 2.0f;
    rich.outlineColor = {0, 0, 0, 1};
    const auto list = Draw();
    // Two glyphs of four vertices make 8; eight outline copies plus the text itself make 72.
    ASSERT_EQ(list.vertices.size(), 9 * plain);
    // The outline comes first in the list, so the text, which ends it, is painted on top.
    EXPECT_EQ(list.vertices[0].color, (engine::render::Color32{0, 0, 0, 255}));
    EXPECT_EQ(list.vertices.back().color, (engine::render::Color32{255, 255, 255, 255}));
}

// The default font is read from PILLOWHOP_FONT when set; restores the environment afterwards.
struct FontPathTest : ::testing::Test {
    FontPathTest() {
        // getenv returns null for an unset variable, and then `saved` stays empty. The value is
        // copied because a later setenv may invalidate the pointer.
        if (const char* old = std::getenv(engine::ui::kFontPathVariable)) saved = old;
        engine::log::SetPrinting(false);
    }
    ~FontPathTest() override {
        if (saved.empty())
            unsetenv(engine::ui::kFontPathVariable);
        else
            setenv(engine::ui::kFontPathVariable, saved.c_str(), 1);
        // The cached font is dropped only after the variable is back, so the next use of the
        // default reads the restored path.
        Font::ResetDefault();
        engine::log::SetPrinting(true);
    }
    std::string saved;
};

TEST_F(FontPathTest, AMissingFontIsReportedOnceAndTextStillLaysOut) {
    setenv(engine::ui::kFontPathVariable, "/nonexistent/NoSuchFont.ttf", 1);
    // Without this, a default font loaded by an earlier test would be returned and the variable
    // not looked at.
    Font::ResetDefault();
    engine::log::Capture capture;
    Font& font = Font::Default();
    // The second call must reuse the result of the first, so that the error count stays at one.
    Font::Default();
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains("/nonexistent/NoSuchFont.ttf"));
    EXPECT_TRUE(capture.Contains(engine::ui::kFontPathVariable));
    EXPECT_FALSE(font.CanDraw());
    TextLayout layout;
    LayoutText(font, "two words", Style(20), Rect{{0, 0}, {100, 100}}, layout);
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"two words"}));
}

TEST_F(FontPathTest, TheVariableChoosesTheFontAndBrokenFilesThrowNamingThePath) {
    setenv(engine::ui::kFontPathVariable, engine::ui::kDefaultFontPath, 1);
    EXPECT_EQ(engine::ui::DefaultFontPath(), engine::ui::kDefaultFontPath);
    unsetenv(engine::ui::kFontPathVariable);
    EXPECT_EQ(engine::ui::DefaultFontPath(), engine::ui::kDefaultFontPath);

    const test_support::TempFolder scratch("not-a-font");
    const std::filesystem::path bad = scratch.path / "hello.ttf";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(bad) << "hello";
    // The exception is caught by hand because its message is checked; the failure inside the block
    // covers the case where nothing is thrown.
    try {
        Font::LoadFile(bad);
        ADD_FAILURE() << "no FontError";
    } catch (const engine::ui::FontError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a TrueType font"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Font::LoadFile("/nonexistent/x.ttf"), engine::ui::FontError);
}

}  // namespace
