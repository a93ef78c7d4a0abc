#include "Library/StringExtensions.h"

namespace Library {

void StringExtensions::ReplaceAllIn(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string StringExtensions::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    ReplaceAllIn(text, from, to);
    return text;
}

} // namespace Library
