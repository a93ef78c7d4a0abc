/*
 * Turns a JSON text into a flat array of nodes in document order and answers lookups and
 * conversions from it. Parse copies the text, lets the rapidjson reader decode it in place and has
 * SaveJsonHandler append one node per value, with offsets into that copy. Each node's end index
 * skips its whole subtree, so siblings are reached by jumping from end to end. Find builds on this
 * with key hashes and a remembered position per object. The Get overloads convert a node's text
 * only when asked, trying a direct conversion first for integers and doubles.
 */
#include "Game/Persistence/SaveJsonDocument.h"

#include "Platform/BigInt/BigInt.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace Game::Persistence {
namespace {

// Number tokens this long may pass the double range, which the reader refuses even when it keeps numbers as
// text; they are read as quoted tokens and turned back into numbers.
constexpr std::size_t LongNumber = 300;
// Counts open arrays and objects: the 256th nested one is accepted, the 257th stops the parse. The
// reader recurses once per level, so this also bounds its use of the stack.
constexpr int MaxDepth = 256;

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text with every long number token quoted, and the positions (among all quoted tokens, keys included) of
// the tokens that were numbers.
std::string ShieldLongNumbers(std::string_view text, std::set<std::size_t>& shielded) {
    std::string result;
    result.reserve(text.size() + 16);
    std::size_t quoted = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the token. This can step past the end of an unterminated string, which the clamp
                // below brings back; the reader then reports the error.
                j += text[j] == '\\' ? 2 : 1;
            }
            j = std::min(j + 1, text.size());
            result.append(text.substr(i, j - i));
            ++quoted;
            i = j;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i;
            while (j < text.size() && IsNumberChar(text[j])) {
                ++j;
            }
            if (j - i >= LongNumber) {
                // A shielded number takes a place in the same count as keys and strings, because
                // the handler will see it as a string. In {"a":N} with a long N, the key is 0 and
                // N is 1.
                shielded.insert(quoted++);
                result += '"';
                result.append(text.substr(i, j - i));
                result += '"';
            } else {
                result.append(text.substr(i, j - i));
            }
            i = j;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

bool IsPlainInteger(std::string_view text) {
    return text.find_first_of(".eE") == std::string_view::npos;
}

// The JSON layer's conversion of a number or string node, for the forms the fast paths leave to it.
Platform::JsonValue ScalarValue(SaveJsonDocument::Kind kind, std::string_view text) {
    if (kind == SaveJsonDocument::Kind::Number) {
        return Platform::JsonValue::FromNumberText(text).value_or(Platform::JsonValue());
    }
    return kind == SaveJsonDocument::Kind::String ? Platform::JsonValue::FromString(text) : Platform::JsonValue();
}

// Reads an integer in one step when the whole text fits the type. "1.5" and "1e3" stop early at
// the point or exponent and go to the JSON layer, which decides whether they count as integers.
template <typename Integer>
bool GetInteger(const SaveJsonDocument& document, SaveJsonDocument::Index node, Integer& target) {
    if (node == SaveJsonDocument::None || document.KindOf(node) != SaveJsonDocument::Kind::Number) {
        return false;
    }
    const std::string_view text = document.Text(node);
    // A fraction or exponent never reads whole as an integer, so the common case needs no look for them first.
    Integer value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure == std::errc() && end == text.data() + text.size()) {
        target = value;
        return true;
    }
    // A plain integer that failed above is out of range, such as 3000000000 for int32_t or -5 for
    // an unsigned type, and is refused here. Only "-0" for an unsigned type goes on, since
    // from_chars takes no minus sign there.
    if (IsPlainInteger(text) && !(std::is_unsigned_v<Integer> && text == "-0")) {
        return false;
    }
    return Platform::JsonReader::FromJson(ScalarValue(SaveJsonDocument::Kind::Number, text), target);
}

} // namespace

// Builds the flat node array from the reader's events.
class SaveJsonHandler {
public:
    // Both references must outlive the handler, and the document's text must already be in place
    // and stay unmoved, because offsets are measured from its start.
    SaveJsonHandler(SaveJsonDocument& document, const std::set<std::size_t>& shielded)
        : _document(document), _shielded(shielded) {}

    bool Null() { return Add(SaveJsonDocument::Kind::Null); }
    bool Bool(bool value) {
        Add(SaveJsonDocument::Kind::Bool);
        _document._nodes.back().boolean = value;
        return true;
    }
    // Only RawNumber is called while numbers are read as text; the others satisfy the handler concept.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return AddText(SaveJsonDocument::Kind::Number, text, length);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        // The place is compared before it is counted, matching ShieldLongNumbers. The set is empty
        // in the first attempt, which then pays for no lookup.
        const bool number = !_shielded.empty() && _shielded.count(_quoted) != 0;
        ++_quoted;
        return AddText(number ? SaveJsonDocument::Kind::Number : SaveJsonDocument::Kind::String, text, length);
    }
    // A key gets no node of its own. It waits here until the value after it is added; a nested
    // object's node takes its key before the inner keys overwrite these fields.
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        ++_quoted;
        _keyOffset = OffsetOf(text);
        _keyLength = length;
        _keyHash = SaveJsonDocument::HashOf(std::string_view(text, length));
        return true;
    }
    bool StartObject() { return Open(SaveJsonDocument::Kind::Object); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(SaveJsonDocument::Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    bool TooDeep() const { return _tooDeep; }

private:
    bool Add(SaveJsonDocument::Kind kind) {
        SaveJsonDocument::Node node;
        node.kind = kind;
        // Only direct members of an object receive the pending key. The root and array elements
        // keep an empty one, even if an earlier key is still stored.
        if (!_open.empty() && _document._nodes[_open.back()].kind == SaveJsonDocument::Kind::Object) {
            node.keyOffset = _keyOffset;
            node.keyLength = _keyLength;
            node.keyHash = _keyHash;
        }
        // A leaf's subtree is the node alone, so its end is its own index plus one. Close later
        // widens this for arrays and objects.
        node.end = static_cast<SaveJsonDocument::Index>(_document._nodes.size() + 1);
        _document._nodes.push_back(node);
        return true;
    }
    // Texts are parsed in place: every key, string and number lies decoded inside the document's copy of the text.
    uint32_t OffsetOf(const char* text) const { return static_cast<uint32_t>(text - _document._texts.data()); }
    bool AddText(SaveJsonDocument::Kind kind, const char* text, rapidjson::SizeType length) {
        Add(kind);
        SaveJsonDocument::Node& node = _document._nodes.back();
        node.textOffset = OffsetOf(text);
        node.textLength = length;
        return true;
    }
    bool Open(SaveJsonDocument::Kind kind) {
        // Returning false makes the reader stop with a general termination error; the flag lets
        // Parse give the real reason.
        if (_open.size() >= static_cast<std::size_t>(MaxDepth)) {
            _tooDeep = true;
            return false;
        }
        Add(kind);
        _open.push_back(static_cast<SaveJsonDocument::Index>(_document._nodes.size() - 1));
        return true;
    }
    // Sets the end once all descendants are stored. For {"a":[1,2],"b":3} the nodes are object 0,
    // array 1, its elements 2 and 3, and "b" 4: the array closes with end 4, the object with end
    // 5.
    bool Close() {
        const SaveJsonDocument::Index closed = _open.back();
        auto& nodes = _document._nodes;
        nodes[closed].end = static_cast<SaveJsonDocument::Index>(nodes.size());
        _open.pop_back();
        if (nodes[closed].kind == SaveJsonDocument::Kind::Object) {
            _hashes.clear();
            for (SaveJsonDocument::Index child = closed + 1; child < nodes[closed].end; child = nodes[child].end) {
                _hashes.push_back(nodes[child].keyHash);
            }
            // Sorting brings equal hashes together. Two different names with the same hash also
            // clear uniqueKeys, which costs Find speed but never a wrong result.
            std::sort(_hashes.begin(), _hashes.end());
            nodes[closed].uniqueKeys = std::adjacent_find(_hashes.begin(), _hashes.end()) == _hashes.end();
        }
        return true;
    }

    SaveJsonDocument& _document;
    const std::set<std::size_t>& _shielded;
    // Indices of the containers still open, innermost last. They are indices because _nodes may
    // reallocate while it grows.
    std::vector<SaveJsonDocument::Index> _open;
    // Scratch space for Close, kept between calls to reuse its memory. Inner objects close before
    // outer ones, so one list is enough.
    std::vector<uint32_t> _hashes;
    std::size_t _quoted = 0;
    uint32_t _keyOffset = 0;
    uint32_t _keyLength = 0;
    uint32_t _keyHash = 0;
    bool _tooDeep = false;
};

std::optional<SaveJsonDocument> SaveJsonDocument::Parse(std::string_view text, std::string* error) {
    std::set<std::size_t> shielded;
    std::string shieldedText;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string_view input = attempt == 0 ? text : std::string_view(shieldedText);
        // Each attempt starts with a new document, because parsing in place overwrites the text it
        // reads; the caller's text stays intact for the second attempt.
        SaveJsonDocument document;
        document._nodes.reserve(input.size() / 8 + 1);
        // Parsed in place, so that no key, string or number is copied once more; a NUL inside the text ends the
        // parse there and shows as text after the value.
        document._texts.assign(input);
        SaveJsonHandler handler(document, shielded);
        rapidjson::InsituStringStream stream(document._texts.data());
        rapidjson::Reader reader;
        constexpr unsigned Flags =
            rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;
        const rapidjson::ParseResult result = reader.Parse<Flags>(stream, handler);
        if (!result.IsError() && !handler.TooDeep() && stream.Tell() == input.size()) {
            // The document is moved into the result. Nodes hold offsets, not pointers, so they
            // stay right even when a short string's characters change address in the move.
            return document;
        }
        // Only a number beyond the double range earns the second attempt. Shielding fills the set
        // that the next handler uses to turn those strings back into numbers.
        if (attempt == 0 && result.Code() == rapidjson::kParseErrorNumberTooBig) {
            shieldedText = ShieldLongNumbers(text, shielded);
            continue;
        }
        if (error != nullptr) {
            // Depth comes first, since a too deep text also leaves the reader in an error state,
            // with a less helpful message.
            const std::string reason = handler.TooDeep()  ? "nesting deeper than " + std::to_string(MaxDepth)
                                       : result.IsError() ? std::string(rapidjson::GetParseError_En(result.Code()))
                                                          : std::string("text after the JSON value");
            *error = reason + " (at byte " + std::to_string(result.IsError() ? result.Offset() : stream.Tell()) + ")";
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The node must be a real index, not None. The view points into this document and ends with it.
std::string_view SaveJsonDocument::Text(Index node) const {
    const Node& n = _nodes[node];
    return std::string_view(_texts).substr(n.textOffset, n.textLength);
}

std::string_view SaveJsonDocument::Key(Index node) const {
    const Node& n = _nodes[node];
    return std::string_view(_texts).substr(n.keyOffset, n.keyLength);
}

// FNV-1a over the bytes, wrapping at 32 bits. The cast keeps bytes above 127 from being
// sign-extended, so the result does not depend on whether char is signed. The handler and Find
// must hash alike, or no member would be found.
uint32_t SaveJsonDocument::HashOf(std::string_view key) {
    uint32_t hash = 2166136261U;
    for (const char c : key) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
    }
    return hash;
}

SaveJsonDocument::Index SaveJsonDocument::Find(Index object, std::string_view name) const {
    if (!IsObject(object)) {
        return None;
    }
    const uint32_t hash = HashOf(name);
    const Node& parent = _nodes[object];
    // The hash rules out most members cheaply; the name comparison then settles collisions.
    const auto matches = [&](Index child) { return _nodes[child].keyHash == hash && Key(child) == name; };
    // With possible duplicates the whole object is scanned, so that the last match wins.
    if (!parent.uniqueKeys) {
        Index found = None;
        for (Index child = object + 1; child < parent.end; child = _nodes[child].end) {
            if (matches(child)) {
                found = child;
            }
        }
        return found;
    }
    // Find writes this place although it is const, so threads sharing one document need a lock.
    // Objects 3 and 19 share place 3; the stored object index shows whose entry it is.
    Hint& hint = _hints[object % HintPlaces];
    // After "a" is found in the example at Close, the hint is 4 and "b" matches at once. The hint
    // is then 5, the object's end, so the next search starts at the first member again.
    const Index start = hint.object == object && hint.child < parent.end ? hint.child : object + 1;
    const auto take = [&](Index child) {
        hint = {object, _nodes[child].end};
        return child;
    };
    for (Index child = start; child < parent.end; child = _nodes[child].end) {
        if (matches(child)) {
            return take(child);
        }
    }
    // Members before the starting point come last, so reading out of order still works. A miss
    // leaves the hint where it was, and an absent member does not lose the place.
    for (Index child = object + 1; child < start; child = _nodes[child].end) {
        if (matches(child)) {
            return take(child);
        }
    }
    return None;
}

SaveJsonDocument::Index SaveJsonDocument::FirstChild(Index node) const {
    // In an empty container the next index is already its end, and belongs to a sibling or to
    // nothing.
    if (node == None || (!IsObject(node) && !IsArray(node)) || node + 1 >= _nodes[node].end) {
        return None;
    }
    return node + 1;
}

SaveJsonDocument::Index SaveJsonDocument::NextChild(Index parent, Index child) const {
    const Index next = _nodes[child].end;
    return next < _nodes[parent].end ? next : None;
}

// Walks the direct children on each call, so the cost grows with their number. Duplicate members
// count separately; None and scalars give 0.
std::size_t SaveJsonDocument::Size(Index node) const {
    std::size_t count = 0;
    for (Index child = FirstChild(node); child != None; child = NextChild(node, child)) {
        ++count;
    }
    return count;
}

bool SaveJsonDocument::Get(Index node, bool& target) const {
    if (node == None || KindOf(node) != Kind::Bool) {
        return false;
    }
    target = _nodes[node].boolean;
    return true;
}

bool SaveJsonDocument::Get(Index node, int32_t& target) const {
    return GetInteger(*this, node, target);
}

bool SaveJsonDocument::Get(Index node, int64_t& target) const {
    return GetInteger(*this, node, target);
}

bool SaveJsonDocument::Get(Index node, uint64_t& target) const {
    return GetInteger(*this, node, target);
}

bool SaveJsonDocument::Get(Index node, double& target) const {
    if (node == None) {
        return false;
    }
    const Kind kind = KindOf(node);
    if (kind == Kind::Number) {
        const std::string_view text = Text(node);
        double value = 0.0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Numbers from_chars finds out of range, such as 1e400, fall through to the JSON layer, as
        // do strings.
        if (failure == std::errc() && end == text.data() + text.size()) {
            target = value;
            return true;
        }
    }
    if (kind != Kind::Number && kind != Kind::String) {
        return false;
    }
    return Platform::JsonReader::FromJson(ScalarValue(kind, Text(node)), target);
}

bool SaveJsonDocument::Get(Index node, float& target) const {
    if (node == None || (KindOf(node) != Kind::Number && KindOf(node) != Kind::String)) {
        return false;
    }
    return Platform::JsonReader::FromJson(ScalarValue(KindOf(node), Text(node)), target);
}

bool SaveJsonDocument::Get(Index node, std::string& target) const {
    if (node == None || KindOf(node) != Kind::String) {
        return false;
    }
    target.assign(Text(node));
    return true;
}

// Works on the exact text, so no digits are lost, however long the number. The target is assigned
// only after parsing has succeeded.
bool SaveJsonDocument::Get(Index node, boost::multiprecision::cpp_int& target) const {
    if (node == None || KindOf(node) != Kind::Number) {
        return false;
    }
    std::optional<Platform::BigInt> number = Platform::ParseBigInt(Text(node));
    if (!number) {
        return false;
    }
    target = std::move(*number);
    return true;
}

} // namespace Game::Persistence
