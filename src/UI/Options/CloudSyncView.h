#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Service/Cloud/CloudState.h"

#include <cstdint>
#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
} // namespace Platform::Ui

namespace UI::Options {

// The cloud-save block of the options popup: whether cloud save is connected or the player signed in, how long ago
// the last cloud sync was and how long ago the game last saved on this device, refreshed every 0.25 s while shown.
// It only reads state.
class CloudSyncView final : public Platform::Component {
public:
    static constexpr double RefreshSeconds = 0.25;

    // What the block shows for a state of the services (all times in seconds).
    struct Texts {
        bool showStatusImage = false;
        std::string status;
        std::string lastSync;
        std::string lastLocalSave;
    };
    struct Inputs {
        bool signedIn = false;
        Service::Cloud::CloudState state = Service::Cloud::CloudState::Disconnected;
        // Device seconds of the last upload's start and of the last pending-writes report; 0 for none.
        int64_t lastSyncTimestamp = 0;
        int64_t lastPendingWriteFinishedTimestamp = 0;
        int64_t now = 0;
        // Real seconds since start-up, now and at the last local save.
        double realNow = 0.0;
        double lastLocalSaveTime = 0.0;
        // The backend answered the game's last call: a connection it no longer answers is not shown as connected.
        bool answering = true;
    };
    static Texts Describe(const Inputs& inputs);

    // Builds the block (900 x 360) inside parent, its centre at position from the parent's.
    static CloudSyncView& Create(Platform::GameObject& parent, Platform::Vec2 position = {});

    // Reads the services and shows them; nothing while the sign-in, cloud save or the clock is missing.
    void UpdateStatus();

    Platform::Ui::Label* Title() const;
    Platform::Ui::Label* StatusLabel() const;
    Platform::Ui::Label* LastSyncLabel() const;
    Platform::Ui::Label* LastLocalSaveLabel() const;
    Platform::Ui::Image* StatusImage() const;

protected:
    void OnEnable() override;

private:
    Platform::Routine Refresh();

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Image> _syncStatusImage;
    Platform::Ref<Platform::Ui::Label> _syncStatusLabel;
    Platform::Ref<Platform::Ui::Label> _lastSyncLabel;
    Platform::Ref<Platform::Ui::Label> _lastLocalSaveLabel;
    // Part of the layout and never shown.
    Platform::Ref<Platform::Ui::Button> _forceSyncDebugButton;
    bool _isAuthenticated = false;
    bool _isConnected = false;
};

} // namespace UI::Options
