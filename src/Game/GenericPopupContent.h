#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Service::InAppPurchases {
struct IapOffer;
}

namespace Game {

class Reward;

// What a generic popup shows: a title, texts and buttons, each either a localisation term or literal text. Every
// button closes the popup after its action (if any) has run.
struct GenericPopupContent {
    struct Button {
        std::string Label;
        bool LabelIsTerm = true;
        std::function<void()> Action;
        // Labelled by one of the game's accept terms, drawn when the popup is shown (Label is not used).
        bool IsGenericAccept = false;
    };

    // A rewarded-video button, after the other buttons: labelled by the term Label and enabled while a video is
    // available for Placement. Success after a watched video, Failure with the reason, AllDone when the ad flow is
    // over (then the popup closes).
    struct VideoButton {
        std::string Label;
        std::string Placement;
        std::function<void()> Success;
        std::function<void(const std::string&)> Failure;
        std::function<void()> AllDone;
    };

    // The generic accept button: a randomly drawn accept label; it runs Action if one is set, then closes the popup.
    static Button GenericAcceptButton() {
        Button button;
        button.IsGenericAccept = true;
        return button;
    }

    std::string Title;
    bool TitleIsTerm = true;
    // Literal texts, shown as they stand.
    std::vector<std::string> Texts;
    std::vector<Button> Buttons;
    std::vector<VideoButton> VideoButtons{};
    // Where the preview picture of the convenience controls goes: before Texts[i] (Texts.size() for after the
    // last); -1 for none.
    int NimbraControlsPreviewAt = -1;
    // The texts hold text from outside the game: their markup is shown, not read.
    bool TextsArePlain = false;
    // The reward display, shown before Texts[i] like the controls preview; -1 for none.
    std::shared_ptr<Reward> RewardDisplay{};
    int RewardDisplayAt = -1;
    // A shop offer's card (the starter bundle's), shown before Texts[i] like the controls preview; -1 for none.
    std::shared_ptr<const Service::InAppPurchases::IapOffer> IapOffer{};
    int IapOfferAt = -1;
    // An icon from the sprite atlas shown beside Texts[0]; empty for none.
    std::string IconSprite{};
    // Runs when the popup is hidden, after any button's action: the back key closes it without one.
    std::function<void()> OnClose{};
};

} // namespace Game
