#pragma once

#include <cstddef>
#include <string>

namespace Library {

// Korean texts write a particle after a placeholder in both forms, "{SPARK_TYPE}이(가)", "{PRODUCT}을(를)",
// "{PLATFORM}(으)로", since the word is not known when the text is written. Once the word is filled in, the form
// that fits its last syllable is kept: 이/을/은/과/으로 after a final consonant, 가/를/는/와/로 after a vowel, and 로
// also after a final ㄹ. Rich-text tags around the word do not count, digits are read as spoken (1 일, 2 이, ...).
// After any other character (a Latin name, a sign) both forms stay, the usual way to write it when the sound is not
// known.
class KoreanParticles {
public:
    KoreanParticles() = delete;

    // Resolves a two-form particle that starts at text[at], for the word that ends just before it at text[at - 1]
    // and starts at wordBegin. Returns the length of what stands at `at` afterwards (the chosen particle, the pair
    // left as it was, or 0 when no two-form particle starts there).
    static std::size_t ResolveAfterWord(std::string& text, std::size_t wordBegin, std::size_t at);
};

} // namespace Library
