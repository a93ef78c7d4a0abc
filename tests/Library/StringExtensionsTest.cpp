#include "Library/StringExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringExtensionsTest, ReplaceAllFillsEveryPlaceholderOnce) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"{REP} of {REP}", "{REP}", "10", "10 of 10"},
        {"no placeholder", "{REP}", "10", "no placeholder"},
        // A replacement holding the placeholder is not searched again.
        {"a {X} b", "{X}", "{X}{X}", "a {X}{X} b"},
        {"{A}{A}", "{A}", "", ""},
        {"text", "", "x", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Library::StringExtensions::ReplaceAll(c.text, c.from, c.to), c.expected);
        std::string inPlace = c.text;
        Library::StringExtensions::ReplaceAllIn(inPlace, c.from, c.to);
        EXPECT_EQ(inPlace, c.expected);
    }
}

} // namespace
