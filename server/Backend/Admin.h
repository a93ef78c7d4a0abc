#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Backend {

class Storage;
struct StoredDocument;

// The operators' commands on a backend's database: remote configuration (with the remote events and the sales,
// which the game reads from their configuration keys), admin messages to a player, a player's documents, and the
// end of a player's sessions. Each checks what it is given before anything is written; a refusal returns the reason.
class Admin {
public:
    // Keys whose values the game reads as JSON: they must parse.
    static bool IsJsonKey(const std::string& key);

    explicit Admin(Storage& storage, std::function<int64_t()> nowMs = {});

    // Each: empty on success, else why nothing was written.
    std::string SetConfig(const std::string& key, const std::string& value);
    std::string UnsetConfig(const std::string& key);
    std::map<std::string, std::string> ListConfig();
    // "remote_events": a JSON array of event records; "boost_item_sales": an object with a "Sales" array.
    std::string SetRemoteEvents(const std::string& json);
    std::string SetSales(const std::string& json);

    struct Message {
        // 0: text only, 1: with a reward (rewardModelJson then required).
        int Type = 0;
        std::string Title;
        std::string Body;
        std::string RewardModelJson;
        std::string AcceptButtonText = "Ok";
    };
    // The new message's id in messageId.
    std::string PostMessage(const std::string& userId, const Message& message, std::string& messageId);

    std::vector<StoredDocument> ListDocuments(const std::string& userId);
    std::optional<StoredDocument> ShowDocument(const std::string& path);
    // Ends the player's sessions, their refresh tokens and ID tokens alike, at once on every server; how many
    // sessions ended.
    int RevokeSessions(const std::string& userId);

private:
    int64_t Now() const;

    Storage& storage_;
    std::function<int64_t()> nowMs_;
};

} // namespace Backend
