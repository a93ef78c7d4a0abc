#include "Game/Persistence/SaveJsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <cmath>

namespace Game::Persistence {
namespace {

// The length of the valid UTF-8 sequence at i, or 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    uint32_t code = 0;
    if ((c & 0xe0) == 0xc0) {
        length = 2;
        code = c & 0x1fu;
    } else if ((c & 0xf0) == 0xe0) {
        length = 3;
        code = c & 0x0fu;
    } else if ((c & 0xf8) == 0xf0) {
        length = 4;
        code = c & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    const bool overlong =
        (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Every byte that starts no valid sequence becomes U+FFFD, as the JSON layer repairs text.
std::string Repaired(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            ++i;
        } else {
            result.append(text.substr(i, length));
            i += length;
        }
    }
    return result;
}

} // namespace

struct SaveJsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};

    void Raw(std::string_view text, rapidjson::Type type) { writer.RawValue(text.data(), text.size(), type); }

    // The shortest text that reads back as the same value, with 'E' for the exponent and ".0" when it has neither
    // a point nor an exponent: the JSON layer's form.
    template <typename Number> void FloatingPoint(Number value) {
        if (std::isnan(value)) {
            writer.String("NaN", 3);
            return;
        }
        if (std::isinf(value)) {
            value > 0 ? writer.String("Infinity", 8) : writer.String("-Infinity", 9);
            return;
        }
        std::array<char, 64> text{};
        char* end = std::to_chars(text.data(), text.data() + text.size() - 2, value).ptr;
        bool hasPointOrExponent = false;
        for (char* c = text.data(); c != end; ++c) {
            if (*c == 'e') {
                *c = 'E';
            }
            hasPointOrExponent = hasPointOrExponent || *c == '.' || *c == 'E';
        }
        if (!hasPointOrExponent) {
            *end++ = '.';
            *end++ = '0';
        }
        Raw(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), rapidjson::kNumberType);
    }

    template <typename Integer> void IntegerValue(Integer value) {
        std::array<char, 24> text{};
        char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
        Raw(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), rapidjson::kNumberType);
    }
};

SaveJsonWriter::SaveJsonWriter() : _impl(std::make_unique<Impl>()) {}

SaveJsonWriter::~SaveJsonWriter() = default;

SaveJsonWriter& SaveJsonWriter::Key(std::string_view name) {
    if (IsValidUtf8(name)) {
        _impl->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    } else {
        const std::string valid = Repaired(name);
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

SaveJsonWriter& SaveJsonWriter::Float(float value) {
    _impl->FloatingPoint(value);
    return *this;
}

SaveJsonWriter& SaveJsonWriter::String(std::string_view value) {
    if (IsValidUtf8(value)) {
        _impl->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    } else {
        const std::string valid = Repaired(value);
        _impl->writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    return *this;
}

SaveJsonWriter& SaveJsonWriter::Big(const boost::multiprecision::cpp_int& value) {
    _impl->Raw(value.str(), rapidjson::kNumberType);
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

std::string SaveJsonWriter::Take() {
    return std::string(_impl->buffer.GetString(), _impl->buffer.GetSize());
}

} // namespace Game::Persistence
