#pragma once

#include <string>

namespace UI {

// Number texts the game rules build into reward and popup texts (invariant culture).
// A minimal stand-in with the forms the rules rely on; the HUD issue completes the suffix tables and formats.
class Format {
public:
    Format() = delete;

    // Below 1000 two decimals (unless noDecimals), below 10^7 none, else a three-decimal mantissa and suffix.
    static std::string Damage(double damage, bool noDecimals);
    static std::string Money(double number, bool longString, bool noDecimals);
    static std::string LongMoneyWithIcon(double number);
    static std::string Premium(long long number);
    static std::string PremiumWithIcon(long long number);
    static std::string SafePremiumWithIcon(long long number);
    static std::string PremiumPerkTicketWithIcon(int amount);
    static std::string Soulballs(double number);
    static std::string Time(float seconds);
    static std::string VagueTime(float seconds);
};

} // namespace UI
