#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
class Toggle;
} // namespace Platform::Ui

namespace UI::Options {

// The options popup's long texts (help, changelog, credits) over its rows.
class MorePopupSimpleOverlay final : public Platform::Component, public IBackButtonStackObject {
public:
    static MorePopupSimpleOverlay& Create(Platform::GameObject& panel);
    void Show(const std::string& text);
    // What the back button does instead of going back to the rows.
    void SetBack(std::function<void()> back) { _back = std::move(back); }
    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    Platform::Ui::Label* Text() const { return _text.Get(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _text;
    Platform::Ref<Platform::Ui::Button> _backButton;
    uint64_t _backListener = 0;
    std::function<void()> _back;
};

// A list of choices over the popup's rows, one toggle each: the language picker and the number-format picker.
class ChoiceOverlay : public Platform::Component, public IBackButtonStackObject {
public:
    bool IsBlockingForAnimation() override { return false; }
    void Show();
    void Hide() override;
    Platform::Ui::Toggle* ToggleOf(std::string_view name) const;

protected:
    static void Build(ChoiceOverlay& overlay, Platform::GameObject& root);
    // A row with its name label, a sample text and the toggle with its own text; tapping it turns it on.
    Platform::Ui::Toggle& AddChoice(std::string name, const std::string& label, const std::string& sample,
                                    const std::string& toggleText, bool isOn, std::function<void()> onTurnedOn);
    void SetHint(const std::string& title, const std::string& body);
    void OnDestroy() override;

    Platform::Ref<Platform::Ui::Label> _hintTitle;
    Platform::Ref<Platform::Ui::Label> _hintText;
    Platform::Ref<Platform::Ui::Label> _backLabel;
    Platform::Ref<Platform::Ui::Button> _backButton;
    Platform::Ref<Platform::GameObject> _togglesParent;
    std::vector<std::pair<Platform::Ref<Platform::Ui::Toggle>, uint64_t>> _toggles;
    uint64_t _backListener = 0;
};

// The language picker: one toggle per language of the game, the current one on. Choosing another switches the
// game's language and calls the hide callback, which reopens the options in the new language.
class LanguageOverlay final : public ChoiceOverlay {
public:
    static LanguageOverlay& Create(Platform::GameObject& panel);
    // Once per overlay.
    void Initialize(std::function<void()> hideCallback);
    void OnLanguageToggled(const std::string& langCode);

private:
    std::function<void()> _hideCallback;
    bool _isInitialized = false;
};

// The number-format picker: the four formats with a sample each, the chosen one on.
class NumberFormatOverlay final : public ChoiceOverlay {
public:
    static NumberFormatOverlay& Create(Platform::GameObject& panel);
    void Initialize();
    static std::string Sample(std::string_view numberFormat);

private:
    bool _isInitialized = false;
};

} // namespace UI::Options
