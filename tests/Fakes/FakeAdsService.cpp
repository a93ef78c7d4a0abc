/*
 * Announces ad availability on the event bus; SetAvailable changes the set first, so a handler
 * asking about the placement gets the new answer, and updates announce available placements only.
 */
#include "Fakes/FakeAdsService.h"

#include "EventBus.h"

namespace Fakes {

void FakeAdsService::SetAvailable(const std::string& placement, bool available) {
    if (available) {
        Available.insert(placement);
    } else {
        Available.erase(placement);
    }
    EventBus::AdAvailabilityChanged(placement, available);
}

void FakeAdsService::UpdateAvailability(int64_t) {
    ++AvailabilityUpdates;
    for (const std::string& placement : Available) {
        EventBus::AdAvailabilityChanged(placement, true);
    }
}

} // namespace Fakes
