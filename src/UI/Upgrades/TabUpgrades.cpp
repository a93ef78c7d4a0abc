#include "UI/Upgrades/TabUpgrades.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

namespace UI::Upgrades {

TabUpgrades& TabUpgrades::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "TabUpgrades").GetGameObject();
    return object.AddComponent<TabUpgrades>();
}

} // namespace UI::Upgrades
