/*
 * Turns numbers, durations, timestamps and counts into display text. Decimal output goes through
 * one rounding and grouping path, which ends in Fixed. From ten million up, Money and Damage take
 * a power of ten from GetOrderOfMagnitudeCategory, divide by it, and append a suffix looked up in
 * shared tables. Those tables belong to one number format at a time, are built at the first large
 * number if Initialize has not run, and are rebuilt by InitializePowers. Both the power and the
 * suffix depend on the current format, so the tables must be ready before either is asked for.
 */
#include "Game/Format.h"

#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <locale>
#include <utility>
#include <vector>

namespace Game {

namespace {

using Settings::SettingsController;

constexpr int LastNamedPower = 90; // the last power with a name of its own; letter pairs follow
constexpr int FirstBigPower = 93;  // "ba"
constexpr int LastBigPower = 303;  // "ds"; powers from 305 on show the cap text
constexpr unsigned CapPower = 305;
constexpr int MaxFixedDecimals = 20; // more than any format asks for; keeps the digit buffer bounded

// The longest duration a signed 64-bit count of 100-nanosecond ticks holds, in whole seconds.
constexpr double LongestDurationSeconds = 922337203685.0;

// The state shared by the suffix functions. isInitialized covers the whole set, including
// bigPowers; a direct InitializePowers call fills the other tables but leaves the flag as it was.
struct Tables {
    bool isInitialized = false;
    std::string currentNumberFormat{SettingsController::NumberFormatDefault};
    // Indexed by power / 3 for the powers 0, 3, ..., 90.
    std::array<std::string, LastNamedPower / 3 + 1> powers;
    // What this holds depends on the format: translated short names, "E" with the power, or
    // letters. For "scientific" it stays empty, because GetNumberSuffix answers before reading it.
    std::array<std::string, LastNamedPower / 3 + 1> powersShort;
    // Indexed by (power - 93) / 3 for the powers 93, 96, ..., 303.
    std::array<std::string, (LastBigPower - FirstBigPower) / 3 + 1> bigPowers;
    std::vector<int> powerNumbers;
};

// Built at the first call and the same object afterwards, so a change of format is seen at once by
// every function here.
Tables& State() {
    static Tables tables;
    return tables;
}

bool IsFormat(std::string_view format) {
    return State().currentNumberFormat == format;
}

// The language-neutral letters of the "idle" format: M, B, T, then aa (10^15) to az (10^90).
std::string IdleSuffix(int power) {
    switch (power) {
    case 6:
        return "M";
    case 9:
        return "B";
    case 12:
        return "T";
    default:
        return std::string{'a', static_cast<char>('a' + (power - 15) / 3)};
    }
}

std::string PowerTerm(int power, bool isShort) {
    return "Num/TenTTP" + std::to_string(power) + (isShort ? "S" : "");
}

// Adds one unit in the last place to a run of decimal digits with an optional '.', carrying leftwards.
void IncrementMagnitude(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') {
            continue;
        }
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The magnitude of a finite value with that many decimals, rounded half away from zero on its exact binary value.
std::string RoundedMagnitude(double magnitude, int decimals) {
    // A tie needs exactly one more decimal to be written exactly: magnitude = odd * 2^exponent with
    // exponent == -(decimals + 1), so the digit after the last kept one is a 5 with nothing behind it.
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1). Scaling it by 2^53 makes it a whole number without
    // losing a bit, since a double has 53 significant bits. Zero is left out because the loop that
    // strips factors of two would not end on it.
    const double fraction = std::frexp(magnitude, &exponent);
    bool isTie = false;
    if (fraction != 0.0) {
        auto odd = static_cast<uint64_t>(std::ldexp(fraction, 53));
        exponent -= 53;
        while ((odd & 1U) == 0) {
            odd >>= 1U;
            ++exponent;
        }
        // For 0.125 with two decimals the loop ends at odd = 1 and exponent = -3, which equals -(2
        // + 1), so it is a tie. 1.005 is stored slightly below its written value, is no tie, and
        // gives "1.00".
        isTie = exponent == -(decimals + 1);
    }
    // Room for the longest case: 309 digits before the point, the point, and 21 decimals (the
    // clamped 20 plus one for a tie). A higher decimal limit needs a larger buffer.
    std::array<char, 400> buffer{};
    const int precision = isTie ? decimals + 1 : decimals;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, precision);
    std::string digits(buffer.data(), result.ptr);
    // to_chars settles a tie towards the even digit, so ties are rounded by hand. 0.125 is written
    // exactly as "0.125", cut to "0.12" and raised to "0.13". With no decimals 2.5 leaves "2."
    // after the cut, so the point goes too before the step up to "3".
    if (isTie) {
        digits.pop_back();
        if (!digits.empty() && digits.back() == '.') {
            digits.pop_back();
        }
        IncrementMagnitude(digits);
    }
    return digits;
}

void GroupThousands(std::string& digits) {
    const std::size_t end = std::min(digits.find('.'), digits.size());
    // Runs from the point leftwards, so an insertion does not shift the positions still to come:
    // "1234567.50" becomes "1234,567.50", then "1,234,567.50". The strict comparison keeps "123"
    // from getting a leading comma.
    for (std::size_t at = end; at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
}

// "{0:N<decimals>}" of the invariant culture (grouped), or "{0:0.00}"-like when not grouped. A result that rounds
// to zero carries no sign.
std::string Fixed(double value, int decimals, bool grouped) {
    if (!std::isfinite(value)) {
        return std::string(Format::CapText);
    }
    decimals = std::clamp(decimals, 0, MaxFixedDecimals);
    std::string digits = RoundedMagnitude(std::fabs(value), decimals);
    if (grouped) {
        GroupThousands(digits);
    }
    // Looks at the rounded digits, not at the value: -0.001 with two decimals is not zero itself
    // but prints as "0.00", and must lose its sign.
    const bool isZero = digits.find_first_of("123456789") == std::string::npos;
    return (std::signbit(value) && !isZero ? "-" : "") + digits;
}

std::string N(double value, int decimals) {
    return Fixed(value, decimals, true);
}

// Takes sign and magnitude apart, so that the full unsigned range and the lowest signed value both
// fit.
std::string GroupedInteger(uint64_t magnitude, bool negative) {
    std::string digits = std::to_string(magnitude);
    GroupThousands(digits);
    return negative ? "-" + digits : digits;
}

// Builds the tables once: the invariant locale, the powers 6 to 90, the suffixes and the letter pairs.
void EnsureInitialized() {
    Tables& tables = State();
    if (tables.isInitialized) {
        return;
    }
    // Our own texts never read the locale; this keeps any library formatting to the same invariant form.
    std::locale::global(std::locale::classic());
    // An earlier direct InitializePowers call may have filled the list already; clearing it avoids
    // duplicates.
    tables.powerNumbers.clear();
    for (int power = 6; power <= LastNamedPower; power += 3) {
        tables.powerNumbers.push_back(power);
    }
    // Reads the format from the settings. An override given to InitializePowers therefore lasts
    // only if the tables were initialized before it.
    Format::InitializePowers();
    for (std::size_t k = 0; k < tables.bigPowers.size(); ++k) {
        // Counting goes on after az, at pair number 26: k = 0 gives "ba" for 10^93, and k = 70
        // gives 96 = 3 * 26 + 18, so "ds" for 10^303. The pairs do not depend on the format or
        // language, so InitializePowers leaves them alone.
        tables.bigPowers[k] = {static_cast<char>('a' + (26 + k) / 26), static_cast<char>('a' + (26 + k) % 26)};
    }
    tables.isInitialized = true;
}

std::string GetNumberSuffix(bool longString, int power) {
    EnsureInitialized();
    const Tables& tables = State();
    // The unsigned conversion turns a negative power, such as the lowest int for an unusable
    // number, into a huge one. One comparison thus catches both ends before the power is used as
    // an index.
    if (static_cast<unsigned>(power) >= CapPower) {
        return std::string(Format::CapText);
    }
    if (IsFormat(SettingsController::NumberFormatScientific)) {
        return "x10<sup>" + std::to_string(power) + "</sup>";
    }
    if (power % 3 != 0) {
        // Only "scientific" asks for powers between the multiples of 3.
        return std::string(Format::CapText);
    }
    if (power >= FirstBigPower) {
        return tables.bigPowers[static_cast<std::size_t>((power - FirstBigPower) / 3)];
    }
    const auto index = static_cast<std::size_t>(power / 3);
    if (IsFormat(SettingsController::NumberFormatDefault) && longString) {
        return tables.powers[index];
    }
    return tables.powersShort[index];
}

std::string MoneyDivider(bool withLinebreak, bool longString) {
    if (withLinebreak) {
        return "\n";
    }
    return longString ? " " : "";
}

std::string MoneyPostfix(int power, bool longString, bool withLinebreak) {
    // The letter pairs from 10^93 on follow the number directly even in the "default" format,
    // without a blank, a line break or small capitals.
    const bool isDefault = IsFormat(SettingsController::NumberFormatDefault) && power < FirstBigPower;
    if (isDefault && longString) {
        return MoneyDivider(withLinebreak, true) + "<smallcaps><size=60%>" + GetNumberSuffix(true, power) +
               "</size></smallcaps>";
    }
    return MoneyDivider(isDefault && withLinebreak, false) + GetNumberSuffix(false, power);
}

double PowerOfTen(int power) {
    return std::pow(10.0, static_cast<double>(power));
}

std::string TwoDigits(int64_t part) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(part));
    return buffer;
}

// The whole parts of a duration rounded to milliseconds, without sign.
struct DurationParts {
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
};

// Rounding to milliseconds comes before the cut to whole seconds: 1.9996 s counts as 2 s, 1.9994 s
// as 1 s. 90061 s gives 1 day, 1 hour, 1 minute and 1 second; days are not wrapped. Callers check
// IsBeyondLongestDuration first, which keeps the millisecond count within 64 bits.
DurationParts PartsOf(double seconds) {
    const int64_t milliseconds = std::llround(seconds * 1000.0);
    const int64_t totalSeconds = (milliseconds < 0 ? -milliseconds : milliseconds) / 1000;
    return {totalSeconds / 86400, totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60};
}

bool IsBeyondLongestDuration(double seconds) {
    return std::isnan(seconds) || std::fabs(seconds) > LongestDurationSeconds;
}

// Default arguments are not part of a function's type, so Loca gets this one-parameter form
// instead of Money itself.
std::string MoneyForLoca(double money) {
    return Format::Money(money);
}

} // namespace

void Format::Initialize() {
    EnsureInitialized();
    Library::Loca::SetMoneyFormatter(&MoneyForLoca);
}

void Format::InitializePowers(std::optional<std::string_view> overrideNumberFormat) {
    Tables& tables = State();
    if (tables.powerNumbers.empty()) {
        for (int power = 6; power <= LastNamedPower; power += 3) {
            tables.powerNumbers.push_back(power);
        }
    }
    // The name is copied before the current format is overwritten, so an override that views
    // CurrentNumberFormat() stays valid.
    std::string format =
        overrideNumberFormat.has_value() ? std::string(*overrideNumberFormat) : SettingsController::GetNumberFormat();
    if (format != SettingsController::NumberFormatScientific && format != SettingsController::NumberFormatCalculator &&
        format != SettingsController::NumberFormatIdleGame) {
        format = SettingsController::NumberFormatDefault;
    }
    // Must be set before the loop below, where IsFormat reads it to choose the short suffixes.
    tables.currentNumberFormat = std::move(format);

    // Clears what the previous format left behind. The entries for the powers 0 and 3 stay empty,
    // as the loop starts at 6.
    tables.powers.fill(std::string());
    tables.powersShort.fill(std::string());
    for (const int power : tables.powerNumbers) {
        const auto index = static_cast<std::size_t>(power / 3);
        // A missing translation falls back to the short name and then to the letters, never to a bare mantissa.
        const std::string letters = IdleSuffix(power);
        const std::string shortName = Library::Loca::Get(PowerTerm(power, true)).value_or(letters);
        tables.powers[index] = Library::Loca::Get(PowerTerm(power, false)).value_or(shortName);
        if (IsFormat(SettingsController::NumberFormatDefault)) {
            tables.powersShort[index] = shortName;
        } else if (IsFormat(SettingsController::NumberFormatCalculator)) {
            tables.powersShort[index] = "<size=75%>E</size>" + std::to_string(power);
        } else if (IsFormat(SettingsController::NumberFormatIdleGame)) {
            tables.powersShort[index] = letters;
        }
    }
}

// Refers to the shared state, so the text changes with the next InitializePowers; copy it to keep
// the old name.
const std::string& Format::CurrentNumberFormat() {
    return State().currentNumberFormat;
}

std::string Format::Money(double number, bool longString, bool noDecimals, bool withLinebreak) {
    if (!std::isfinite(number)) {
        return std::string(CapText);
    }
    if (number < 100.0 && !noDecimals) {
        return N(number, 2);
    }
    // The limits apply to the unrounded number, so 9999999.7 still takes this branch and prints
    // "10,000,000".
    if (number < 1e7) {
        return N(number, 0);
    }
    // Comes before the power is determined, because "scientific" keeps powers that other formats
    // cut to a multiple of 3. In the "idle" format 12345678 has power 7, cut to 6, and gives
    // "12.346M".
    EnsureInitialized();
    const int power = GetOrderOfMagnitudeCategory(number);
    return N(number / PowerOfTen(power), 3) + MoneyPostfix(power, longString, withLinebreak);
}

std::string Format::LongMoney(double number, bool withLinebreaks) {
    return Money(number, true, false, withLinebreaks);
}

std::string Format::LongMoneyWithIcon(double number) {
    return "<sprite name=credits>" + Money(number, true, false, false);
}

std::string Format::EventMilestoneTargetNumValue(double number) {
    return Money(number, false, true, false);
}

std::string Format::Damage(double damage, bool noDecimals) {
    if (!std::isfinite(damage)) {
        return std::string(CapText);
    }
    if (damage < 1000.0 && !noDecimals) {
        return N(damage, 2);
    }
    if (damage < 1e7) {
        return N(damage, 0);
    }
    EnsureInitialized();
    const int power = GetOrderOfMagnitudeCategory(damage);
    return N(damage / PowerOfTen(power), 3) + GetNumberSuffix(false, power);
}

std::string Format::Soulballs(double number) {
    // NaN fails the comparison and so reaches Damage, which returns the cap text.
    return number < 1000.0 ? N(number, 0) : Damage(number, false);
}

std::string Format::Premium(int64_t number) {
    const bool negative = number < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude has
    // no signed counterpart.
    const uint64_t magnitude = negative ? 0U - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    return GroupedInteger(magnitude, negative);
}

std::string Format::PremiumWithIcon(int64_t number) {
    return "<sprite name=\"prism\">" + Premium(number);
}

std::string Format::SafePremiumWithIcon(int64_t number) {
    return "<sprite name=\"prism_effect\">" + Premium(number);
}

std::string Format::SkillFragmentsWithIcon(int64_t number) {
    return "<sprite name=\"skill_glow\">" + Premium(number);
}

std::string Format::PremiumPerkTicketWithIcon(int amount) {
    const std::string_view term =
        Library::Loca::CountedTerm(amount, "DailyPerks/PremiumPerkTicket", "DailyPerks/PremiumPerkTickets");
    return "<sprite name=premium_ticket><smallcaps>" + Premium(amount) + " " + Library::Loca::Get(term).value_or("") +
           "</smallcaps>";
}

std::string Format::PremiumPerkTicketWithIconShort(int amount) {
    return "<sprite name=premium_ticket>" + Premium(amount) + " " +
           Library::Loca::Get("DailyPerks/PremiumPerkTicketsShort").value_or("");
}

std::string Format::NumHits(uint64_t count) {
    return GroupedInteger(count, false);
}

std::string Format::Percent(double number, int digits) {
    if (!std::isfinite(number)) {
        return std::string(CapText) + "%";
    }
    if (number < 1e6) {
        const double value = number * 100.0;
        if (digits <= 0) {
            // N alone would round halves away from zero. Rounding first makes 0.125, which is 12.5
            // percent, "12%" instead of "13%".
            return N(std::nearbyint(value), 0) + "%";
        }
        return N(value, digits) + "%";
    }
    // The product is at least 10^8 here, so Damage uses a suffix and the requested digits play no
    // part. If the multiplication overflows to infinity, Damage returns the cap text.
    return Damage(number * 100.0, false) + "%";
}

std::string Format::Number(double number, int decimals) {
    return N(number, decimals);
}

std::string Format::Time(float seconds) {
    const double value = seconds;
    if (IsBeyondLongestDuration(value)) {
        return "Ages!";
    }
    const DurationParts parts = PartsOf(value);
    if (value < MINUTE) {
        return TwoDigits(parts.seconds) + "s";
    }
    if (value < HOUR) {
        return TwoDigits(parts.minutes) + "m " + TwoDigits(parts.seconds) + "s";
    }
    if (value < DAY) {
        return TwoDigits(parts.hours) + "h " + TwoDigits(parts.minutes) + "m";
    }
    return TwoDigits(parts.days) + "d " + TwoDigits(parts.hours) + "h";
}

std::string Format::VagueTime(float seconds) {
    const double value = seconds;
    if (IsBeyondLongestDuration(value)) {
        return "Ages";
    }
    const DurationParts parts = PartsOf(value);
    if (value < MINUTE) {
        return "<1m";
    }
    if (value < HOUR) {
        return TwoDigits(parts.minutes) + "m";
    }
    if (value < DAY) {
        return TwoDigits(parts.hours) + "h";
    }
    return TwoDigits(parts.days) + "d";
}

std::string Format::ShortTimeInSeconds(float seconds) {
    return Fixed(seconds, 2, false) + "s";
}

std::string Format::Date(int64_t timestamp) {
    const auto moment = static_cast<std::time_t>(timestamp);
    std::tm local{};
    // A time whose year does not fit the calendar fields makes localtime_r fail, and the result is
    // an empty text.
    if (localtime_r(&moment, &local) == nullptr) {
        return std::string();
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

// The table must stay in descending order with the subtractive pairs as entries of their own: 1994
// takes M, CM, XC and IV, leaving 994, 94, 4 and 0. From 4000 on, M simply repeats.
std::string Format::RomanNumeral(int value) {
    static constexpr std::array<std::pair<std::string_view, int>, 13> RomanNumbersDict{{
        {"M", 1000},
        {"CM", 900},
        {"D", 500},
        {"CD", 400},
        {"C", 100},
        {"XC", 90},
        {"L", 50},
        {"XL", 40},
        {"X", 10},
        {"IX", 9},
        {"V", 5},
        {"IV", 4},
        {"I", 1},
    }};
    std::string text;
    for (const auto& [symbol, amount] : RomanNumbersDict) {
        for (; value >= amount; value -= amount) {
            text += symbol;
        }
    }
    return text;
}

int Format::GetOrderOfMagnitudeCategory(double number) {
    const double logarithm = std::log10(number);
    // The conversion of a non-finite logarithm is undefined in C++; it stands for the lowest int, as a saturating
    // conversion of positive infinity gives there.
    if (!std::isfinite(logarithm) || std::fabs(logarithm) >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::min();
    }
    const int power = static_cast<int>(logarithm);
    if (IsFormat(Game::Settings::SettingsController::NumberFormatScientific)) {
        return power;
    }
    // Integer division drops the remainder: 2.5e8 has power 8, cut to 6, so its mantissa is 250.
    return power / 3 * 3;
}

void Format::ResetForTests() {
    // The next large number builds the tables again from the settings. The global locale set
    // during initialization stays in place.
    State() = Tables{};
    Library::Loca::SetMoneyFormatter(nullptr);
}

} // namespace Game
