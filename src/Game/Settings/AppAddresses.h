#pragma once

#include <string>
#include <string_view>

namespace Game::Settings {

// The web addresses the game opens, settings with defaults: the privacy policy (the consent screen and the
// options), and the game's web page, whose "/app" page sharing links to. VELMORA_PRIVACY_POLICY_URL and
// VELMORA_WEB_PAGE_URL set them; a value that is not an http or https address is ignored (logged).
class AppAddresses {
public:
    AppAddresses() = delete;

    static constexpr std::string_view PrivacyPolicyVariable = "VELMORA_PRIVACY_POLICY_URL";
    static constexpr std::string_view WebPageVariable = "VELMORA_WEB_PAGE_URL";
    static constexpr std::string_view DefaultPrivacyPolicy = "https://velmora.example/privacy-policy";
    static constexpr std::string_view DefaultWebPage = "https://velmora.example";

    static std::string PrivacyPolicy();
    // The web page's address with the path "/app".
    static std::string ShareLink();
    static bool IsWebAddress(std::string_view url);
};

} // namespace Game::Settings
