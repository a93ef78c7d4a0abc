#include "Library/StringExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replacement goes on behind the inserted text, so a replacement containing its own placeholder
// cannot loop forever. An empty search text matches nothing and leaves the input as it is.
TEST(StringExtensionsTest, ReplaceAllFillsEveryPlaceholderOnce) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"{REP} of {REP}", "{REP}", "10", "10 of 10"},
        {"no placeholder", "{REP}", "10", "no placeholder"},
        // A replacement holding the placeholder is not searched again.
        {"a {X} b", "{X}", "{X}{X}", "a {X}{X} b"},
        {"{A}{A}", "{A}", "", ""},
        {"text", "", "x", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Library::StringExtensions::ReplaceAll(c.text, c.from, c.to), c.expected);
        std::string inPlace = c.text;
        Library::StringExtensions::ReplaceAllIn(inPlace, c.from, c.to);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(StringExtensionsTest, AKoreanParticleAfterAFilledWordTakesTheFormOfItsLastSyllable) {
    struct Case {
        const char* text;
        const char* word;
        const char* expected;
    };
    const Case cases[] = {
        // 이/가, 을/를, 은/는, 과/와: the first after a final consonant, the second after a vowel.
        {"{W}이(가) 옵니다", "유령 스파크", "유령 스파크가 옵니다"},
        {"{W}이(가) 옵니다", "보상", "보상이 옵니다"},
        {"{W}을(를) 살까요?", "혜택 티켓", "혜택 티켓을 살까요?"},
        {"{W}을(를) 살까요?", "드릴 스파크", "드릴 스파크를 살까요?"},
        {"{W}를(을) 살까요?", "보석 묶음", "보석 묶음을 살까요?"},
        {"{W}은(는)", "이벤트", "이벤트는"},
        {"{W}은(는)", "보상", "보상은"},
        {"{W}과(와)", "스파크", "스파크와"},
        {"{W}과(와)", "프리즘 팩", "프리즘 팩과"},
        {"{W}와(과)", "레벨", "레벨과"},
        // 으로/로: 로 after a vowel and after a final ㄹ, 으로 after any other final consonant.
        {"{W}(으)로 로그인", "게임 서비스", "게임 서비스로 로그인"},
        {"{W}(으)로 로그인", "구글 계정", "구글 계정으로 로그인"},
        {"{W}(으)로 로그인", "메일", "메일로 로그인"},
        {"{W}으로(로)", "서울", "서울로"},
        {"{W}로(으로)", "집", "집으로"},
        // Tags around the word do not count; digits are read as spoken (일, 이, 삼, 육, 팔).
        {"{W}이(가) 합류합니다", "<color=#FFD700><smallcaps>유령 스파크</smallcaps></color>",
         "<color=#FFD700><smallcaps>유령 스파크</smallcaps></color>가 합류합니다"},
        {"{W}을(를)", "<sprite name=premium_ticket>1 혜택 티켓</smallcaps>",
         "<sprite name=premium_ticket>1 혜택 티켓</smallcaps>을"},
        {"{W}을(를)", "1", "1을"},
        {"{W}을(를)", "2", "2를"},
        {"{W}(으)로", "3", "3으로"},
        {"{W}(으)로", "8", "8로"},
        {"{W}이(가)", "6", "6이"},
        // After a Latin name or a sign the sound is not known: both forms stay.
        {"{W}(으)로 로그인", "Game Services", "Game Services(으)로 로그인"},
        {"{W}을(를)", "100%", "100%을(를)"},
        {"{W}을(를)", "", "을(를)"},
        // Every placeholder gets its own particle; a pair that follows no placeholder is left alone.
        {"{W}이(가) {W}을(를) 이(가)", "보상", "보상이 보상을 이(가)"},
        {"{W} 이(가)", "보상", "보상 이(가)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.word);
        EXPECT_EQ(Library::StringExtensions::ReplaceAll(c.text, "{W}", c.word), c.expected);
    }
}

TEST(StringExtensionsTest, DefaultNumberTextIsTheShortestRoundTripForm) {
    struct Case {
        double value;
        const char* expected;
    };
    // The cases bracket the switch to exponent form: 15 integer digits and 0.0001 are still
    // written out, while 1e15 and 0.00001 are not. The exponent carries a sign and at least two
    // digits, and 0.1 + 0.2 needs 17 digits to read back as the same double.
    const Case cases[] = {
        {0.0234, "0.0234"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.0, "-2"},
        {0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
        {1e-7, "1E-07"},
        {1.0 / 0.0, "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Library::StringExtensions::DefaultNumberText(c.value), c.expected);
    }
}

} // namespace
