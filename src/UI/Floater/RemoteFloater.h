#pragma once

#include "Game/BoostType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Service/Admin/AdminMessage.h"
#include "Service/RemoteEvents/RemoteEvent.h"
#include "UI/Floater/FloaterHighlight.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/RewardIcon.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UI::Floater {

// One bubble of the remote floater row. It stands for exactly one thing: a remote event, an admin message, a boost
// type, a prepared popup or the daily perks. A tap opens its details and never removes it; events and boosts show
// their remaining time, refreshed every 0.1 s.
class RemoteFloater final : public Platform::Component {
public:
    static constexpr float Size = 120.0f;
    static constexpr double TimerSeconds = 0.1;

    static RemoteFloater& Create(Platform::GameObject& parent);

    void Show(const Service::RemoteEvents::RemoteEvent& remoteEvent);
    void Show(const Service::Admin::AdminMessage& adminMessage);
    void Show(Game::BoostType boostType);
    void Show(const std::string& title, const std::string& text, const std::string& denyButtonText,
              const std::string& acceptButtonText, std::function<void()> acceptCallback,
              std::function<void()> destroyCallback);
    void ShowDailyPerks();

    void OnTap();

    const std::optional<Service::Admin::AdminMessage>& AdminMessage() const { return _adminMessage; }
    const std::optional<Service::RemoteEvents::RemoteEvent>& RemoteEvent() const { return _remoteEvent; }
    std::optional<Game::BoostType> BoostType() const { return _boostType; }
    bool IsDailyPerkFloater = false;

    Platform::Ui::Button* TapTarget() const { return _button.Get(); }
    Platform::Ui::Label* TimerText() const { return _timerText.Get(); }
    RewardIcon* Icon() const { return _rewardIcon.Get(); }

    // A button label given as a term: its translation, or the text itself (upper-cased) when it is no term.
    static std::string ButtonLabel(const std::string& termOrText);
    // A text from outside shown as plain text in a title, which reads tags: its angle brackets cannot open one.
    static std::string PlainTitle(const std::string& text);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Activate();
    void UpdateTimerText();
    Platform::Routine TimerUpdate();

    Platform::Ref<FloaterHighlight> _floaterHighlight;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<RewardIcon> _rewardIcon;
    Platform::Ref<Platform::Ui::Label> _timerText;
    std::optional<Service::Admin::AdminMessage> _adminMessage;
    std::optional<Service::RemoteEvents::RemoteEvent> _remoteEvent;
    Platform::RoutineHandle _timerRoutine;
    std::optional<Game::BoostType> _boostType;
    std::shared_ptr<GenericPopupV2::GenericPopupData> _genericPopupData;
    uint64_t _tapListener = 0;
};

} // namespace UI::Floater
