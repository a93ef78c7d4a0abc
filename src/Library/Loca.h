#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Library {

// Formats a money amount for texts: short suffix, decimals, no line break.
using MoneyFormatter = std::string (*)(double money);

// Translation of localisation terms ("Main/ButtonOk") in the current language, and the upper-case, small-caps and
// price variants the views use.
class Loca {
public:
    Loca() = delete;

    // The term's text with its placeholders left in place; none when the term has no translation.
    static std::optional<std::string> Get(std::string_view term);
    // Upper case by the rules of the game's culture; empty when the term has no translation.
    static std::string GetUpper(std::string_view term);
    // "<smallcaps>" + text + "</smallcaps>"; the two tags alone when the term has no translation.
    static std::string GetSmallCaps(std::string_view term);
    // GetUpper or Get, then every "{PRICE}" replaced by the formatted money; empty when the term has no translation.
    static std::string GetWithMoney(std::string_view term, double money, bool toUpper);
    // The term to count with: oneTerm for exactly one ("1 level cleared"), manyTerm for any other count ("0 levels",
    // "2 levels"). oneTerm falls back to manyTerm in a language that gives it no text.
    static std::string_view CountedTerm(double count, std::string_view oneTerm, std::string_view manyTerm);

    // The number formats install theirs at start-up; until then (and after nullptr) money is a plain whole number.
    static void SetMoneyFormatter(MoneyFormatter formatter);
};

} // namespace Library
