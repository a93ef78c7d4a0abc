#pragma once

#include "Game/BoostGrants.h"
#include "Game/BoostType.h"
#include "Game/FieldPort.h"
#include "Game/FlowPort.h"
#include "Game/OfflineController.h"
#include "Service/CloudFunctions.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Fakes {

// Records the game pauses.
class FakeFlow final : public Game::FlowPort {
public:
    std::vector<std::string> Calls;
    void Pause() override { Calls.push_back("Pause"); }
    void Unpause() override { Calls.push_back("Unpause"); }
    // The flag picks the text: true leaves "SuspendForAd" and false "NoSuspendForAd".
    void SetSuspendForAd(bool suspended) override { Calls.push_back(suspended ? "SuspendForAd" : "NoSuspendForAd"); }
    void SaveNow() override { Calls.push_back("SaveNow"); }
    void ResetToGameState(std::shared_ptr<Game::GameState>, bool, bool, bool) override {
        Calls.push_back("ResetToGameState");
    }
};

// Records what the rules ask of the field, and starts level 1 of a new run the way the field does: through
// SetLevel-like state changes on the running game. Its special sparks are the ones a test puts there.
class FakeField : public Game::FieldPort {
public:
    std::vector<std::string> Calls;
    // Level state the field would build for level 1 (site 0 with these hit points).
    double LevelOneHitpoints = 10.0;
    std::set<Game::SpecialSparkType> SpecialSparks;

    // Level 3 leaves "StartLevel(3)"; the rewards, the factor-like double and both flags are
    // dropped, so a test cannot check them here.
    void StartLevel(int currentLevel, std::vector<std::shared_ptr<Game::Reward>>*, double, bool, bool) override {
        Calls.push_back("StartLevel(" + std::to_string(currentLevel) + ")");
    }
    void Pause() override { Calls.push_back("Pause"); }
    void Unpause() override { Calls.push_back("Unpause"); }
    void Ascend() override;
    void CheckForSuddenDeath() override { Calls.push_back("CheckForSuddenDeath"); }
    bool HasSpecialSpark(Game::SpecialSparkType type) const override { return SpecialSparks.count(type) > 0; }
    // Special sparks form a set and leave no text in Calls: adding a type twice keeps one entry, a
    // single removal clears it, and removing an absent type does nothing.
    void AddSpecialSpark(Game::SpecialSparkType type) override { SpecialSparks.insert(type); }
    void RemoveSpecialSpark(Game::SpecialSparkType type) override { SpecialSparks.erase(type); }
};

class FakeBoostGrants final : public Game::BoostGrants {
public:
    std::vector<std::string> Calls;
    void ActivateBoost(Game::BoostType type) override {
        Calls.push_back("ActivateBoost(" + std::string(Game::ToString(type)) + ")");
    }
    // The amount follows the comma without a space, so an amount of 3 ends the text in ",3)".
    void AddBoostItem(Game::BoostType type, int amount) override {
        Calls.push_back("AddBoostItem(" + std::string(Game::ToString(type)) + "," + std::to_string(amount) + ")");
    }
    void UpdateBoostEffects() override { Calls.push_back("UpdateBoostEffects"); }
};

class FakeOfflineController final : public Game::OfflineController {
public:
    bool Calculating = false;
    int64_t Timestamp = 0;
    bool IsCalculating() const override { return Calculating; }
    int64_t CurrentCalculationTimestamp() const override { return Timestamp; }
    std::shared_ptr<Game::OfflineGains> Calculate(Game::GameState&, int64_t) override;
};

// Keeps the callbacks of each request; the test answers them.
class FakeCloudFunctions final : public Service::CloudFunctions {
public:
    struct Request {
        std::function<void(int64_t)> Success;
        std::function<void(const std::string&)> Fail;
    };
    std::vector<Request> Requests;

    // Neither callback runs before this returns. An answer that asks for the time again grows
    // Requests and may move its entries, so take the callback out of the list before calling it.
    void GetServerTime(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) override {
        Requests.push_back({std::move(success), std::move(fail)});
    }
    // The other functions are not answered.
    void GetAdminMessages(
        std::function<void(std::optional<Service::GetAdminMessagesResponse>, std::optional<std::string>)>) override {}
    void SetAdminMessageRead(const std::string&, std::function<void(std::optional<std::string>)>) override {}
    void UpdateDailyPerks(
        int, std::function<void(std::optional<Service::DailyPerksResponse>, std::optional<std::string>)>) override {}
    void SignStoreReceipt(const std::string&, const std::string&,
                          std::function<void(std::optional<std::string>, std::optional<std::string>)>) override {}
    void VerifyStoreReceipt(const std::string&, const std::string&, const std::string&,
                            std::function<void(std::optional<CheckedReceipt>, std::optional<std::string>)>) override {}
};

} // namespace Fakes
