#include "Library/KoreanParticles.h"

#include <array>
#include <optional>
#include <string_view>

namespace Library {

namespace {

// How a word ends, for the particle after it.
enum class Ending { Vowel, Rieul, Consonant };

struct Pair {
    std::string_view written;   // as the text writes it
    std::string_view consonant; // after a final consonant
    std::string_view vowel;     // after a vowel or a final ㄹ where the particle treats it as one
    bool rieulTakesVowelForm;   // 으로 / 로: a final ㄹ takes 로
};

// Longer forms first, so "으로(로)" is not read as a particle "으" and a rest.
constexpr std::array<Pair, 11> Pairs{{
    {"으로(로)", "으로", "로", true},
    {"로(으로)", "으로", "로", true},
    {"(으)로", "으로", "로", true},
    {"이(가)", "이", "가", false},
    {"가(이)", "이", "가", false},
    {"을(를)", "을", "를", false},
    {"를(을)", "을", "를", false},
    {"은(는)", "은", "는", false},
    {"는(은)", "은", "는", false},
    {"과(와)", "과", "와", false},
    {"와(과)", "과", "와", false},
}};

constexpr char32_t FirstSyllable = 0xAC00;
constexpr char32_t LastSyllable = 0xD7A3;
constexpr int FinalConsonants = 28;
constexpr int FinalRieul = 8;

// The code point that ends text[begin, end) and where it starts; none for broken UTF-8.
std::optional<char32_t> LastCodePoint(const std::string& text, std::size_t begin, std::size_t end) {
    if (end <= begin) {
        return std::nullopt;
    }
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = end - start;
    char32_t value = 0;
    if (lead < 0x80 && length == 1) {
        return lead;
    }
    if ((lead & 0xE0) == 0xC0 && length == 2) {
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0 && length == 3) {
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0 && length == 4) {
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = start + 1; i < end; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return value;
}

// The end of the word's visible text: closing and opening tags at its end ("</color>", "</smallcaps>") left out.
std::size_t VisibleEnd(const std::string& text, std::size_t begin, std::size_t end) {
    while (end > begin && text[end - 1] == '>') {
        const std::size_t open = text.rfind('<', end - 1);
        if (open == std::string::npos || open < begin) {
            break;
        }
        end = open;
    }
    return end;
}

std::optional<Ending> EndingOf(char32_t c) {
    if (c >= FirstSyllable && c <= LastSyllable) {
        const int final = static_cast<int>((c - FirstSyllable) % FinalConsonants);
        return final == 0 ? Ending::Vowel : final == FinalRieul ? Ending::Rieul : Ending::Consonant;
    }
    // Digits as they are read: 영 일 이 삼 사 오 육 칠 팔 구.
    constexpr std::array<Ending, 10> Digits{Ending::Consonant, Ending::Rieul, Ending::Vowel,     Ending::Consonant,
                                            Ending::Vowel,     Ending::Vowel, Ending::Consonant, Ending::Rieul,
                                            Ending::Rieul,     Ending::Vowel};
    if (c >= U'0' && c <= U'9') {
        return Digits[static_cast<std::size_t>(c - U'0')];
    }
    return std::nullopt;
}

} // namespace

std::size_t KoreanParticles::ResolveAfterWord(std::string& text, std::size_t wordBegin, std::size_t at) {
    const std::string_view rest = std::string_view(text).substr(at);
    for (const Pair& pair : Pairs) {
        if (!rest.starts_with(pair.written)) {
            continue;
        }
        const std::optional<char32_t> last = LastCodePoint(text, wordBegin, VisibleEnd(text, wordBegin, at));
        const std::optional<Ending> ending = last.has_value() ? EndingOf(*last) : std::nullopt;
        if (!ending.has_value()) {
            return pair.written.size();
        }
        const bool consonantForm =
            *ending == Ending::Consonant || (*ending == Ending::Rieul && !pair.rieulTakesVowelForm);
        const std::string_view chosen = consonantForm ? pair.consonant : pair.vowel;
        text.replace(at, pair.written.size(), chosen);
        return chosen.size();
    }
    return 0;
}

} // namespace Library
