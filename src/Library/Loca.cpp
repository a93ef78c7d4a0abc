/*
 * Looks terms up in the platform's localisation and returns texts as strings of their own, plain,
 * wrapped, upper-cased or filled with a price. A missing term arrives as a null pointer, which Get
 * passes on as an empty optional and the other text builders treat as empty text. Prices go
 * through the installed formatter, or PlainMoney without one.
 */
#include "Library/Loca.h"

#include "Platform/Localization/Localization.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Library {

namespace {

std::string PlainMoney(double money) {
    if (!std::isfinite(money)) {
        return std::isnan(money) ? "NaN" : (money > 0 ? "Infinity" : "-Infinity");
    }
    // The largest double has 309 digits before the point, so even with a sign it fits and the
    // conversion cannot run out of room.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), money, std::chars_format::fixed, 0);
    return std::string(buffer.data(), result.ptr);
}

MoneyFormatter moneyFormatter = nullptr;

} // namespace

std::optional<std::string> Loca::Get(std::string_view term) {
    // The shipped languages are all written left to right, so the text needs no right-to-left fixing.
    const std::string* text = Platform::Localization::Get(term);
    if (text == nullptr) {
        return std::nullopt;
    }
    return *text;
}

std::string Loca::GetUpper(std::string_view term) {
    const std::string* text = Platform::Localization::Get(term);
    return text != nullptr ? Platform::Localization::ToUpper(*text) : std::string();
}

std::string Loca::GetSmallCaps(std::string_view term) {
    const std::string* text = Platform::Localization::Get(term);
    std::string result = "<smallcaps>";
    if (text != nullptr) {
        result += *text;
    }
    result += "</smallcaps>";
    return result;
}

std::string Loca::GetWithMoney(std::string_view term, double money, bool toUpper) {
    std::string text = toUpper ? GetUpper(term) : Get(term).value_or(std::string());
    static constexpr std::string_view placeholder = "{PRICE}";
    std::size_t position = text.find(placeholder);
    if (position == std::string::npos) {
        return text;
    }
    const std::string price = moneyFormatter != nullptr ? moneyFormatter(money) : PlainMoney(money);
    while (position != std::string::npos) {
        text.replace(position, placeholder.size(), price);
        // Searching on after the inserted price keeps a price that itself contains the placeholder
        // from being replaced again without end.
        position = text.find(placeholder, position + price.size());
    }
    return text;
}

std::string_view Loca::CountedTerm(double count, std::string_view oneTerm, std::string_view manyTerm) {
    // The result views the caller's own term, so that string must outlive it.
    return count == 1.0 && Get(oneTerm).has_value() ? oneTerm : manyTerm;
}

void Loca::SetMoneyFormatter(MoneyFormatter formatter) {
    moneyFormatter = formatter;
}

} // namespace Library
