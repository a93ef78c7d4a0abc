/*
 * Passes markup strings to RichTextParser::Parse and compares the element list it returns with an
 * expected string. Describe flattens the list, so one table row can check text, order and style
 * together. Three tests run such tables: one for tags that work, one for case and unbalanced tags,
 * one for input that must stay visible as text. Two more cover plain mode and deep nesting. No
 * state passes between the tests, so a new case usually needs just a new row.
 */
#include "Platform/Text/RichTextParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Platform::Text::RichTextParser;
using Platform::Text::TextElement;
using Platform::Text::TextMode;

// One line per element: text or sprite or break or pos, followed by the style flags that are set.
std::string Describe(const std::vector<TextElement>& elements) {
    std::ostringstream out;
    for (const TextElement& e : elements) {
        switch (e.kind) {
        case TextElement::Kind::Characters:
            out << "'" << e.text << "'";
            break;
        case TextElement::Kind::Sprite:
            out << "sprite:" << e.text;
            break;
        case TextElement::Kind::LineBreak:
            out << "br";
            break;
        case TextElement::Kind::Position:
            out << "pos:" << e.percent;
            break;
        }
        const auto& s = e.style;
        if (s.bold)
            out << " b";
        if (s.italic)
            out << " i";
        if (s.smallCaps)
            out << " sc";
        if (s.superscript)
            out << " sup";
        // Style values print just when they differ from the default, so a row without a suffix
        // also asserts that nothing leaked in from an earlier tag.
        if (s.sizeScale != 1.0f)
            out << " x" << s.sizeScale;
        if (s.absoluteSize > 0.0f)
            out << " size" << s.absoluteSize;
        if (s.hasColor) {
            // The casts make each channel print as a number even if its type is a byte. A
            // six-digit colour gets full alpha: #FF8000 gives 255,128,0,255.
            out << " #" << int(s.color.r) << "," << int(s.color.g) << "," << int(s.color.b) << "," << int(s.color.a);
        }
        // The bar closes every element, so 'a'|'b' and 'ab' stay different: a run split in two
        // fails the comparison.
        out << "|";
    }
    return out.str();
}

TEST(RichTextParserTest, ReadsEveryTag) {
    struct Case {
        const char* text;
        const char* parsed;
    };
    // A nested percentage replaces the enclosing one and is not multiplied with it: 200% inside
    // 50% gives x2, not x1. A closing pos tag adds no element, and quotes around a sprite name are
    // dropped.
    const Case cases[] = {
        {"plain", "'plain'|"},
        {"a<b>b</b>c", "'a'|'b' b|'c'|"},
        {"<i>it</i>", "'it' i|"},
        {"<smallcaps>Level 3", "'Level 3' sc|"},
        {"x10<sup>6</sup>", "'x10'|'6' sup|"},
        {"<size=75%>E</size>9", "'E' x0.75|'9'|"},
        {"<size=32>big</size>", "'big' size32|"},
        {"<color=#FF8000>warm</color>", "'warm' #255,128,0,255|"},
        {"<color=#11223380>see-through", "'see-through' #17,34,51,128|"},
        {"<pos=50%>right", "pos:50|'right'|"},
        {"Soul sparks: <pos=69%>12</pos>", "'Soul sparks: '|pos:69|'12'|"},
        {"<sprite name=credits>", "sprite:credits|"},
        {"<sprite name=\"prism_effect\">", "sprite:prism_effect|"},
        {"one\ntwo", "'one'|br|'two'|"},
        // Nested sizes and colours go back to the enclosing value when closed.
        {"<size=50%>a<size=200%>b</size>c", "'a' x0.5|'b' x2|'c' x0.5|"},
        {"<color=#FF0000>r<color=#00FF00>g</color>r", "'r' #255,0,0,255|'g' #0,255,0,255|'r' #255,0,0,255|"},
        {"<b><b>x</b>y</b>z", "'xy' b|'z'|"}, // still bold after the inner closer
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT line, so the trace is what tells which text failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Describe(RichTextParser::Parse(c.text)), c.parsed);
    }
}

// Case is ignored in tag names but kept in values: NAME=PRISM yields PRISM. A closer without an
// opener disappears from the output and leaves the style alone.
TEST(RichTextParserTest, TagNamesInAnyCaseAndUnclosedTags) {
    struct Case {
        const char* text;
        const char* parsed;
    };
    // Whole texts are upper-cased after their tags were built in, so upper-case tags must still work.
    const Case cases[] = {
        {"<B>BOLD</B>", "'BOLD' b|"},
        {"<SMALLCAPS>#12", "'#12' sc|"},
        {"<SiZe=60%>A", "'A' x0.6|"},
        {"<COLOR=#ff0000>A</COLOR>", "'A' #255,0,0,255|"},
        {"<SPRITE NAME=PRISM>", "sprite:PRISM|"},
        {"<I>never closed", "'never closed' i|"},
        {"</b>stray closer", "'stray closer'|"},
        {"</size></color>end", "'end'|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Describe(RichTextParser::Parse(c.text)), c.parsed);
    }
}

TEST(RichTextParserTest, WhatIsNotATagIsShownAsText) {
    struct Case {
        const char* text;
        const char* parsed;
    };
    // A rejected tag is kept letter for letter and joins the text after it in one run, hence
    // '<size=>x' as a single element. A newline ends the attempt to read a tag: "<b\n>x" becomes
    // '<b', a break and '>x'.
    const Case cases[] = {
        {"<u>under</u>", "'<u>under</u>'|"},
        {"a < b > c", "'a < b > c'|"},
        {"1 <2", "'1 <2'|"},
        {"<<b>x", "'<' |'x' b|"},
        {"<size=>x", "'<size=>x'|"},
        {"<size=-5>x", "'<size=-5>x'|"},
        {"<size=1e9>x", "'<size=1e9>x'|"},
        {"<color=red>x", "'<color=red>x'|"},
        {"<color=#12345>x", "'<color=#12345>x'|"},
        {"<pos=50>x", "'<pos=50>x'|"},
        {"<sprite name=../icons>", "'<sprite name=../icons>'|"},
        {"<sprite name=\"a b\">", "'<sprite name=\"a b\">'|"},
        {"<sprite>", "'<sprite>'|"},
        {"<b\n>x", "'<b'|br|'>x'|"},
        {"<link=\"https://x\">tap</link>", "'<link=\"https://x\">tap</link>'|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string expected = c.parsed;
        // "'<' |" in the table is the lone bracket before a tag: plain style.
        if (expected.starts_with("'<' |")) {
            // The prefix is five characters long, so "'<' |'x' b|" becomes "'<'|'x' b|".
            expected = "'<'|" + expected.substr(5);
        }
        EXPECT_EQ(Describe(RichTextParser::Parse(c.text)), expected);
    }
}

TEST(RichTextParserTest, PlainModeShowsTagsAsTheyStand) {
    // The newline still becomes a break in plain mode; just the tags lose their meaning.
    const char* text = "<b>Admin</b> <color=#FF0000>says</color> <sprite name=x>\nhi";
    EXPECT_EQ(Describe(RichTextParser::Parse(text, TextMode::Plain)),
              "'<b>Admin</b> <color=#FF0000>says</color> <sprite name=x>'|br|'hi'|");
}

TEST(RichTextParserTest, DeepNestingIsBoundedButBalanced) {
    // Past the limit, opening tags stop changing the style; their closers must not pop the real stack.
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "<size=50%>";
    }
    text += "deep";
    for (int i = 0; i < 100; ++i) {
        text += "</size>";
    }
    text += "top";
    const auto elements = RichTextParser::Parse(text);
    // An assertion that ends the test, because the lines below index both elements.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_GT(elements[0].style.sizeScale, 0.0f);
    EXPECT_EQ(elements[1].text, "top");
    // Exactly 1 shows that every level was undone; one opener left on the stack would still give
    // 0.5.
    EXPECT_EQ(elements[1].style.sizeScale, 1.0f);
}

} // namespace
