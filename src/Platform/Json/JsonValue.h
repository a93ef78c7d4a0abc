#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// A JSON value that writes back what it read: object members keep their order (duplicates included) and a number
// keeps its text, so an integer of any length survives and a number never turns into a string or back.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    // Deeper nesting is refused by Parse, so reading, copying and freeing a parsed value never exhaust the stack.
    static constexpr int MaxDepth = 256;

    JsonValue() = default; // null

    static JsonValue FromBool(bool value);
    static JsonValue FromInt(int64_t value);
    static JsonValue FromUInt(uint64_t value);
    // Shortest text that reads back as the same double, always with a '.' or an exponent ("5.0", "1E+20").
    // NaN and the infinities become the strings "NaN", "Infinity" and "-Infinity".
    static JsonValue FromDouble(double value);
    // As FromDouble, with the shortest text of the float itself ("0.1", not the double nearest 0.1f).
    static JsonValue FromFloat(float value);
    // text must be a JSON number ("-12", "1.5e3", an integer of any length); nullopt otherwise.
    static std::optional<JsonValue> FromNumberText(std::string_view text);
    static JsonValue FromString(std::string_view value);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    // nullopt for text that is not one JSON value (trailing text, bad UTF-8, nesting deeper than MaxDepth); error
    // (if given) then gets the reason and the byte offset.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    // Values a strict parse takes at most unless told otherwise: many more than any request, answer or remote
    // setting of the game holds, and few enough that the tree of a hostile text stays a few megabytes.
    static constexpr std::size_t MaxStrictValues = 20'000;
    // Parse for text from outside (a request, the backend's answer, a remote setting): besides what Parse refuses,
    // an object that names a member twice (two readers could each keep another of them) and a text of more than
    // maxValues values (scalars, arrays and objects alike, counted as they are read, so the refusal comes before
    // the tree grows past them).
    static std::optional<JsonValue> ParseStrict(std::string_view text, std::string* error = nullptr,
                                                std::size_t maxValues = MaxStrictValues);
    // Compact, or indented by four spaces. Strings are written as UTF-8 with the escapes JSON requires.
    std::string Write(bool pretty = false) const;

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // Conversions give nullopt (or nullptr) when the value is of another kind or does not fit.
    std::optional<bool> AsBool() const;
    // Integer texts within range; a fraction or exponent text only if its value is a whole number within range.
    std::optional<int64_t> AsInt64() const;
    std::optional<uint64_t> AsUInt64() const;
    std::optional<int32_t> AsInt32() const;
    // Any number (the nearest double; beyond the double range an infinity), or one of the strings "NaN",
    // "Infinity", "-Infinity".
    std::optional<double> AsDouble() const;
    const std::string* AsString() const;
    // The exact text of a number.
    const std::string* NumberText() const;

    // The value of the last member with that name (the one a JavaScript reader would keep); nullptr when this is
    // not an object or has no such member.
    const JsonValue* Find(std::string_view member) const;
    JsonValue* Find(std::string_view member);
    // Replaces the value of the last member with that name, or appends the member. Turns a non-object into an
    // empty object first.
    JsonValue& Set(std::string_view member, JsonValue value);
    // Appends the member without looking for an earlier one of that name (the fast path for building records).
    // Turns a non-object into an empty object first.
    JsonValue& AddMember(std::string_view member, JsonValue value);
    // Appends to an array. Turns a non-array into an empty array first.
    JsonValue& Append(JsonValue value);

    // Members of an object (empty for other kinds), in order.
    const std::vector<Member>& Members() const { return members_; }
    // Elements of an array (empty for other kinds).
    const std::vector<JsonValue>& Items() const { return items_; }
    // Elements of an array or members of an object; 0 for other kinds.
    std::size_t Size() const;

    bool operator==(const JsonValue&) const = default;

private:
    friend class JsonParseHandler;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_; // a number's text or a string's value
    std::vector<JsonValue> items_;
    std::vector<Member> members_;
};

} // namespace Platform
