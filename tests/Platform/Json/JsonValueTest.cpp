/*
 * Holds JsonValue to its text form and its conversions. A parsed number keeps its own text, so
 * writing gives it back unchanged, and a type is chosen only when a caller asks for one, with no
 * value as the answer when an integer type cannot hold it. Parse keeps members that are named
 * twice, while ParseStrict refuses them and also limits the number of values. Most tests are
 * tables of texts with the expected outcome, often read through one small helper.
 */
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using Platform::JsonValue;

namespace {

// Parses a text that is expected to be good. A failure is reported with the text and the reason,
// and a default value, which is null, is returned so that the test goes on without reading an
// empty optional.
JsonValue Parsed(std::string_view text) {
    std::string error;
    std::optional<JsonValue> value = JsonValue::Parse(text, &error);
    EXPECT_TRUE(value.has_value()) << text << ": " << error;
    return value.value_or(JsonValue());
}

// Compact texts that must come back byte for byte: order, number texts, escapes and big literals.
TEST(JsonValueTest, CompactTextSurvivesParseAndWrite) {
    // Texts such as 1.50 and 1E+20 would change on a trip through a double, and
    // 18446744073709551616 is one more than a uint64 holds, so numbers must be kept as text. The
    // repeated "k" must come back twice as well.
    const std::string texts[] = {
        R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
        "123456789012345678901234567890",
        "[" + std::string(400, '9') + ",-" + std::string(350, '1') + "]", // beyond the double range
        "[1e400,-2.5E-999,1.50,-0,0.0,1E+20,18446744073709551616]",
        R"(["a\"b\\c\n\t\u0000\u001F","ä한😀","5"])",
        R"({"k":1,"k":2})",
        R"([null,true,false,[[["deep"]]]])",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(Parsed(text).Write(), text);
    }
}

TEST(JsonValueTest, NumbersAndStringsStayApart) {
    const JsonValue value = Parsed(R"({"n":5,"s":"5","inf":"Infinity"})");
    // Both references point into value, which therefore has to stay alive and unchanged while they
    // are used.
    const JsonValue& number = *value.Find("n");
    const JsonValue& text = *value.Find("s");
    EXPECT_TRUE(number.IsNumber());
    EXPECT_TRUE(text.IsString());
    EXPECT_EQ(number.AsInt64(), 5);
    // Digits in quotes are not converted, so a caller can tell a string from a number by the empty
    // result.
    EXPECT_EQ(text.AsInt64(), std::nullopt);
    EXPECT_EQ(text.AsDouble(), std::nullopt);
    EXPECT_EQ(number.AsString(), nullptr);
    EXPECT_EQ(*text.AsString(), "5");
    // JSON has no number for infinity, so this string stands for it and is the exception to the
    // rule above.
    EXPECT_EQ(value.Find("inf")->AsDouble(), std::numeric_limits<double>::infinity());
}

TEST(JsonValueTest, DoublesAreWrittenShortestWithAPointOrExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // The digits are the fewest that read back as the same double: a third needs 16, DBL_MAX 17. A
    // whole number gets ".0", which marks it as a double, and an exponent has a sign and at least
    // two digits. Values that JSON has no number for become strings.
    const Case cases[] = {
        {5.0, "5.0"},
        {1e20, "1E+20"},
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {1.5e-7, "1.5E-07"},
        {123456789.0, "123456789.0"},
        {DBL_MAX, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {1.0 / 3.0, "0.3333333333333333"},
        {std::nan(""), "\"NaN\""},
        {std::numeric_limits<double>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonValue value = JsonValue::FromDouble(c.value);
        EXPECT_EQ(value.Write(), c.text);
        const std::optional<double> back = Parsed(value.Write()).AsDouble();
        ASSERT_TRUE(back.has_value());
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(*back));
        } else {
            EXPECT_EQ(*back, c.value);
            // -0.0 equals 0.0, so the comparison above would not notice a lost sign.
            EXPECT_EQ(std::signbit(*back), std::signbit(c.value));
        }
    }
}

TEST(JsonValueTest, FloatsAreWrittenFromTheFloatValue) {
    // Widened to a double, 0.1f is 0.10000000149011612; the digits must be the shortest for a
    // float, which gives 0.1.
    EXPECT_EQ(JsonValue::FromFloat(0.1f).Write(), "0.1");
    EXPECT_EQ(JsonValue::FromFloat(1.11f).Write(), "1.11");
    EXPECT_EQ(JsonValue::FromFloat(16777216.0f).Write(), "16777216.0");
    EXPECT_EQ(JsonValue::FromFloat(3e38f).Write(), "3E+38");
    EXPECT_EQ(JsonValue::FromFloat(-std::numeric_limits<float>::infinity()).Write(), "\"-Infinity\"");
}

TEST(JsonValueTest, IntegerConversionsCheckTheirRange) {
    struct Case {
        const char* text;
        std::optional<int64_t> asInt64;
        std::optional<uint64_t> asUInt64;
        std::optional<int32_t> asInt32;
    };
    // The texts sit at the edges of the types: one more than INT64_MAX still fits the unsigned
    // type, and -1 only the signed ones. A point or exponent is fine when the value is whole, so
    // 120e-1 gives 12. The conversion has to work on the digits: as doubles, 4503599627370497.5
    // would round to a whole number and 1e-400 to 0, and both would wrongly be accepted.
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX, 9223372036854775807u, std::nullopt},
        {"9223372036854775808", std::nullopt, 9223372036854775808u, std::nullopt},
        {"-9223372036854775808", INT64_MIN, std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, UINT64_MAX, std::nullopt},
        {"18446744073709551616", std::nullopt, std::nullopt, std::nullopt},
        {"2147483648", 2147483648, 2147483648u, std::nullopt},
        {"-2147483648", -2147483648LL, std::nullopt, INT32_MIN},
        {"-1", -1, std::nullopt, -1},
        {"-0", 0, 0u, 0},
        {"5.0", 5, 5u, 5},
        {"1e3", 1000, 1000u, 1000},
        {"1.5", std::nullopt, std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
        {"9007199254740993.0", 9007199254740993, 9007199254740993u, std::nullopt}, // no double holds it
        {"4503599627370497.5", std::nullopt, std::nullopt, std::nullopt},
        {"120e-1", 12, 12u, 12},
        {"-0.0e5", 0, 0u, 0},
        {"1e19", std::nullopt, 10000000000000000000u, std::nullopt},
        {"1e-400", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonValue value = Parsed(c.text);
        EXPECT_EQ(value.AsInt64(), c.asInt64);
        EXPECT_EQ(value.AsUInt64(), c.asUInt64);
        EXPECT_EQ(value.AsInt32(), c.asInt32);
    }
}

TEST(JsonValueTest, DoubleConversionsOfTextsOutsideTheDoubleRange) {
    const double inf = std::numeric_limits<double>::infinity();
    // Unlike the integer conversions, this one gives a value for a number out of range: infinity
    // with the right sign when it is too large, 0 when it is too small.
    EXPECT_EQ(Parsed("1e400").AsDouble(), inf);
    EXPECT_EQ(Parsed("-1e400").AsDouble(), -inf);
    EXPECT_EQ(Parsed(std::string(400, '7')).AsDouble(), inf);
    EXPECT_EQ(Parsed("1e-400").AsDouble(), 0.0);
    // More digits than a double holds are rounded to the nearest double, not refused.
    EXPECT_EQ(Parsed("123456789012345678901234567890").AsDouble(), 1.2345678901234568e29);
    EXPECT_EQ(Parsed("\"-Infinity\"").AsDouble(), -inf);
    EXPECT_TRUE(std::isnan(*Parsed("\"NaN\"").AsDouble()));
    // The names are matched with their exact case, so this is an ordinary string.
    EXPECT_EQ(Parsed("\"infinity\"").AsDouble(), std::nullopt);
}

TEST(JsonValueTest, BadTextIsRefusedWithAReason) {
    // The text with a zero byte is built with its length, 9, because a plain literal would end at
    // the zero and leave a valid "5". The last text is nested one level deeper than allowed.
    const std::string texts[] = {
        "",
        "{",
        "[1,]",
        R"({"a" 1})",
        "01",
        "1.",
        "-",
        "1 2",
        "NaN",
        "Infinity",
        "{'a': 1}",
        "\"\xFF\"",
        "\"\xED\xA0\x80\"", // an encoded surrogate
        std::string("5\0garbage", 9),
        std::string(JsonValue::MaxDepth + 1, '[') + std::string(JsonValue::MaxDepth + 1, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        std::string error;
        EXPECT_EQ(JsonValue::Parse(text, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // Nesting this deep has to end in an error with a reason and must not use up the stack.
    JsonValue::Parse(std::string(100000, '['), &error);
    EXPECT_NE(error.find("Nesting"), std::string::npos) << error;
    JsonValue::Parse("[1,\n]", &error);
    // Offsets count bytes from 0, line breaks included: the bracket after the comma and the line
    // break is byte 4.
    EXPECT_NE(error.find("at byte 4"), std::string::npos) << error;
    // The swapped-out long numbers keep the offsets of later errors true.
    JsonValue::Parse("[1e5000, x]", &error);
    EXPECT_NE(error.find("at byte 9"), std::string::npos) << error;

    // Exactly MaxDepth levels are still read, which together with the refused text above fixes the
    // limit from both sides.
    const std::string deepest = std::string(JsonValue::MaxDepth, '[') + std::string(JsonValue::MaxDepth, ']');
    EXPECT_TRUE(JsonValue::Parse(deepest).has_value());
}

TEST(JsonValueTest, PrettyOutputIndentsByFourSpaces) {
    // The empty object is included because it stays "{}" on one line, with no break between its
    // braces.
    const JsonValue value = Parsed(R"({"a":[1,"x"],"b":{},"c":null})");
    EXPECT_EQ(value.Write(true),
              "{\n    \"a\": [\n        1,\n        \"x\"\n    ],\n    \"b\": {},\n    \"c\": null\n}");
}

// Strings set in code may hold any bytes; what is written must still read back.
TEST(JsonValueTest, BadUtf8InBuiltStringsIsReplacedOnWrite) {
    JsonValue object = JsonValue::MakeObject();
    // The literal is split because c is a hex digit and would otherwise be taken into the \xFF
    // escape.
    object.Set("name\xC0", JsonValue::FromString("ab\xFF"
                                                 "c\xE2\x82"));
    const std::string text = object.Write();
    // EF BF BD is U+FFFD, the replacement character. Here each bad byte gets its own, so the
    // cut-off sequence E2 82 becomes two of them. Names are treated like values.
    EXPECT_EQ(text, "{\"name\xEF\xBF\xBD\":\"ab\xEF\xBF\xBD"
                    "c\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    EXPECT_TRUE(JsonValue::Parse(text).has_value());
}

TEST(JsonValueTest, MembersAreFoundReplacedAndAppendedInOrder) {
    JsonValue value = Parsed(R"({"k":1,"other":true,"k":2})");
    EXPECT_EQ(value.Find("k")->AsInt64(), 2); // the last of duplicates, as a JavaScript reader keeps
    EXPECT_EQ(value.Find("missing"), nullptr);
    // Looking up a member in something that is not an object finds nothing and is no error.
    EXPECT_EQ(Parsed("[1]").Find("k"), nullptr);

    // Set changes the member that Find returns, the last "k", and leaves the first as it was. A
    // name not yet there goes to the end, which makes four members.
    value.Set("k", JsonValue::FromString("new"));
    value.Set("added", JsonValue());
    EXPECT_EQ(value.Write(), R"({"k":1,"other":true,"k":"new","added":null})");
    EXPECT_EQ(value.Size(), 4u);

    // Append turns a value of another kind into an array, and Set below turns one into an object;
    // the old 3 and the old string are gone.
    JsonValue array = JsonValue::FromInt(3);
    array.Append(JsonValue::FromBool(false));
    EXPECT_EQ(array.Write(), "[false]");
    JsonValue object = JsonValue::FromString("was a string");
    object.Set("x", JsonValue::FromInt(-7));
    EXPECT_EQ(object.Write(), R"({"x":-7})");
}

// Text from outside: a member named twice anywhere is refused (the saves' own reader above keeps both), the rest
// reads as Parse reads it.
TEST(JsonValueTest, AStrictParseRefusesAMemberNamedTwice) {
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {R"({"time":1,"time":2})", true},
        {R"({"events":[{"event":"e","time":1,"time":2}]})", true},
        {R"({"a":{"b":{"c":1,"d":2,"c":3}}})", true},
        {R"({"CloudUserId":"me","StartTimestamp":1,"CloudUserId":"you"})", true},
        {R"({"a":1,"\u0061":2})", true}, // the same name once escaped
        {R"({"a":1,"A":2,"a ":3})", false},
        {R"([{"a":1},{"a":2}])", false}, // one name in two objects
        {R"({"a":{"a":{"a":1}}})", false},
        {"{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<JsonValue> strict = JsonValue::ParseStrict(c.text, &error);
        EXPECT_EQ(!strict.has_value(), c.refused) << error;
        if (c.refused) {
            EXPECT_NE(error.find("given twice"), std::string::npos) << error;
        } else {
            // Where nothing is repeated, both parsers must give equal values.
            EXPECT_EQ(strict, JsonValue::Parse(c.text));
        }
        // The plain parse reads every one of these, so a refusal above comes from the repetition
        // and not from bad syntax.
        EXPECT_TRUE(JsonValue::Parse(c.text).has_value());
    }
}

// A hostile text near the largest request: the values are counted as they are read, so the tree never grows past
// the limit, whatever the kind of value; a text with exactly the limit is read.
TEST(JsonValueTest, AStrictParseRefusesMoreValuesThanItsLimit) {
    constexpr std::size_t MiB = 1024 * 1024;
    // Repeats an item until the text is just under the given size, then closes it. Each item must
    // end in a comma, since the last character is removed before the closing bracket. With "[],"
    // this makes about 349,000 values, far more than the limit.
    const auto repeated = [](std::string_view open, std::string_view item, std::string_view close) {
        std::string text(open);
        while (text.size() + item.size() + close.size() < MiB) {
            text += item;
        }
        text.pop_back(); // the last comma
        text += close;
        return text;
    };
    const std::string hostile[] = {
        repeated("[", "[],", "]"),
        repeated("[", "{},", "]"),
        repeated("[", "1,", "]"),
        repeated("[", "1e5,", "]"), // numbers the reader swaps out before it parses
        repeated("[", "\"\",", "]"),
        repeated("[", "null,", "]"),
        [] {
            std::string text = "{";
            // The running number gives each member a name of its own; a repeated name would be
            // refused for that reason, and the count would go untested. The comma after the last
            // member is then turned into the closing brace.
            for (int i = 0; text.size() < MiB; ++i) {
                text += "\"" + std::to_string(i) + "\":0,";
            }
            text.back() = '}';
            return text;
        }(),
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text.substr(0, 12));
        std::string error;
        EXPECT_EQ(JsonValue::ParseStrict(text, &error), std::nullopt);
        EXPECT_NE(error.find("More than 20000 values"), std::string::npos) << error;
    }
    EXPECT_TRUE(JsonValue::Parse(hostile[0]).has_value()) << "only the strict parse counts";

    std::string atTheLimit = "[";
    // Starts at 1 because the array itself counts as a value: with the limit at 20000 it holds
    // 19999 numbers.
    for (std::size_t i = 1; i < JsonValue::MaxStrictValues; ++i) {
        atTheLimit += i > 1 ? ",1" : "1";
    }
    atTheLimit += "]";
    const std::optional<JsonValue> read = JsonValue::ParseStrict(atTheLimit);
    ASSERT_TRUE(read.has_value());
    // Size counts the elements without the array, hence one less than the limit.
    EXPECT_EQ(read->Size(), JsonValue::MaxStrictValues - 1);
    // The third argument replaces the default limit, here with 10, and the error text may be left
    // out by passing null.
    EXPECT_EQ(JsonValue::ParseStrict(atTheLimit, nullptr, 10), std::nullopt);
}

TEST(JsonValueTest, NumberTextsAreChecked) {
    for (const char* good : {"0", "-0", "12", "-1.5e+3", "1E7", "123456789012345678901234567890"}) {
        ASSERT_TRUE(JsonValue::FromNumberText(good).has_value()) << good;
        // The text is kept as given, not rewritten in one common form, so 1E7 stays 1E7.
        EXPECT_EQ(JsonValue::FromNumberText(good)->Write(), good);
    }
    // Forms such as "+1", "1.", ".5" and "0x10" are accepted by C's strtod but are not JSON
    // numbers. As the text is later written as it stands, it has to be checked on the way in.
    for (const char* bad : {"", "+1", "01", "1.", ".5", "1e", "0x10", "1 ", "NaN", "--1"}) {
        EXPECT_EQ(JsonValue::FromNumberText(bad), std::nullopt) << bad;
    }
}

} // namespace
