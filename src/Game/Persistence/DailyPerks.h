#pragma once

namespace Game::Persistence {

// Saved state of the daily perks and the premium perk tickets.
struct DailyPerks {
    int UnlockedDailyPerks = 0;
    bool HasNewDailyPerk = false;
    bool HasNewPremiumPerk = false;
    bool HasNewDailyAdOffer = false;
    bool HasNewDailyPremiumOffer = false;
    int UnlockedPremiumPerks = 0;
    int NumPremiumPerkTickets = 0;
    // The server's offset of the player's day from UTC, in seconds.
    int UtcOffsetSeconds = 0;
    // The server's number of the current day.
    int NumberedDay = 0;

    // The news of a day that other counted after this record was last told of one (a later NumberedDay): that
    // day's perk and offers wait here too. The backend counts each day once, so a record that replaces the one
    // that heard of the day must take its news along, or no installation can ever claim that day.
    void TakeNewerDayFrom(const DailyPerks& other) {
        if (other.NumberedDay <= NumberedDay) {
            return;
        }
        NumberedDay = other.NumberedDay;
        UtcOffsetSeconds = other.UtcOffsetSeconds;
        HasNewDailyPerk = HasNewDailyPerk || other.HasNewDailyPerk;
        HasNewPremiumPerk = HasNewPremiumPerk || other.HasNewPremiumPerk;
        HasNewDailyAdOffer = HasNewDailyAdOffer || other.HasNewDailyAdOffer;
        HasNewDailyPremiumOffer = HasNewDailyPremiumOffer || other.HasNewDailyPremiumOffer;
    }

    // A perk waits, one was claimed or a ticket is owned; the two shop-offer flags do not count.
    bool HasDailyPerksUnlocked() const {
        return HasNewDailyPerk || HasNewPremiumPerk || UnlockedDailyPerks > 0 || UnlockedPremiumPerks > 0 ||
               NumPremiumPerkTickets > 0;
    }
};

} // namespace Game::Persistence
