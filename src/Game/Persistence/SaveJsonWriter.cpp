/*
 * Builds a JSON text in memory, with a rapidjson writer placing commas, colons and quotes. Numbers
 * are formatted here and passed on as raw text, so that their form matches what the JSON layer
 * writes. Calls can be chained, and the caller keeps the order valid: inside an object a Key
 * before each value, and an End for each Start, before Take fetches the text.
 */
#include "Game/Persistence/SaveJsonWriter.h"

#include "Platform/BigInt/BigInt.h"
#include "Platform/Json/JsonText.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <cmath>

namespace Game::Persistence {

// The buffer is declared before the writer because the writer keeps a reference to it.
struct SaveJsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};

    // The text goes out unchecked, so it must already be valid JSON; the writer still adds the
    // separators around it.
    void Raw(std::string_view text, rapidjson::Type type) { writer.RawValue(text.data(), text.size(), type); }

    // The shortest text that reads back as the same value, with 'E' for the exponent and ".0" when it has neither
    // a point nor an exponent: the JSON layer's form.
    template <typename Number> void FloatingPoint(Number value) {
        // JSON has no number for NaN or the infinities. They become strings, which
        // SaveJsonDocument accepts when reading a double or float.
        if (std::isnan(value)) {
            writer.String("NaN", 3);
            return;
        }
        if (std::isinf(value)) {
            value > 0 ? writer.String("Infinity", 8) : writer.String("-Infinity", 9);
            return;
        }
        Platform::JsonText::NumberBuffer text;
        Raw(Platform::JsonText::FiniteNumberText(value, text), rapidjson::kNumberType);
    }

    template <typename Integer> void IntegerValue(Integer value) {
        // The longest 64-bit values take 20 characters, such as -9223372036854775808, so the
        // conversion cannot run out of room.
        std::array<char, 24> text{};
        char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
        Raw(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), rapidjson::kNumberType);
    }
};

SaveJsonWriter::SaveJsonWriter() : _impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as deleting it through the unique_ptr requires.
SaveJsonWriter::~SaveJsonWriter() = default;

SaveJsonWriter& SaveJsonWriter::Key(std::string_view name) {
    if (Platform::JsonText::IsValidUtf8(name)) {
        _impl->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    } else {
        const std::string valid = Platform::JsonText::ValidUtf8(name);
        _impl->writer.Key(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    return *this;
}

SaveJsonWriter& SaveJsonWriter::Null() {
    _impl->writer.Null();
    return *this;
}

SaveJsonWriter& SaveJsonWriter::Bool(bool value) {
    _impl->writer.Bool(value);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::Int(int64_t value) {
    _impl->IntegerValue(value);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::UInt(uint64_t value) {
    _impl->IntegerValue(value);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::Double(double value) {
    _impl->FloatingPoint(value);
    return *this;
}

// Not widened to double: 0.1f would then be written as 0.10000000149011612 instead of 0.1.
SaveJsonWriter& SaveJsonWriter::Float(float value) {
    _impl->FloatingPoint(value);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::String(std::string_view value) {
    if (Platform::JsonText::IsValidUtf8(value)) {
        _impl->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    } else {
        const std::string valid = Platform::JsonText::ValidUtf8(value);
        _impl->writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    return *this;
}

// Written as an unquoted number with all its digits, even beyond 64 bits.
SaveJsonWriter& SaveJsonWriter::Big(const boost::multiprecision::cpp_int& value) {
    _impl->Raw(Platform::ToString(value), rapidjson::kNumberType);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::StartObject() {
    _impl->writer.StartObject();
    return *this;
}

SaveJsonWriter& SaveJsonWriter::EndObject() {
    _impl->writer.EndObject();
    return *this;
}

SaveJsonWriter& SaveJsonWriter::StartArray() {
    _impl->writer.StartArray();
    return *this;
}

SaveJsonWriter& SaveJsonWriter::EndArray() {
    _impl->writer.EndArray();
    return *this;
}

// Copies the text and leaves the buffer as it is, so a second call returns the same text again.
std::string SaveJsonWriter::Take() {
    return std::string(_impl->buffer.GetString(), _impl->buffer.GetSize());
}

} // namespace Game::Persistence
