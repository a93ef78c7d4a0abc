/*
 * Chooses the one sale to show and announces its status on the event bus. A fetched configuration,
 * or a change time that has passed, leads to reading the text again and to ProcessConfig. That
 * replaces the current sale and the list of change times, which in turn decides when
 * ProcessTimings acts next.
 */
#include "Service/Sales/BoostItemSalesControllerImpl.h"

#include "EventBus.h"
#include "Platform/Log/Log.h"
#include "Service/RemoteConfigController.h"
#include "Service/RemoteConfigKeys.h"

#include <algorithm>
#include <utility>

namespace Service::Sales {

BoostItemSalesControllerImpl::BoostItemSalesControllerImpl(std::function<int64_t()> serverNow)
    : _serverNow(std::move(serverNow)) {
    EventBus::OnRemoteConfigFetched.Add(this, [this] { ProcessConfig(ReadConfig(), _serverNow()); });
}

BoostItemSalesControllerImpl::~BoostItemSalesControllerImpl() {
    EventBus::OnRemoteConfigFetched.Remove(this);
}

std::optional<BoostItemSalesConfig> BoostItemSalesControllerImpl::ReadConfig() {
    const RemoteConfigController* remote = RemoteConfigController::Instance;
    const std::optional<std::string> text =
        remote != nullptr ? remote->GetString(RemoteConfigKeys::BoostItemSales) : std::nullopt;
    if (!text.has_value()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<BoostItemSalesConfig> config = BoostItemSalesConfig::Parse(*text, &error);
    if (!config) {
        Platform::Log::Warning("The boost-item sales cannot be read: " + error);
    }
    return config;
}

void BoostItemSalesControllerImpl::ProcessTimings(int64_t serverNow) {
    // A change time equal to now waits for the next call.
    if (std::any_of(_changeTimes.begin(), _changeTimes.end(), [serverNow](int64_t t) { return t < serverNow; })) {
        // If the configuration cannot be read now, ProcessConfig returns before touching the
        // change times, so the next call tries again.
        ProcessConfig(ReadConfig(), serverNow);
    }
}

void BoostItemSalesControllerImpl::ProcessConfig(const std::optional<BoostItemSalesConfig>& config, int64_t now) {
    if (!config.has_value()) {
        return;
    }
    _changeTimes.clear();
    // Copied before the current sale is replaced; an empty id stands for no previous sale.
    const std::string previousId = _currentSale ? _currentSale->Id : std::string();
    const BoostItemSale* current = nullptr;
    for (const BoostItemSale& sale : config->Sales) {
        if (now < sale.EndTimestamp && (current == nullptr || sale.StartTimestamp < current->StartTimestamp)) {
            current = &sale;
        }
    }
    for (const BoostItemSale& sale : config->Sales) {
        if (sale.EndTimestamp < now) {
            continue;
        }
        // Strict comparisons match those in ProcessTimings. With times 100, 200 and 300: at 150
        // the kept time is 200, at 200 it is still 200, and at 201 it becomes 300.
        _changeTimes.push_back(sale.StartTimestamp < now          ? sale.EndTimestamp
                               : sale.AnnouncementTimestamp < now ? sale.StartTimestamp
                                                                  : sale.AnnouncementTimestamp);
    }
    if (current != nullptr) {
        _currentSale = *current;
        // The old sale's end is announced before the new sale's status, but CurrentSale already
        // returns the new one by then. A sale removed from the configuration is reported as ended
        // too.
        if (!previousId.empty() && previousId != _currentSale->Id) {
            EventBus::BoostItemSaleUpdated(BoostItemSaleStatus::Ended, previousId);
        }
        EventBus::BoostItemSaleUpdated(_currentSale->GetStatus(now), _currentSale->Id);
    } else {
        _currentSale.reset();
        if (!previousId.empty()) {
            EventBus::BoostItemSaleUpdated(BoostItemSaleStatus::Ended, previousId);
        }
    }
}

} // namespace Service::Sales
