#pragma once

#include "Backend/Storage.h"

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;

namespace Backend {

// The storage in one SQLite file (write-ahead log, so an operator's command can run beside a serving backend). One
// connection serves every thread in turn. The file and those beside it are only for this user (0600), in a folder
// only for this user (0700).
class SqliteStorage final : public Storage {
public:
    static constexpr std::string_view FileName = "backend.sqlite3";

    // How a commit reaches the disk. Durable: the log is synced at every commit, so an answered write survives a
    // power cut. Deferred, the setting of earlier versions, kept only as the load benchmark's baseline: the log is
    // synced at checkpoints, and a power cut may take the last commits.
    enum class Commits { Durable, Deferred };

    // Opens or creates the file and its tables; throws StorageError when it cannot.
    explicit SqliteStorage(const std::filesystem::path& file, Commits commits = Commits::Durable);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::string FindOrCreateAccount(const std::string& credentialHash, const std::string& newUserId,
                                    int64_t nowMs) override;
    bool UserExists(const std::string& userId) override;
    void PutRefreshToken(const std::string& tokenHash, const std::string& userId, int64_t expiresMs) override;
    std::optional<RefreshRecord> FindRefreshToken(const std::string& tokenHash) override;
    int RevokeRefreshTokens(const std::string& userId) override;
    std::optional<StoredDocument> GetDocument(const std::string& path) override;
    std::optional<int64_t> PutDocument(const std::string& path, const std::string& owner, const std::string& bytes,
                                       std::optional<int64_t> expectedRevision, int64_t nowMs) override;
    std::vector<StoredDocument> ListDocuments(const std::string& owner) override;
    std::map<std::string, std::string> GetConfig() override;
    void SetConfig(const std::string& key, const std::string& value) override;
    bool UnsetConfig(const std::string& key) override;
    void AddAdminMessage(const AdminMessageRecord& message) override;
    std::vector<AdminMessageRecord> UnreadAdminMessages(const std::string& userId) override;
    bool MarkAdminMessageRead(const std::string& userId, const std::string& messageId) override;
    std::optional<DailyPerksRecord> GetDailyPerks(const std::string& userId) override;
    void PutDailyPerks(const std::string& userId, const DailyPerksRecord& record) override;
    void AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) override;
    std::vector<std::string> AnalyticsBatches(const std::string& userId) override;

private:
    class Statement;

    void Execute(const char* sql);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

} // namespace Backend
