#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}

namespace UI {

// A one-time help box of a few pages that the player leafs through and dismisses for good; its preference key
// remembers the dismissal across runs.
class PaginatedHelpView final : public Platform::Component {
public:
    static PaginatedHelpView& Create(Platform::GameObject& parent);

    // Builds the pages once per life of the box; a dismissed box hides itself instead.
    void Initialize(std::string_view preferenceKey, std::string_view titleTerm, std::span<const std::string> terms);
    void ShowPrevious();
    void ShowNext();
    // Hides the box and stores the dismissal.
    void HideForGood();
    // Brings a hidden box back (forgetting that it was hidden), at its first page.
    void ShowAgain(std::string_view preferenceKey, std::string_view titleTerm, std::span<const std::string> terms);

    int CurrentIndex() const { return _currentIndex; }
    std::size_t PageCount() const { return _instantiatedPages.size(); }
    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Button* PreviousButton() const { return _prevButton.Get(); }
    Platform::Ui::Button* NextButton() const { return _nextButton.Get(); }
    Platform::Ui::Button* HideButton() const { return _hideButton.Get(); }
    Platform::Ui::Label* HideButtonText() const { return _hideButtonText.Get(); }
    // The text of the page shown.
    std::string CurrentPageText() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowCurrent();

    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::GameObject> _pagesParent;
    std::vector<Platform::Ref<Platform::Ui::Label>> _instantiatedPages;
    Platform::Ref<Platform::Ui::Button> _prevButton;
    Platform::Ref<Platform::Ui::Button> _nextButton;
    Platform::Ref<Platform::Ui::Button> _hideButton;
    Platform::Ref<Platform::Ui::Label> _hideButtonText;
    std::string _preferenceKey;
    std::string _titleLocaTerm;
    bool _initialized = false;
    int _currentIndex = 0;
    std::vector<uint64_t> _listeners;
};

} // namespace UI
