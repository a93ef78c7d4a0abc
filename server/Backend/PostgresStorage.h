#pragma once

#include "Backend/Storage.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace Backend {

// The storage in a PostgreSQL database, which several backend processes may share. A small pool of connections
// serves the threads; the tables are made at the first start (under an advisory lock, so two servers starting
// together do not trip over each other). A connection the server ended (a restart of the database) is replaced
// the next time it is taken, and a read that finds its connection broken is sent once more on a new one; a write
// whose connection broke while it ran is not, since it may have committed: it fails as StorageError::Failed.
class PostgresStorage final : public Storage {
public:
    // As many as the HTTP server has workers, so no call waits for a connection while a worker is free.
    static constexpr int PoolSize = 16;

    // url: "postgresql://user@host:port/database" (any libpq connection string). Throws std::runtime_error when the
    // database cannot be reached or set up; the message never holds the password.
    explicit PostgresStorage(const std::string& url);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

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
    class Lease;
    class Result;

    pg_conn* Connect();

    std::string url_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<pg_conn*> idle_;
    int open_ = 0;
};

} // namespace Backend
