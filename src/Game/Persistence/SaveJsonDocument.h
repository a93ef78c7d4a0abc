#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Game::Persistence {

// A parsed save text as one flat array of nodes in document order, for reading records by member name at about
// the cost of the parse alone. Numbers keep their exact text (integers of any length included) and stay distinct
// from strings; conversions follow the JSON layer's rules (Platform::JsonReader): a value of the wrong kind or
// out of range does not convert.
class SaveJsonDocument {
public:
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
    using Index = uint32_t;
    static constexpr Index None = std::numeric_limits<Index>::max();

    // Nullopt, with the reason in error, for text that is not exactly one JSON value of valid UTF-8.
    static std::optional<SaveJsonDocument> Parse(std::string_view text, std::string* error = nullptr);

    static constexpr Index Root() { return 0; }
    Kind KindOf(Index node) const { return _nodes[node].kind; }
    bool IsObject(Index node) const { return node != None && KindOf(node) == Kind::Object; }
    bool IsArray(Index node) const { return node != None && KindOf(node) == Kind::Array; }
    bool IsNull(Index node) const { return node != None && KindOf(node) == Kind::Null; }
    // A string's value or a number's text; empty for other kinds.
    std::string_view Text(Index node) const;
    // The member name under which the node stands in its object.
    std::string_view Key(Index node) const;

    // The last member of that name (the one a JavaScript reader keeps); None when there is none or the node is no
    // object.
    Index Find(Index object, std::string_view name) const;
    // Children of an array or object in order: for (Index c = FirstChild(n); c != None; c = NextChild(n, c)).
    Index FirstChild(Index node) const;
    Index NextChild(Index parent, Index child) const;
    std::size_t Size(Index node) const;

    // Each leaves target unchanged and returns false when the node does not convert (None never does).
    bool Get(Index node, bool& target) const;
    bool Get(Index node, int32_t& target) const;
    bool Get(Index node, int64_t& target) const;
    bool Get(Index node, uint64_t& target) const;
    // Any number, or the strings "NaN", "Infinity", "-Infinity".
    bool Get(Index node, double& target) const;
    bool Get(Index node, float& target) const;
    bool Get(Index node, std::string& target) const;
    // Integer texts of any length only.
    bool Get(Index node, boost::multiprecision::cpp_int& target) const;
    template <typename E>
    requires std::is_enum_v<E>
    bool Get(Index node, E& target) const {
        int64_t number = 0;
        using Underlying = std::underlying_type_t<E>;
        if (!Get(node, number) || number < static_cast<int64_t>(std::numeric_limits<Underlying>::lowest()) ||
            number > static_cast<int64_t>(std::numeric_limits<Underlying>::max())) {
            return false;
        }
        target = static_cast<E>(static_cast<Underlying>(number));
        return true;
    }
    // The member of that name converted into target; false (target unchanged) when missing or not converting.
    template <typename T> bool Read(Index object, std::string_view name, T& target) const {
        return Get(Find(object, name), target);
    }

private:
    friend class SaveJsonHandler;

    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        // Objects: no two members share a key hash, so the first member found by a name is the only one.
        bool uniqueKeys = false;
        // One past the last node of this node's subtree.
        Index end = 0;
        uint32_t keyOffset = 0;
        uint32_t keyLength = 0;
        uint32_t keyHash = 0;
        uint32_t textOffset = 0;
        uint32_t textLength = 0;
    };

    static uint32_t HashOf(std::string_view key);

    std::vector<Node> _nodes;
    // Records are read member after member in the order they were written, nested records in between: a search of
    // an object starts after the member last found in it, so that reading a whole record costs about one pass over
    // it. Objects share the places by their index.
    struct Hint {
        Index object = None;
        Index child = None;
    };
    static constexpr std::size_t HintPlaces = 16;
    mutable std::array<Hint, HintPlaces> _hints{};
    // The parsed text, with every key, string and number decoded in place where it stood.
    std::string _texts;
};

} // namespace Game::Persistence
