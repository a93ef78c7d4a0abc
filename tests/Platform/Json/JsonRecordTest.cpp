/*
 * Checks that a record with many member types survives the trip through JSON text, and that input
 * which does not fit leaves it unharmed. Write turns a record into a JSON value through the
 * writer, and Read fills a default-built record from one through the reader. The tests join the
 * two with a text in between, so writing, parsing and member conversion are exercised together.
 * Whole records are compared with the defaulted equality, except where one field alone matters.
 */
#include "Platform/Json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Platform::BigInt;
using Platform::JsonReader;
using Platform::JsonValue;
using Platform::JsonWriter;

namespace {

// The int8_t base sets the range a JSON number must fit, -128 to 127. Values need not be named:
// -128 is accepted further down.
enum class Kind : int8_t { None = 0, Cash = 3, Premium = 7 };

// A record shaped like the game's save records, with constructor values that differ from zero.
struct Record {
    bool active = true;
    int32_t level = 1;
    int64_t started = -1;
    uint64_t hits = 0;
    float factor = 1.11f;
    double money = 0.5;
    std::string name = "default";
    BigInt total = 0;
    Kind kind = Kind::None;
    // Starting with one element shows whether reading replaces the list: had it appended, the
    // round trip of {1, -2} would give {9, 1, -2}.
    std::vector<int32_t> levels{9};
    std::vector<std::string> tags;
    JsonValue extra;

    // Compares every member, so a new member is covered at once. A record holding NaN is unequal
    // even to itself, which is why the NaN check looks at single fields.
    bool operator==(const Record&) const = default;
};

JsonValue Write(const Record& r) {
    JsonWriter writer;
    writer.Add("Active", r.active)
        .Add("Level", r.level)
        .Add("Started", r.started)
        .Add("Hits", r.hits)
        .Add("Factor", r.factor)
        .Add("Money", r.money)
        .Add("Name", r.name)
        .Add("Total", r.total)
        .Add("Kind", r.kind)
        .Add("Levels", r.levels)
        .Add("Tags", r.tags)
        .Add("Extra", r.extra);
    return writer.Take();
}

// Starts from a default-built record, so a member the reader leaves alone shows its constructor
// value. Names must match those in Write exactly.
Record Read(const JsonValue& value) {
    Record r;
    JsonReader reader(value);
    reader.Read("Active", r.active);
    reader.Read("Level", r.level);
    reader.Read("Started", r.started);
    reader.Read("Hits", r.hits);
    reader.Read("Factor", r.factor);
    reader.Read("Money", r.money);
    reader.Read("Name", r.name);
    reader.Read("Total", r.total);
    reader.Read("Kind", r.kind);
    reader.Read("Levels", r.levels);
    reader.Read("Tags", r.tags);
    reader.Read("Extra", r.extra);
    return r;
}

TEST(JsonRecordTest, RecordIsWrittenInMemberOrderAndReadBack) {
    Record record;
    record.active = false;
    record.level = 12;
    record.started = 1700000000123;
    // Above INT64_MAX, so a detour through a signed 64-bit integer or a double would lose it.
    record.hits = UINT64_MAX;
    record.factor = 0.25f;
    record.money = 1e20;
    record.name = "Nimbra \"7\"";
    record.total = BigInt("123456789012345678901234567890");
    record.kind = Kind::Premium;
    record.levels = {1, -2};
    record.tags = {"a", ""};
    record.extra = JsonValue::FromInt(4);

    const std::string text = Write(record).Write();
    EXPECT_EQ(text, R"({"Active":false,"Level":12,"Started":1700000000123,"Hits":18446744073709551615,)"
                    R"("Factor":0.25,"Money":1E+20,"Name":"Nimbra \"7\"",)"
                    R"("Total":123456789012345678901234567890,"Kind":7,"Levels":[1,-2],"Tags":["a",""],"Extra":4})");
    EXPECT_EQ(Read(*JsonValue::Parse(text)), record);
}

TEST(JsonRecordTest, NonFiniteMoneySurvivesAsStrings) {
    for (double money : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Record record;
        record.money = money;
        EXPECT_EQ(Read(*JsonValue::Parse(Write(record).Write())).money, money);
    }
    Record record;
    // Kept out of the loop above because NaN == NaN is false and needs isnan.
    record.money = std::nan("");
    record.factor = std::numeric_limits<float>::infinity();
    const Record back = Read(*JsonValue::Parse(Write(record).Write()));
    EXPECT_TRUE(std::isnan(back.money));
    EXPECT_EQ(back.factor, std::numeric_limits<float>::infinity());
}

// Missing, null and ill-typed members all keep the constructor values; unknown members are ignored.
TEST(JsonRecordTest, MembersThatDoNotFitKeepTheirDefaults) {
    // The near misses matter most: 2147483648 is INT32_MAX + 1 and -129 is one below the int8_t
    // range. In "Levels":[1,"x"] a single bad element rejects the whole list, so {9} stays rather
    // than a partial {1}.
    const std::string texts[] = {
        "{}",
        R"({"Unknown":1,"Other":{"Level":5}})",
        R"({"Active":null,"Level":null,"Name":null,"Levels":null,"Total":null})",
        R"({"Active":1,"Level":"12","Started":1.5,"Hits":-1,"Money":"1.0","Name":5,"Total":1.5,"Kind":300,)"
        R"("Levels":[1,"x"],"Tags":[1]})",
        R"({"Level":2147483648,"Kind":-129,"Total":"7"})",
        "[1,2]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Record expected;
        Record back = Read(*JsonValue::Parse(text));
        back.extra = JsonValue(); // "Extra" copies whatever is there; it is not under test here
        EXPECT_EQ(back, expected);
    }
}

TEST(JsonRecordTest, ConversionsAtTheEdgesOfTheTargetTypes) {
    Record r = Read(*JsonValue::Parse(R"({"Factor":1e300,"Money":1e400,"Level":-2147483648,"Kind":-128,)"
                                      R"("Total":-)" +
                                      std::string(400, '9') + "}"));
    EXPECT_EQ(r.factor, std::numeric_limits<float>::infinity()); // beyond the float range, as IEEE rounding gives
    EXPECT_EQ(r.money, std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.level, INT32_MIN);
    EXPECT_EQ(static_cast<int>(r.kind), -128);
    // 400 nines are 10^400 - 1, compared exactly because BigInt has no upper limit here.
    EXPECT_EQ(r.total, -(boost::multiprecision::pow(BigInt(10), 400) - 1));

    float small = 0;
    EXPECT_TRUE(JsonReader::FromJson(*JsonValue::Parse("-1e300"), small));
    EXPECT_EQ(small, -std::numeric_limits<float>::infinity());
    // The variable still holds minus infinity from the check before, so reading 0 proves that
    // underflow stores a value and counts as success.
    EXPECT_TRUE(JsonReader::FromJson(*JsonValue::Parse("1e-300"), small));
    EXPECT_EQ(small, 0.0f);
}

} // namespace
