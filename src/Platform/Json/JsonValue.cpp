#include "Platform/Json/JsonValue.h"
#include "Platform/Json/JsonText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace Platform {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of a JSON number text: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
struct NumberShape {
    // Stays false until the whole text has been matched; the other fields may be partly filled
    // when it is false.
    bool valid = false;
    bool negative = false;
    // Counts digits before the point, without the sign.
    std::size_t integerDigits = 0;
    bool hasFraction = false;
    bool hasExponent = false;
};

// Matches the grammar from left to right and returns early, still invalid, as soon as a required
// digit is missing, as in "-", "1." or "2e+".
NumberShape ShapeOf(std::string_view text) {
    NumberShape shape;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        shape.negative = true;
        ++i;
    }
    const std::size_t integerStart = i;
    // A leading zero ends the integer part, so "012" leaves "12" unread and fails the final length
    // check.
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else {
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
    }
    shape.integerDigits = i - integerStart;
    if (shape.integerDigits == 0) {
        return shape;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == start) {
            return shape;
        }
        shape.hasFraction = true;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == start) {
            return shape;
        }
        shape.hasExponent = true;
    }
    shape.valid = i == text.size();
    return shape;
}

// Deliberately loose: it only finds where a run of number characters ends, and ShapeOf then
// decides whether the run is a number.
bool IsNumberTokenChar(char c) {
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// RapidJSON refuses numbers beyond the double range even when it hands their text over unconverted. Before the
// parse, every well-formed number that could be such a number (an exponent, or a long integer part) is swapped for
// "0" padded with spaces to the same length, so error offsets stay true; the handler puts the text back. The keys
// are the ordinal of the number in the document, which is also the order in which the reader reports numbers.
struct ShieldedText {
    std::string text; // empty when nothing needed swapping
    std::map<std::size_t, std::string> originals;
};

// Numbers past the ordinal maxNumbers are left as they are: a text holding that many is refused all the same.
ShieldedText ShieldLongNumbers(std::string_view input, std::size_t maxNumbers) {
    constexpr std::size_t SafeIntegerDigits = 200;
    ShieldedText shielded;
    std::size_t ordinal = 0;
    bool inString = false;
    for (std::size_t i = 0; i < input.size() && ordinal <= maxNumbers; ++i) {
        const char c = input[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c)) {
            continue;
        }
        std::size_t end = i;
        while (end < input.size() && IsNumberTokenChar(input[end])) {
            ++end;
        }
        const std::string_view token = input.substr(i, end - i);
        const NumberShape shape = ShapeOf(token);
        if (shape.valid && (shape.hasExponent || shape.integerDigits > SafeIntegerDigits)) {
            if (shielded.text.empty()) {
                shielded.text.assign(input);
            }
            shielded.originals.emplace(ordinal, std::string(token));
            // A plain zero padded to the token's length keeps every later offset in place.
            shielded.text.replace(i, token.size(), token.size(), ' ');
            shielded.text[i] = '0';
        }
        ++ordinal;
        i = end - 1;
    }
    return shielded;
}

template <typename Number> std::string ShortestText(Number value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    JsonText::NumberBuffer buffer;
    return std::string(JsonText::FiniteNumberText(value, buffer));
}

// JSON has no form for NaN or the infinities, so they become strings, which AsDouble recognises. A
// finite value always formats as a valid number text, so the optional can be dereferenced
// unchecked.
template <typename Number> JsonValue FromFloatingPoint(Number value) {
    if (!std::isfinite(value)) {
        return JsonValue::FromString(ShortestText(value));
    }
    return *JsonValue::FromNumberText(ShortestText(value));
}

// The decimal exponent of a number text's first significant digit, enough to tell overflow from underflow.
long MagnitudeOf(std::string_view text) {
    long exponent = 0;
    std::size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            // The cap keeps a very long exponent from overflowing long, and 100000 is still far
            // outside the double range.
            exponent = std::min(exponent * 10 + (c - '0'), 100000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    std::string_view mantissa = text.substr(0, e);
    std::size_t first = mantissa.find_first_of("123456789");
    // Zero returns before the exponent is added, so "0e500" cannot pass for an overflow.
    if (first == std::string_view::npos) {
        return std::numeric_limits<long>::min(); // zero
    }
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) {
        point = mantissa.size();
    }
    // In "123.4" the first digit is at 0 and the point at 3, giving 2; in "0.05" the 5 is at 3 and
    // the point at 1, giving -2.
    const long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return exponent + position;
}

// The text must already be a valid number: errors other than an out-of-range result are not
// reported and leave 0.
double ParseDouble(std::string_view text) {
    double value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports overflow and underflow with the same code and leaves the value unset, so
    // the magnitude tells them apart. "1e400" gives infinity and "1e-400" gives zero, each with
    // the sign of the text.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = !text.empty() && text[0] == '-';
        const double magnitude = MagnitudeOf(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

// The plain integer digits of a number text with a fraction or an exponent, when its value is a whole number:
// "12.50e1" gives "125", "-3.0" gives "-3", "1.5" nothing. Values with more digits than any int64 has are refused.
std::optional<std::string> WholeNumberDigits(std::string_view text) {
    constexpr long MaxDigits = 20;
    std::string digits;
    long exponent = 0;
    std::size_t i = 0;
    // Reads the first character unchecked, so the text must not be empty; IntegerOf calls this
    // only after ShapeOf has accepted it.
    const bool negative = text[0] == '-';
    if (negative) {
        ++i;
    }
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (inFraction) {
            --exponent; // each fraction digit is one more power of ten below the point
        }
        // Digits from both sides of the point are joined into one integer, scaled by exponent.
        // "12.50e1" collects "1250" with -2, and the written exponent makes that -1.
        digits += text[i];
    }
    if (i < text.size()) {
        long written = 0;
        std::string_view part = text.substr(i + 1);
        const bool writtenNegative = !part.empty() && part[0] == '-';
        if (!part.empty() && (part[0] == '-' || part[0] == '+')) {
            part.remove_prefix(1);
        }
        for (char c : part) {
            written = std::min(written * 10 + (c - '0'), 100000L);
        }
        exponent += writtenNegative ? -written : written;
    }
    // Zero is settled here whatever its exponent, which also guarantees a nonzero leading digit
    // for the steps below.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return std::string(negative ? "-0" : "0");
    }
    digits.erase(0, first);
    // Each negative power must be paid for with a trailing zero: "1250" with -1 becomes "125",
    // while "15" with -1 is not whole. The nonzero leading digit stops the loop before digits runs
    // empty.
    while (exponent < 0) {
        if (digits.back() != '0') {
            return std::nullopt;
        }
        digits.pop_back();
        ++exponent;
    }
    // Checked before the zeros are appended, so "1e99999" does not build a huge string. Twenty
    // digits is the length of the largest uint64; the exact range check is left to from_chars.
    if (static_cast<long>(digits.size()) + exponent > MaxDigits) {
        return std::nullopt;
    }
    digits.append(static_cast<std::size_t>(exponent), '0');
    return negative ? "-" + digits : digits;
}

// Plain integers are converted straight from their text; only a fraction or an exponent goes
// through WholeNumberDigits. So "1e2" gives 100, and "1.5" gives nothing.
template <typename Integer> std::optional<Integer> IntegerOf(std::string_view text) {
    const NumberShape shape = ShapeOf(text);
    if (!shape.valid) {
        return std::nullopt;
    }
    // Declared outside the block because text views it until the conversion is done.
    std::string whole;
    if (shape.hasFraction || shape.hasExponent) {
        std::optional<std::string> digits = WholeNumberDigits(text);
        if (!digits) {
            return std::nullopt;
        }
        whole = std::move(*digits);
        text = whole;
    }
    // from_chars takes no minus sign for unsigned types, so negative zero needs its own case;
    // other negative texts fail below.
    if (std::is_unsigned_v<Integer> && text == "-0") {
        return Integer{0};
    }
    Integer value{};
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects values outside the range of Integer, as well as any text not consumed to its end.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Walks the tree depth first, recursing once per nested container. Each dereferenced conversion is
// safe because the switch has already matched the kind.
template <typename Writer> void Emit(Writer& writer, const JsonValue& value) {
    switch (value.GetKind()) {
    case JsonValue::Kind::Null:
        writer.Null();
        break;
    case JsonValue::Kind::Bool:
        writer.Bool(*value.AsBool());
        break;
    case JsonValue::Kind::Number: {
        const std::string& text = *value.NumberText();
        // Written raw, so "1.50" keeps its last zero and a long integer keeps all its digits.
        writer.RawValue(text.data(), text.size(), rapidjson::kNumberType);
        break;
    }
    case JsonValue::Kind::String: {
        const std::string& text = *value.AsString();
        // A valid string goes to the writer without a copy; only a broken one is repaired first.
        if (JsonText::IsValidUtf8(text)) {
            writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        } else {
            const std::string valid = JsonText::ValidUtf8(text);
            writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
        }
        break;
    }
    case JsonValue::Kind::Array:
        writer.StartArray();
        for (const JsonValue& item : value.Items()) {
            Emit(writer, item);
        }
        writer.EndArray();
        break;
    case JsonValue::Kind::Object:
        writer.StartObject();
        for (const JsonValue::Member& member : value.Members()) {
            // Keys get the same repair as string values, so two different broken keys may come out
            // with the same name.
            const std::string key =
                JsonText::IsValidUtf8(member.first) ? member.first : JsonText::ValidUtf8(member.first);
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            Emit(writer, member.second);
        }
        writer.EndObject();
        break;
    }
}

} // namespace

// Builds the tree from the reader's events: an explicit stack of open containers, each with its pending key. A
// strict handler also refuses an object naming a member twice and more values than it was given.
class JsonParseHandler {
public:
    JsonParseHandler(std::map<std::size_t, std::string> originals, bool strict, std::size_t maxValues)
        : originals_(std::move(originals)), strict_(strict), maxValues_(maxValues) {}

    bool Null() { return Count() && Add(JsonValue()); }
    bool Bool(bool value) { return Count() && Add(JsonValue::FromBool(value)); }
    // Only RawNumber is called while numbers are read as text; the others satisfy the handler concept.
    bool Int(int value) { return Count() && Add(JsonValue::FromInt(value)); }
    bool Uint(unsigned value) { return Count() && Add(JsonValue::FromUInt(value)); }
    bool Int64(int64_t value) { return Count() && Add(JsonValue::FromInt(value)); }
    bool Uint64(uint64_t value) { return Count() && Add(JsonValue::FromUInt(value)); }
    bool Double(double value) { return Count() && Add(JsonValue::FromDouble(value)); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        if (!Count()) {
            return false;
        }
        JsonValue number;
        number.kind_ = JsonValue::Kind::Number;
        auto original = originals_.find(numbers_++);
        if (original != originals_.end()) {
            number.text_ = std::move(original->second);
        } else {
            number.text_.assign(text, length);
        }
        return Add(std::move(number));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Count() && Add(JsonValue::FromString(std::string_view(text, length)));
    }
    bool StartObject() { return Count() && Open(JsonValue::MakeObject()); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        open_.back().key.assign(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return (!strict_ || NoRepeatedMember()) && Close(); }
    bool StartArray() { return Count() && Open(JsonValue::MakeArray()); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // Why the handler stopped the reader; empty when it did not.
    const std::string& Refusal() const { return refusal_; }
    JsonValue TakeRoot() { return std::move(root_); }

private:
    struct Container {
        JsonValue value;
        std::string key;
    };

    bool Add(JsonValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (open_.back().value.kind_ == JsonValue::Kind::Array) {
            open_.back().value.items_.push_back(std::move(value));
        } else {
            open_.back().value.members_.emplace_back(std::move(open_.back().key), std::move(value));
        }
        return true;
    }
    bool Open(JsonValue container) {
        if (open_.size() >= static_cast<std::size_t>(JsonValue::MaxDepth)) {
            refusal_ = "Nesting deeper than " + std::to_string(JsonValue::MaxDepth) + " levels.";
            return false;
        }
        open_.push_back(Container{std::move(container), {}});
        return true;
    }
    bool Count() {
        if (++values_ > maxValues_) {
            refusal_ = "More than " + std::to_string(maxValues_) + " values.";
            return false;
        }
        return true;
    }
    bool NoRepeatedMember() {
        const std::vector<JsonValue::Member>& members = open_.back().value.members_;
        std::vector<std::string_view> names;
        names.reserve(members.size());
        for (const JsonValue::Member& member : members) {
            names.emplace_back(member.first);
        }
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice == names.end()) {
            return true;
        }
        refusal_ = "The member \"" + JsonText::ValidUtf8(*twice) + "\" is given twice.";
        return false;
    }
    bool Close() {
        JsonValue done = std::move(open_.back().value);
        open_.pop_back();
        return Add(std::move(done));
    }

    std::vector<Container> open_;
    JsonValue root_;
    std::map<std::size_t, std::string> originals_;
    std::size_t numbers_ = 0;
    bool strict_ = false;
    std::size_t maxValues_ = 0;
    std::size_t values_ = 0;
    std::string refusal_;
};

namespace {

std::optional<JsonValue> ParseText(std::string_view text, std::string* error, bool strict, std::size_t maxValues) {
    ShieldedText shielded = ShieldLongNumbers(text, maxValues);
    const std::string_view input = shielded.text.empty() ? text : std::string_view(shielded.text);
    JsonParseHandler handler(std::move(shielded.originals), strict, maxValues);
    rapidjson::MemoryStream stream(input.data(), input.size());
    rapidjson::Reader reader;
    constexpr unsigned Flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<Flags>(stream, handler);
    std::string reason;
    std::size_t offset = result.Offset();
    if (!handler.Refusal().empty()) {
        reason = handler.Refusal();
    } else if (result.IsError()) {
        reason = rapidjson::GetParseError_En(result.Code());
    } else if (stream.Tell() != input.size()) {
        // The reader stops at a NUL byte as if the text ended there.
        reason = "The document root must not be followed by other values.";
        offset = stream.Tell();
    } else {
        return handler.TakeRoot();
    }
    if (error != nullptr) {
        *error = reason + " (at byte " + std::to_string(offset) + ")";
    }
    return std::nullopt;
}

} // namespace

JsonValue JsonValue::FromBool(bool value) {
    JsonValue result;
    result.kind_ = Kind::Bool;
    result.bool_ = value;
    return result;
}

JsonValue JsonValue::FromInt(int64_t value) {
    JsonValue result;
    result.kind_ = Kind::Number;
    result.text_ = std::to_string(value);
    return result;
}

JsonValue JsonValue::FromUInt(uint64_t value) {
    JsonValue result;
    result.kind_ = Kind::Number;
    result.text_ = std::to_string(value);
    return result;
}

JsonValue JsonValue::FromDouble(double value) {
    return FromFloatingPoint(value);
}

JsonValue JsonValue::FromFloat(float value) {
    return FromFloatingPoint(value);
}

// Checks the grammar only, so the size of the number does not matter: "1e999" is accepted and kept
// as text.
std::optional<JsonValue> JsonValue::FromNumberText(std::string_view text) {
    if (!ShapeOf(text).valid) {
        return std::nullopt;
    }
    JsonValue result;
    result.kind_ = Kind::Number;
    result.text_.assign(text);
    return result;
}

JsonValue JsonValue::FromString(std::string_view value) {
    JsonValue result;
    result.kind_ = Kind::String;
    result.text_.assign(value);
    return result;
}

JsonValue JsonValue::MakeArray() {
    JsonValue result;
    result.kind_ = Kind::Array;
    return result;
}

JsonValue JsonValue::MakeObject() {
    JsonValue result;
    result.kind_ = Kind::Object;
    return result;
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    return ParseText(text, error, false, std::numeric_limits<std::size_t>::max());
}

std::optional<JsonValue> JsonValue::ParseStrict(std::string_view text, std::string* error, std::size_t maxValues) {
    return ParseText(text, error, true, maxValues);
}

// Both writers fill the same kind of buffer through Emit, so the two forms differ only in white
// space.
std::string JsonValue::Write(bool pretty) const {
    rapidjson::StringBuffer buffer;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        Emit(writer, *this);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        Emit(writer, *this);
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<bool> JsonValue::AsBool() const {
    if (kind_ != Kind::Bool) {
        return std::nullopt;
    }
    return bool_;
}

std::optional<int64_t> JsonValue::AsInt64() const {
    if (kind_ != Kind::Number) {
        return std::nullopt;
    }
    return IntegerOf<int64_t>(text_);
}

std::optional<uint64_t> JsonValue::AsUInt64() const {
    if (kind_ != Kind::Number) {
        return std::nullopt;
    }
    return IntegerOf<uint64_t>(text_);
}

std::optional<int32_t> JsonValue::AsInt32() const {
    if (kind_ != Kind::Number) {
        return std::nullopt;
    }
    return IntegerOf<int32_t>(text_);
}

// Only the three exact spellings that FromDouble writes are read from a string; a string such as
// "1.5" is not converted.
std::optional<double> JsonValue::AsDouble() const {
    if (kind_ == Kind::Number) {
        return ParseDouble(text_);
    }
    if (kind_ == Kind::String) {
        if (text_ == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text_ == "Infinity") {
            return std::numeric_limits<double>::infinity();
        }
        if (text_ == "-Infinity") {
            return -std::numeric_limits<double>::infinity();
        }
    }
    return std::nullopt;
}

const std::string* JsonValue::AsString() const {
    return kind_ == Kind::String ? &text_ : nullptr;
}

const std::string* JsonValue::NumberText() const {
    return kind_ == Kind::Number ? &text_ : nullptr;
}

// Searches backwards so that the last duplicate wins. The scan is linear, and for kinds other than
// an object there are no members to visit.
const JsonValue* JsonValue::Find(std::string_view member) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (it->first == member) {
            return &it->second;
        }
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view member) {
    // as_const selects the const overload, without which this would call itself. Casting the const
    // away is sound because this object is not const here.
    return const_cast<JsonValue*>(std::as_const(*this).Find(member));
}

JsonValue& JsonValue::Set(std::string_view member, JsonValue value) {
    if (kind_ != Kind::Object) {
        *this = MakeObject();
    }
    // An existing member is overwritten where it stands and keeps its place in the order; earlier
    // duplicates stay untouched. The returned reference lasts only until the member list grows or
    // is replaced.
    if (JsonValue* existing = Find(member)) {
        *existing = std::move(value);
        return *existing;
    }
    members_.emplace_back(std::string(member), std::move(value));
    return members_.back().second;
}

JsonValue& JsonValue::AddMember(std::string_view member, JsonValue value) {
    if (kind_ != Kind::Object) {
        *this = MakeObject();
    }
    // May create a duplicate, in which case Find returns this newer member.
    members_.emplace_back(std::string(member), std::move(value));
    return members_.back().second;
}

JsonValue& JsonValue::Append(JsonValue value) {
    // A value of another kind loses its content here, including the members of an object.
    if (kind_ != Kind::Array) {
        *this = MakeArray();
    }
    items_.push_back(std::move(value));
    return items_.back();
}

// Duplicate members count separately, and a string reports 0 rather than its length.
std::size_t JsonValue::Size() const {
    if (kind_ == Kind::Array) {
        return items_.size();
    }
    return kind_ == Kind::Object ? members_.size() : 0;
}

} // namespace Platform
