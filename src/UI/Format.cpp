/*
 * Turns game numbers into display text: damage, money, premium amounts and durations. Damage and
 * Money choose a form by size and pass the value to Grouped, or from 10^7 up to WithSuffix, which
 * formats its mantissa through Grouped as well. Time and VagueTime stand apart and cut seconds
 * down to whole units. No state is kept here, but suffix names and the ticket text come from
 * Library::Loca at the moment of the call.
 */
#include "UI/Format.h"

#include "Library/Loca.h"

#include <cmath>
#include <cstdio>

namespace UI {

namespace {

// "{0:N<decimals>}": group separators every three digits, '.' as the decimal point.
std::string Grouped(double value, int decimals) {
    // The largest double has 309 digits before the point, so the buffer holds any finite value
    // with the at most three decimals used here.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string digits = buffer;
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += whole[i];
    }
    // The sign is dropped when rounding left only zeros: -0.001 with two decimals gives 0.00, not
    // -0.00.
    return (value < 0 && std::stod(digits) != 0.0 ? "-" : "") + grouped + fraction;
}

// A three-decimal mantissa of the value scaled to its power of ten (a multiple of 3, from 6) and the power's
// name, or "E<power>" while the names are not translated.
std::string WithSuffix(double value) {
    // For 25,000,000 the logarithm is about 7.4, a third of it rounds down to 2, and the power is
    // 6; the mantissa is then 25.000.
    int power = static_cast<int>(std::floor(std::log10(value) / 3.0)) * 3;
    power = power < 6 ? 6 : power;
    const double mantissa = value / std::pow(10.0, power);
    const std::string term = "Num/TenTTP" + std::to_string(power);
    const auto name = Library::Loca::Get(term);
    return Grouped(mantissa, 3) + (name.has_value() ? " " + *name : "E" + std::to_string(power));
}

} // namespace

std::string Format::Damage(double damage, bool noDecimals) {
    if (!std::isfinite(damage)) {
        return "∞";
    }
    if (damage < 1000.0 && !noDecimals) {
        return Grouped(damage, 2);
    }
    if (damage < 1e7) {
        return Grouped(damage, 0);
    }
    return WithSuffix(damage);
}

std::string Format::Money(double number, bool /*longString*/, bool noDecimals) {
    if (!std::isfinite(number)) {
        return "∞";
    }
    // The limit for decimals is lower than in Damage: 99.5 gives 99.50, while 100.4 already gives
    // 100.
    if (number < 100.0 && !noDecimals) {
        return Grouped(number, 2);
    }
    if (number < 1e7) {
        return Grouped(number, 0);
    }
    return WithSuffix(number);
}

std::string Format::LongMoneyWithIcon(double number) {
    return "<sprite name=credits>" + Money(number, true, false);
}

std::string Format::Premium(long long number) {
    return Grouped(static_cast<double>(number), 0);
}

std::string Format::PremiumWithIcon(long long number) {
    return "<sprite name=prism>" + Premium(number);
}

std::string Format::SafePremiumWithIcon(long long number) {
    return "<sprite name=prism_effect>" + Premium(number);
}

std::string Format::PremiumPerkTicketWithIcon(int amount) {
    return "<sprite name=premium_ticket><smallcaps>" + Premium(amount) + " " +
           Library::Loca::Get("DailyPerks/PremiumPerkTickets").value_or("") + "</smallcaps>";
}

std::string Format::Soulballs(double number) {
    return number < 1000.0 ? Grouped(number, 0) : Damage(number, false);
}

std::string Format::Time(float seconds) {
    // Casting NaN, infinity or a value beyond the integer's range is undefined, so these must
    // leave before the cast below.
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 9.2e11f) {
        return "Ages!";
    }
    const long long total = static_cast<long long>(seconds);
    char buffer[64];
    if (total < 60) {
        std::snprintf(buffer, sizeof buffer, "%02llds", total);
    } else if (total < 3600) {
        std::snprintf(buffer, sizeof buffer, "%02lldm %02llds", total / 60, total % 60);
    } else if (total < 86400) {
        std::snprintf(buffer, sizeof buffer, "%02lldh %02lldm", total / 3600, total / 60 % 60);
    } else {
        // 93784 seconds give 1 day and 26 hours in all, of which 2 remain after the day: 01d 02h.
        std::snprintf(buffer, sizeof buffer, "%02lldd %02lldh", total / 86400, total / 3600 % 24);
    }
    return buffer;
}

std::string Format::VagueTime(float seconds) {
    if (!std::isfinite(seconds) || seconds > 9.2e11f) {
        return "Ages";
    }
    // Negative times end up here too, unlike in Time, which answers them with its fallback text.
    if (seconds < 60.0f) {
        return "<1m";
    }
    if (seconds < 3600.0f) {
        return std::to_string(static_cast<long long>(seconds / 60.0f)) + "m";
    }
    if (seconds < 86400.0f) {
        return std::to_string(static_cast<long long>(seconds / 3600.0f)) + "h";
    }
    return std::to_string(static_cast<long long>(seconds / 86400.0f)) + "d";
}

} // namespace UI
