/*
 * Builds a box of text pages with previous, next and hide buttons, and keeps it away once the
 * player has dismissed it. Create makes the widgets, and Initialize then reads the preference and
 * either hides the box or fills in the pages. The page turns share one index and switch the old
 * page off before ShowCurrent switches the new one on, so at most one page is active. HideForGood
 * stores the dismissal that Initialize reads, and ShowAgain deletes it.
 */
#include "UI/PaginatedHelpView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/LocaText.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <string>

namespace UI {

PaginatedHelpView& PaginatedHelpView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "PaginatedHelp", {900.0f, 420.0f}).GetGameObject();
    UiBuild::AddImage(object, {0.1f, 0.12f, 0.2f, 0.95f});
    auto& view = object.AddComponent<PaginatedHelpView>();
    Platform::GameObject& title = UiBuild::Rect(object, "Title", {840.0f, 70.0f}, {0.0f, 160.0f}).GetGameObject();
    view._title =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 48.0f, UIController::TextNormalColor()));
    view._pagesParent = Platform::Ref<Platform::GameObject>(
        UiBuild::Rect(object, "Pages", {840.0f, 220.0f}, {0.0f, 20.0f}).GetGameObject());
    // Pass a label pointer only when the caption has to change later. The arrows keep their fixed
    // text, while the hide button's caption stays empty until Initialize writes it.
    auto button = [&object](const char* name, Platform::Vec2 size, Platform::Vec2 position, const char* text,
                            Platform::Ref<Platform::Ui::Label>* label) {
        Platform::GameObject& made = UiBuild::Rect(object, name, size, position).GetGameObject();
        Platform::Ui::Button& widget = UiBuild::AddButton(made, {0.27f, 0.55f, 0.95f, 1.0f});
        Platform::Ui::Label& caption =
            UiBuild::AddLabel(UiBuild::Stretched(made, "Label").GetGameObject(), text, 40.0f, {1, 1, 1, 1});
        if (label != nullptr) {
            *label = Platform::Ref<Platform::Ui::Label>(caption);
        }
        return Platform::Ref<Platform::Ui::Button>(widget);
    };
    view._prevButton = button("Previous", {120.0f, 100.0f}, {-360.0f, -140.0f}, "<", nullptr);
    view._nextButton = button("Next", {120.0f, 100.0f}, {360.0f, -140.0f}, ">", nullptr);
    view._hideButton = button("Hide", {300.0f, 100.0f}, {0.0f, -140.0f}, "", &view._hideButtonText);
    // Made while its buttons did not exist yet: listen now.
    view.OnEnable();
    return view;
}

void PaginatedHelpView::OnEnable() {
    // A filled list means the buttons are already wired. Without this check a second call would
    // add each listener twice, and one click would turn two pages.
    if (!_listeners.empty()) {
        return;
    }
    if (_prevButton) {
        _listeners.push_back(_prevButton->onClick.AddListener([this] { ShowPrevious(); }));
    }
    if (_nextButton) {
        _listeners.push_back(_nextButton->onClick.AddListener([this] { ShowNext(); }));
    }
    if (_hideButton) {
        _listeners.push_back(_hideButton->onClick.AddListener([this] { HideForGood(); }));
    }
}

void PaginatedHelpView::OnDisable() {
    // Each button's listener removed by its own id; an id unknown to a button removes nothing.
    for (const auto& button : {_prevButton, _nextButton, _hideButton}) {
        if (Platform::Ui::Button* widget = button.Get()) {
            for (const uint64_t id : _listeners) {
                widget->onClick.RemoveListener(id);
            }
        }
    }
    // Emptying the list is what lets the next OnEnable register the listeners again.
    _listeners.clear();
}

// Only the first successful call builds pages; later calls return at once, even with other terms.
void PaginatedHelpView::Initialize(std::string_view preferenceKey, std::string_view titleTerm,
                                   std::span<const std::string> terms) {
    if (_initialized) {
        return;
    }
    _preferenceKey = std::string(preferenceKey);
    if (Platform::Preferences::GetInt(_preferenceKey, 0) != 0) {
        GetGameObject().SetActive(false);
        // Leaves _initialized false, so a later ShowAgain still gets through to build the pages.
        return;
    }
    if (_hideButtonText) {
        _hideButtonText->SetText(LocaText::Upper("Main/ButtonHide"));
    }
    // The term is kept rather than its text, because ShowCurrent looks it up again at each page
    // turn.
    _titleLocaTerm = std::string(titleTerm);
    if (Platform::GameObject* pages = _pagesParent.Get()) {
        for (const std::string& term : terms) {
            Platform::GameObject& page = UiBuild::Stretched(*pages, "Page").GetGameObject();
            Platform::Ui::Label& label =
                UiBuild::AddLabel(page, LocaText::Get(term), 38.0f, UIController::TextNormalColor());
            // Every page starts inactive; ShowCurrent below activates the first.
            page.SetActive(false);
            _instantiatedPages.emplace_back(label);
        }
    }
    _currentIndex = 0;
    ShowCurrent();
    GetGameObject().SetActive(true);
    _initialized = true;
}

void PaginatedHelpView::ShowCurrent() {
    // Signed on purpose: with no pages, count - 1 is -1 and the next button goes off, where an
    // unsigned size would wrap to a huge number.
    const int count = static_cast<int>(_instantiatedPages.size());
    if (_currentIndex >= 0 && _currentIndex < count) {
        if (Platform::Ui::Label* page = _instantiatedPages[static_cast<std::size_t>(_currentIndex)].Get()) {
            page->GetGameObject().SetActive(true);
        }
    }
    if (_title) {
        // The index counts from 0 and the title from 1: index 1 of three pages reads "2 / 3" with
        // both arrows enabled, and index 2 reads "3 / 3" with next disabled.
        _title->SetText(LocaText::SmallCaps(_titleLocaTerm) + "   " + std::to_string(_currentIndex + 1) + " / " +
                        std::to_string(count));
    }
    if (_prevButton) {
        _prevButton->SetInteractable(_currentIndex > 0);
    }
    if (_nextButton) {
        _nextButton->SetInteractable(_currentIndex < count - 1);
    }
}

void PaginatedHelpView::ShowPrevious() {
    if (_currentIndex <= 0) {
        return;
    }
    if (Platform::Ui::Label* page = _instantiatedPages[static_cast<std::size_t>(_currentIndex)].Get()) {
        page->GetGameObject().SetActive(false);
    }
    --_currentIndex;
    ShowCurrent();
}

void PaginatedHelpView::ShowNext() {
    // Also returns when there are no pages (0 + 1 >= 0), which keeps the element access below in
    // range.
    if (_currentIndex + 1 >= static_cast<int>(_instantiatedPages.size())) {
        return;
    }
    if (Platform::Ui::Label* page = _instantiatedPages[static_cast<std::size_t>(_currentIndex)].Get()) {
        page->GetGameObject().SetActive(false);
    }
    ++_currentIndex;
    ShowCurrent();
}

void PaginatedHelpView::ShowAgain(std::string_view preferenceKey, std::string_view titleTerm,
                                  std::span<const std::string> terms) {
    // The key must go before Initialize runs, which would otherwise read the stored 1 and hide the
    // box again.
    Platform::Preferences::DeleteKey(preferenceKey);
    Platform::Preferences::Save();
    if (!_initialized) {
        Initialize(preferenceKey, titleTerm, terms);
        return;
    }
    // The page left open has to be switched off before the index returns to 0, or it would stay
    // visible along with the first page.
    if (Platform::Ui::Label* page = _currentIndex >= 0 && _currentIndex < static_cast<int>(_instantiatedPages.size())
                                        ? _instantiatedPages[static_cast<std::size_t>(_currentIndex)].Get()
                                        : nullptr) {
        page->GetGameObject().SetActive(false);
    }
    _currentIndex = 0;
    ShowCurrent();
    GetGameObject().SetActive(true);
}

void PaginatedHelpView::HideForGood() {
    GetGameObject().SetActive(false);
    // Any value other than 0 counts as dismissed when Initialize reads the key.
    Platform::Preferences::SetInt(_preferenceKey, 1);
    Platform::Preferences::Save();
}

std::string PaginatedHelpView::CurrentPageText() const {
    // Covers a box without pages, such as one dismissed earlier, where index 0 is already out of
    // range.
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(_instantiatedPages.size())) {
        return {};
    }
    const Platform::Ui::Label* page = _instantiatedPages[static_cast<std::size_t>(_currentIndex)].Get();
    return page != nullptr ? page->Text() : std::string();
}

} // namespace UI
