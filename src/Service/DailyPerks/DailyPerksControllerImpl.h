#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Service/DailyPerks/DailyPerksController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Platform {
class AuthUser;
}
namespace Service {
struct DailyPerksResponse;
}

namespace Service::DailyPerks {

// The daily perks service of the main scene. Created, it hands the authored perk tables to the rotation. Every
// backend answer is stored at once and announced on the next frame, which also arms one refresh for a second
// after the next reset. A failed request is tried again after 5 s, doubling to 120 s, and again at every sign-in
// (the first request of a first start comes before the player is signed in).
class DailyPerksControllerImpl final : public Platform::Component, public DailyPerksController {
public:
    static constexpr double FirstRetrySeconds = 5.0;
    static constexpr double MaxRetrySeconds = 120.0;

    DailyPerksControllerImpl();
    ~DailyPerksControllerImpl() override;

    void Initialize() override;
    void UpdateDailyPerks() override;
    int GetSecondsUntilReset() const override;

    // The device zone's offset from UTC at the current instant, in seconds.
    static int DeviceUtcOffsetSeconds(int64_t utcNow);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnAnswer(std::optional<DailyPerksResponse> response, std::optional<std::string> error);
    void OnAuthState(const Platform::AuthUser* user, bool signedIn);
    Platform::Routine Refresh(double seconds);
    Platform::Routine Retry(double seconds);

    int _serverUtcOffsetSeconds = 0;
    Platform::RoutineHandle _refreshRoutine;
    Platform::RoutineHandle _retryRoutine;
    double _retrySeconds = FirstRetrySeconds;
    bool _scheduleEvent = false;
    bool _initialized = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::DailyPerks
