#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <string>

namespace Platform::Ui {
class Label;
}

namespace UI {

// The small-caps text over the field that tells what is special about it right now: the live event's counter,
// auto-merge at work, the countdown to the final spurt and a running final or frenzy spurt. It shows only while one
// of these applies and rebuilds its text every tenth of a second.
class FieldOverlayStatusTextController : public Platform::Component {
public:
    static constexpr float RefreshSeconds = 0.1f;

    void SetText(Platform::Ui::Label* text);
    bool IsShown() const { return _isShown; }

    // The lines for the current state, without the small-caps tag.
    const std::string& BuildLines();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSuddenDeathStatus(int mode);
    void OnAutoMergeStatus(int status);
    void UpdateBoostStatus();
    void UpdateText();
    void Show();
    void Hide();

    Platform::Ref<Platform::Ui::Label> _text;
    // -1 off, 0 countdown running, 1 or 2 final spurt running (2 when a boost forced it at once).
    int _suddenDeathMode = -1;
    // -1 none, 1 a merge is running.
    int _autoMergeStatus = -1;
    bool _isHitCounterEvent = false;
    bool _isTotalDamageEvent = false;
    bool _isEventWithRandomizedEffectTypes = false;
    bool _isSuddenDeathFromRandomizedEventBoostEffect = false;
    bool _isShown = false;
    float _refreshIn = 0.0f;
    // Reused by every rebuild.
    std::string _sb;
};

} // namespace UI
