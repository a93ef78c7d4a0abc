/*
 * Holds the save's own JSON writer and document reader to the behaviour of the general JSON layer.
 * The writer tests produce each value both ways and compare the texts. The reader tests parse one
 * text and fetch members by name into typed variables, where a refused read returns false and
 * leaves the variable as it was. Nodes are addressed by an index that is passed back to the
 * document that issued it.
 */
#include "Game/Persistence/SaveJsonWriter.h"

#include "Game/Persistence/SaveJsonDocument.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Game::Persistence::SaveJsonDocument;
using Game::Persistence::SaveJsonWriter;
using Platform::JsonValue;

// The save's fast writer must give exactly the text of the JSON layer, or saves would change form with the path
// that wrote them.
TEST(SaveJsonWriterTest, ValuesAreWrittenAsTheJsonLayerWritesThem) {
    // Covers the forms most likely to differ: a whole number, the sign of negative zero, large and
    // small exponents, the largest finite and smallest positive double, and the values that have
    // no JSON number form.
    const double doubles[] = {5.0,
                              0.1,
                              -0.0,
                              1e20,
                              1e-7,
                              123456789012345678.0,
                              1.7976931348623157e308,
                              4.9e-324,
                              std::nan(""),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const double value : doubles) {
        SaveJsonWriter writer;
        writer.Double(value);
        EXPECT_EQ(writer.Take(), JsonValue::FromDouble(value).Write()) << value;
    }
    // Floats are checked separately because widening changes the shortest digits: 0.1f as a double
    // is 0.10000000149011612.
    const float floats[] = {0.1f, 3.0f, 1e30f, std::numeric_limits<float>::infinity()};
    for (const float value : floats) {
        SaveJsonWriter writer;
        writer.Float(value);
        EXPECT_EQ(writer.Take(), JsonValue::FromFloat(value).Write()) << value;
    }
    // Besides escapes and multi-byte characters, these include bytes that are not valid UTF-8 and
    // a three-byte sequence cut after two. The explicit lengths matter for the embedded nul, where
    // a plain literal would end the string early.
    const std::string strings[] = {"plain",
                                   "quote \" and \\ and \n",
                                   "ü and 한",
                                   std::string("bad \xff\xfe byte"),
                                   std::string("cut \xe2\x82", 6),
                                   std::string("nul \0 inside", 12)};
    for (const std::string& value : strings) {
        SaveJsonWriter writer;
        writer.String(value);
        EXPECT_EQ(writer.Take(), JsonValue::FromString(value).Write()) << value;
        // Member names take the same strings as values do, so escaping and the handling of bad
        // bytes must agree there too.
        SaveJsonWriter keyed;
        keyed.StartObject().Key(value).Int(1).EndObject();
        JsonValue object = JsonValue::MakeObject();
        object.AddMember(value, JsonValue::FromInt(1));
        EXPECT_EQ(keyed.Take(), object.Write()) << value;
    }
}

TEST(SaveJsonDocumentTest, ReadsNumbersAsTheJsonLayerReadsThem) {
    const std::string text = R"({"i":-12,"big":)" + std::string(400, '7') +
                             R"(,"f":2.50e1,"whole":3.0,"s":"NaN","n":null,"t":true,"dup":1,"dup":2})";
    const std::optional<SaveJsonDocument> document = SaveJsonDocument::Parse(text);
    ASSERT_TRUE(document.has_value());
    const auto root = SaveJsonDocument::Root();
    int32_t i = 0;
    EXPECT_TRUE(document->Read(root, "i", i));
    EXPECT_EQ(i, -12);
    uint64_t unsignedValue = 9;
    // A negative number does not fit an unsigned target: the read is refused and the 9 stays,
    // instead of -12 wrapping round to a huge value.
    EXPECT_FALSE(document->Read(root, "i", unsignedValue));
    EXPECT_EQ(unsignedValue, 9u);
    boost::multiprecision::cpp_int big;
    // 400 digits are far beyond a double, so equality shows that the digits go straight into the
    // big integer.
    EXPECT_TRUE(document->Read(root, "big", big));
    EXPECT_EQ(big.str(), std::string(400, '7'));
    EXPECT_EQ(document->KindOf(document->Find(root, "big")), SaveJsonDocument::Kind::Number);
    double f = 0.0;
    EXPECT_TRUE(document->Read(root, "f", f));
    EXPECT_EQ(f, 25.0);
    int64_t whole = 0;
    // 3.0 is accepted for an integer target although it is written with a fraction.
    EXPECT_TRUE(document->Read(root, "whole", whole));
    EXPECT_EQ(whole, 3);
    double nan = 0.0;
    EXPECT_TRUE(document->Read(root, "s", nan));
    EXPECT_TRUE(std::isnan(nan));
    std::string notString = "kept";
    EXPECT_FALSE(document->Read(root, "n", notString));
    EXPECT_EQ(notString, "kept");
    int dup = 0;
    // When a name occurs twice the last one counts, so the result is 2.
    EXPECT_TRUE(document->Read(root, "dup", dup));
    EXPECT_EQ(dup, 2);

    // In order: empty text, an unclosed object, a second value after the first, a trailing comma,
    // a string with an invalid UTF-8 byte, and a number with a leading zero.
    for (const char* bad : {"", "{", "{} {}", "[1,]", "\"\xff\"", "{\"a\":01}"}) {
        std::string error;
        EXPECT_FALSE(SaveJsonDocument::Parse(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Records are read mostly in written order with nested records in between, but any order must find the same
// members: a search that starts after the last member found wraps round, misses report None, and texts with
// escapes come out decoded.
TEST(SaveJsonDocumentTest, MembersAreFoundInAnyOrderAcrossNestedRecords) {
    // The name "a" occurs in the root, in inner and in both list items with different values, so a
    // search that strays into a nested record returns a wrong number.
    const std::string text =
        R"({"a":1,"inner":{"x":"q\"\u00e9","y":2,"a":3},"b":4,"c\n":5,"list":[{"a":6},{"a":7}],"d":8})";
    const std::optional<SaveJsonDocument> document = SaveJsonDocument::Parse(text);
    ASSERT_TRUE(document.has_value());
    const auto root = SaveJsonDocument::Root();
    const auto inner = document->Find(root, "inner");
    const auto list = document->Find(root, "list");
    struct Probe {
        SaveJsonDocument::Index object;
        const char* name;
        int expected; // -1: no such member
    };
    // The order is mixed on purpose: asking for "d" and then "a" forces a wrap to the start, and
    // switching between root and inner checks that one object's search does not upset the other's.
    // "x" exists only in inner, so the root must miss it.
    const Probe probes[] = {{root, "d", 8},  {root, "a", 1},   {inner, "a", 3}, {root, "b", 4},
                            {inner, "y", 2}, {root, "c\n", 5}, {root, "a", 1},  {inner, "z", -1},
                            {root, "x", -1}, {inner, "y", 2},  {root, "d", 8},  {root, "b", 4}};
    for (const Probe& probe : probes) {
        // Set again for each probe. The result of Read is ignored because a miss leaves the
        // variable alone, and -1 then stands for "not found".
        int value = -1;
        document->Read(probe.object, probe.name, value);
        EXPECT_EQ(value, probe.expected) << probe.name;
    }
    std::string x;
    EXPECT_TRUE(document->Read(inner, "x", x));
    EXPECT_EQ(x, "q\"\xc3\xa9");
    std::vector<int> listed;
    for (auto item = document->FirstChild(list); item != SaveJsonDocument::None;
         item = document->NextChild(list, item)) {
        int value = 0;
        EXPECT_TRUE(document->Read(item, "a", value));
        listed.push_back(value);
    }
    EXPECT_EQ(listed, (std::vector<int>{6, 7}));

    std::string error;
    // The length of 10 carries the text past the nul: 7 characters of object, the nul, then "{}".
    // A parser that stopped at the nul would wrongly accept it.
    EXPECT_FALSE(SaveJsonDocument::Parse(std::string("{\"a\":1}\0{}", 10), &error).has_value());
    EXPECT_FALSE(error.empty());
}

} // namespace
