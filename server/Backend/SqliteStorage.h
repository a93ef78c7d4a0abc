#pragma once

#include "Backend/Storage.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Declared here so that users of this header do not need sqlite3.h.
struct sqlite3;

namespace Backend {

// The storage in one SQLite file (write-ahead log, so an operator's command can run beside a serving backend). Reads
// go to a few connections of their own and see the last commit. Writes go to one writer connection in batches: the
// writes that wait while a batch commits form the next one, run one after another in one transaction (each in a
// savepoint of its own, so one that fails leaves the others as they are) and committed with one sync of the log;
// each is answered only after that commit, and a failed commit fails every write of its batch. The file and those
// beside it are only for this user (0600), in a folder only for this user (0700). The request-rate buckets live in a
// file of their own beside it (RatesFileName), written without waiting for the disk: losing a moment of them loses
// nothing that matters, and every request counts in them.
class SqliteStorage final : public Storage {
public:
    static constexpr std::string_view FileName = "backend.sqlite3";
    static constexpr std::string_view RatesFileName = "backend-rates.sqlite3";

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
    void AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) override;
    std::vector<std::string> AnalyticsBatches(const std::string& userId) override;
    DailyPerksClaim ClaimDailyPerk(const std::string& userId, int64_t utcOffsetSeconds, int64_t nowSeconds) override;
    bool RedeemStoreTransaction(const std::string& transactionId, const std::string& userId,
                                const std::string& productId, int64_t nowMs) override;
    void StartSession(const SessionRecord& session, int64_t nowMs, int maxPerUser) override;
    Rotation RotateSession(const std::string& sessionId, const std::string& tokenHash, const std::string& newTokenHash,
                           int64_t newExpiresMs, int64_t nowMs) override;
    bool SessionExists(const std::string& sessionId, const std::string& userId) override;
    int EndSessions(const std::string& userId) override;
    bool TakeRequestToken(const std::string& key, int64_t nowMs, double perSecond, double burst) override;
    void ForgetIdleRequestBuckets(int64_t beforeMs) override;

private:
    class Statement;
    class Reader;
    struct PendingWrite;

    // Runs work in the next batch's transaction and returns once that committed; throws what work threw, or the
    // commit's failure.
    void Write(const std::function<void()>& work);
    void RunBatch(const std::vector<PendingWrite*>& batch);
    void Close();
    // The checkpointer's loop: copies the logs into their files a few times a second, until stopping_.
    void CopyLog();

    sqlite3* db_ = nullptr;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<PendingWrite*> queue_;
    bool writing_ = false;

    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<sqlite3*> idleReaders_;

    sqlite3* rates_ = nullptr;
    std::mutex ratesMutex_;

    sqlite3* checkpoints_ = nullptr;
    sqlite3* ratesCheckpoints_ = nullptr;
    std::condition_variable logGrew_;
    bool uncopied_ = false;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace Backend
