/*
 * Looks texts up by term; the other forms go through Get, which returns its argument when the
 * lookup gives null, so an untranslated "Ok" leaves Upper as "OK".
 */
#include "UI/LocaText.h"

#include "Platform/Localization/Localization.h"

namespace UI {

std::string LocaText::Get(std::string_view termOrText) {
    const std::string* text = Platform::Localization::Get(termOrText);
    return text != nullptr ? *text : std::string(termOrText);
}

std::string LocaText::Upper(std::string_view termOrText) {
    return Platform::Localization::ToUpper(Get(termOrText));
}

std::string LocaText::SmallCaps(std::string_view termOrText) {
    return "<smallcaps>" + Get(termOrText) + "</smallcaps>";
}

} // namespace UI
