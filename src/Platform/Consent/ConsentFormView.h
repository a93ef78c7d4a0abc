#pragma once

#include "Platform/Scene/Component.h"

#include <string>
#include <string_view>

namespace Platform {

class ConsentPlatform;

// The consent platform's form on screen: a full-screen panel over the app with a title, an explanation and two
// buttons, ConsentForm/Panel/Grant and ConsentForm/Panel/Refuse. A press answers the platform, which then
// removes the form.
class ConsentFormView : public Component {
public:
    static constexpr std::string_view ObjectName = "ConsentForm";

    // Builds the form as the last child of parent, stretched over it, answering to platform.
    static ConsentFormView& Show(GameObject& parent, ConsentPlatform& platform);

    void OnGrant();
    void OnRefuse();

private:
    void Answer(bool granted);

    ConsentPlatform* _platform = nullptr;
    bool _answered = false;
};

} // namespace Platform
