#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"

#include <cstdint>
#include <string>

namespace UI {

// The HUD's hint while a new daily offer waits in the shop: how long until the daily reset, and a button that
// opens the shop page.
class DailyOfferHintView final : public Platform::Component {
public:
    static constexpr double TimerSeconds = 0.1;

    static DailyOfferHintView& Create(Platform::GameObject& parent);

    void OnDailyPerksUpdated();
    // The title, the button and the countdown in the language and number format now chosen.
    void SetTexts();
    // The body for that many seconds to the reset: exact within the last hour, vague before.
    static std::string BodyText(int seconds);

    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Body() const { return _body.Get(); }
    Platform::Ui::Button* ShowButton() const { return _button.Get(); }
    bool IsCounting() const { return !_timerUpdate.IsEmpty() && IsRoutineRunning(_timerUpdate); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Routine TimerUpdate();

    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _body;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::RoutineHandle _timerUpdate;
    uint64_t _listener = 0;
    bool _subscribed = false;
};

} // namespace UI
