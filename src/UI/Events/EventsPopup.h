#pragma once

#include "Game/Events/EventStatus.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
} // namespace Platform::Ui
namespace Model::EventGameStates {
class EventState;
}

namespace UI {
class RewardSlot;
class UIController;
namespace Options {
class MorePopupSimpleOverlay;
}
} // namespace UI

namespace UI::Events {

class EventIcon;

// One milestone of an event: its number and goal, its reward, the progress towards it and the button that
// collects it once reached. Also the best-level row of a cleared event in the details popup.
class EventMilestoneView final : public Platform::Component {
public:
    static EventMilestoneView& Create(Platform::GameObject& column);

    void Initialize(Model::EventGameStates::EventState& eventState, int milestoneIndex);
    // The best-level row: current is the running run's best level when it is this event's, else -1.
    void InitializeForMaxLevelReached(Model::EventGameStates::EventState& eventState, int currentMaxLevelReached);
    void UpdateFields();
    void OnActionButton();

    Platform::Ui::Button* ActionButton() const { return _actionButton.Get(); }
    Platform::Ui::Label* ProgressLabel() const { return _progressLabel.Get(); }
    Platform::Ui::Label* Details() const { return _detailsText.Get(); }

protected:
    void OnDestroy() override;

private:
    void OnEventMilestoneReached(std::string_view eventId, int milestoneIndex, bool awarded);
    void OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus status);

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _detailsText;
    Platform::Ref<RewardSlot> _rewardSlot;
    Platform::Ref<Platform::GameObject> _progress;
    Platform::Ref<Platform::Ui::Image> _progressFill;
    Platform::Ref<Platform::Ui::Label> _progressLabel;
    Platform::Ref<Platform::Ui::Button> _actionButton;
    Platform::Ref<Platform::Ui::Label> _actionButtonText;
    Model::EventGameStates::EventState* _eventState = nullptr;
    int _milestoneIndex = -1;
    bool _subscribed = false;
};

// The events popup: the overview of every live event grouped by status with one action each, and the tab of the
// event joined, with its time left, milestones and the switch between it and the home game. A new popup on every
// open, destroyed when it closes.
class EventsPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    static EventsPopup* ShowOverview(UIController& ui);
    static EventsPopup* ShowCurrentEvent(UIController& ui);
    // The overview with the help overlay open.
    static EventsPopup* ShowHelp(UIController& ui);
    static void HideEventsPopup();
    static EventsPopup* Current();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    bool IsOnCurrentEventTab() const { return _currentTab; }
    // The overview's rows in screen order: an event id, or a header's term.
    const std::vector<std::string>& OverviewOrder() const { return _overviewOrder; }
    // The action button of the overview row of the event with this config id; null when it has none.
    Platform::Ui::Button* RowButton(std::string_view configId) const;
    Platform::Ui::Button* CurrentTabToggle() const { return _currentToggle.Get(); }
    Platform::Ui::Button* SwitchButton() const { return _switchButton.Get(); }
    const std::vector<Platform::Ref<EventMilestoneView>>& MilestoneViews() const { return _milestoneViews; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static EventsPopup* Open(UIController& ui);
    void ShowTab(bool currentTab);
    void Rebuild();
    void BuildOverview(Platform::GameObject& column);
    void BuildCurrentEvent(Platform::GameObject& column);
    void UpdateCurrentEventTexts();
    void OnEventStatusChange(std::string_view, Game::Events::EventStatus) { _dirty = true; }
    // A milestone row follows its own milestone: the list stays as it is.
    void OnMilestone(std::string_view, int, bool) {}

    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _footerText;
    Platform::Ref<Platform::Ui::Button> _overviewToggle;
    Platform::Ref<Platform::Ui::Button> _currentToggle;
    Platform::Ref<Platform::Ui::Label> _currentToggleText;
    Platform::Ref<Platform::GameObject> _content;
    // The list built last and which tab it was, so that a rebuild of the same tab keeps where it was scrolled to.
    Platform::Ref<Platform::GameObject> _column;
    bool _columnIsCurrentTab = false;
    Platform::Ref<Platform::GameObject> _panel;
    Platform::Ref<Options::MorePopupSimpleOverlay> _overlayHelpPanel;
    Platform::Ref<Platform::Ui::Label> _timeLeftText;
    Platform::Ref<Platform::Ui::Label> _idleWarning;
    Platform::Ref<Platform::Ui::Button> _switchButton;
    Platform::Ref<Platform::Ui::Label> _switchButtonText;
    std::vector<Platform::Ref<EventMilestoneView>> _milestoneViews;
    std::vector<std::pair<std::string, Platform::Ref<Platform::Ui::Button>>> _rowButtons;
    std::vector<std::string> _overviewOrder;
    Model::EventGameStates::EventState* _shownEvent = nullptr;
    bool _currentTab = false;
    bool _dirty = false;
    float _sinceTimeLeft = 0.0f;
};

// One event in detail: name, icon, status, description, milestones and the one action its status allows (join,
// switch, finish collecting what was reached, or leave a cleared event). Closing it on an event pending its finish
// finishes it.
class EventDetailsPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    // Null when one is open already or there is no popup layer.
    static EventDetailsPopup* Show(UIController& ui, Model::EventGameStates::EventState& eventState);
    static void HideEventDetailsPopup();
    static EventDetailsPopup* Current();

    void UpdateButton();
    void OnActionButton();
    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    Platform::Ui::Button* ActionButton() const { return _actionButton.Get(); }
    Platform::Ui::Label* ActionButtonText() const { return _actionButtonText.Get(); }
    Platform::Ui::Label* HeaderDetails() const { return _headerDetailsText.Get(); }
    Model::EventGameStates::EventState* Shown() const { return _eventState; }
    const std::vector<Platform::Ref<EventMilestoneView>>& MilestoneViews() const { return _milestoneViews; }

protected:
    void OnDestroy() override;

private:
    void Fill(Model::EventGameStates::EventState& eventState);
    void OnEventMilestoneReached(std::string_view, int, bool) { UpdateButton(); }

    Platform::Ref<Platform::Ui::Label> _headerTitleText;
    Platform::Ref<Platform::Ui::Label> _headerDetailsText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::GameObject> _milestonesParent;
    Platform::Ref<Platform::GameObject> _clearedOverlayCheckmark;
    Platform::Ref<Platform::Ui::Button> _actionButton;
    Platform::Ref<Platform::Ui::Label> _actionButtonText;
    std::vector<Platform::Ref<EventMilestoneView>> _milestoneViews;
    Model::EventGameStates::EventState* _eventState = nullptr;
    bool _finishing = false;
};

} // namespace UI::Events
