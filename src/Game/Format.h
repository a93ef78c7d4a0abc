#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

// Every number the player sees becomes text here: money, damage, soul sparks, premium currency, counts,
// percentages, durations, dates and roman numerals, in the invariant culture ("," groups, "." decimals).
// Amounts from ten million on are a three-decimal mantissa and a suffix of the chosen number format.
class Format {
public:
    Format() = delete;

    // Lengths in seconds; a year is 364 days.
    static constexpr float MINUTE = 60.0f;
    static constexpr float PER_MINUTE = 1.0f / 60.0f;
    static constexpr float HOUR = 3600.0f;
    static constexpr float DAY = 86400.0f;
    static constexpr float WEEK = 604800.0f;
    static constexpr float YEAR = 31449600.0f;

    // The text shown instead of a suffix for powers of ten from 305 on, and for values that are not finite.
    static constexpr std::string_view CapText = "? (CAP)";

    // Builds the tables once (the classic locale, the suffix tables of the current number format; a formatting
    // call builds them too when nobody has) and makes Loca price texts with Money.
    static void Initialize();
    // Rebuilds the suffix tables from the current language and the number format (the override, else the
    // setting). A name that is not one of the four formats counts as "default".
    static void InitializePowers(std::optional<std::string_view> overrideNumberFormat = std::nullopt);
    // The number format the tables were last built for.
    static const std::string& CurrentNumberFormat();

    // Below 100 two decimals (unless noDecimals), below 10^7 none, else mantissa and suffix. Only the "default"
    // format puts a blank (long form) or a line break (when asked) between the two.
    static std::string Money(double number, bool longString = false, bool noDecimals = false,
                             bool withLinebreak = false);
    static std::string LongMoney(double number, bool withLinebreaks);
    static std::string LongMoneyWithIcon(double number);
    static std::string EventMilestoneTargetNumValue(double number);
    // Below 1000 two decimals (unless noDecimals), below 10^7 none, else mantissa and short suffix.
    static std::string Damage(double damage, bool noDecimals = false);
    static std::string Soulballs(double number);
    static std::string Premium(int64_t number);
    static std::string PremiumWithIcon(int64_t number);
    static std::string SafePremiumWithIcon(int64_t number);
    static std::string SkillFragmentsWithIcon(int64_t number);
    static std::string PremiumPerkTicketWithIcon(int amount);
    static std::string PremiumPerkTicketWithIconShort(int amount);
    static std::string NumHits(uint64_t count);
    // A fraction as a percentage: 0.25 gives "25%". With no digits the value rounds half to even.
    static std::string Percent(double number, int digits = 0);
    // The invariant "{0:N<decimals>}": grouped with ",", that many decimals ("1,234.50").
    static std::string Number(double number, int decimals);

    // "05s", "07m 05s", "03h 25m", "01d 01h" from the duration rounded to milliseconds; "Ages!" beyond the range
    // of a 64-bit count of 100-nanosecond ticks.
    static std::string Time(float seconds);
    // "<1m", "07m", "03h", "04d"; "Ages" beyond that range.
    static std::string VagueTime(float seconds);
    // "0.50s": two decimals, no grouping.
    static std::string ShortTimeInSeconds(float seconds);
    // "MM/dd/yyyy HH:mm:ss" in the device's time zone.
    static std::string Date(int64_t timestamp);
    // Greedy roman numeral; empty for 0 and negative values.
    static std::string RomanNumeral(int value);

    // The power of ten that names the suffix: log10 truncated, and in formats other than "scientific" cut down to
    // a multiple of 3. Values that are not finite, or not above 0, give the lowest int (and so the cap text).
    static int GetOrderOfMagnitudeCategory(double number);

    // Forgets the tables and the set-up, and removes the money formatter from Loca.
    static void ResetForTests();
};

} // namespace Game
