#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Backend {

// A document as stored: its owner, the exact bytes written, its revision (1 for the first write) and the server's
// time of the last write in milliseconds since 1970.
struct StoredDocument {
    std::string Path;
    std::string Owner;
    std::string Bytes;
    int64_t Revision = 0;
    int64_t UpdateTimeMs = 0;
};

// An operator's message to one player; Json is the message record as the game reads it.
struct AdminMessageRecord {
    std::string Id;
    std::string UserId;
    std::string Json;
    bool Read = false;
    int64_t CreatedMs = 0;
};

// The daily-perks count of one player: the zone offset it counts in, the last day answered as new and the number
// of days so far.
struct DailyPerksRecord {
    int64_t UtcOffsetSeconds = 0;
    int64_t LastDay = 0;
    int64_t NumberedDay = 0;
};

// A daily-perks call's outcome: the count after it, and whether this call was the one that counted a new day.
struct DailyPerksClaim {
    DailyPerksRecord Record;
    bool IsNewDay = false;
};

// One sign-in's session: the hash of its one good refresh token (each use replaces it) and when it ends unless used.
struct SessionRecord {
    std::string SessionId;
    std::string UserId;
    std::string TokenHash;
    int64_t ExpiresMs = 0;
};

// A refresh's outcome: the token was the session's current one (now replaced), an earlier one of a session (which
// is therefore ended), or no good token at all.
enum class RefreshOutcome { Rotated, Reused, Unknown };
struct Rotation {
    RefreshOutcome Outcome = RefreshOutcome::Unknown;
    std::string UserId;
};

// A failure of the database itself, told apart by what a client can do about it. Full: the storage has no room left
// (nothing was written). Unavailable: the database cannot take the operation now (unreachable, read only, busy;
// nothing was written). Failed: anything else, an I/O error or a commit whose outcome is not known among them.
class StorageError : public std::runtime_error {
public:
    enum class Kind { Full, Unavailable, Failed };

    StorageError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

// Where the backend keeps everything: accounts, sessions, documents, remote configuration, admin messages and the
// daily-perks counts. Every operation is one statement or one transaction, safe to call from several threads and,
// for a shared database, from several server processes. Values reach the database only as bound parameters.
// A write returns only once its transaction has committed, durably; a failure of the database itself throws
// StorageError, and a write that threw changed nothing (or, for Failed, may not be known to have).
class Storage {
public:
    virtual ~Storage() = default;

    // The user id of the account with this credential hash; the account is made with newUserId when there is none.
    virtual std::string FindOrCreateAccount(const std::string& credentialHash, const std::string& newUserId,
                                            int64_t nowMs) = 0;
    virtual bool UserExists(const std::string& userId) = 0;

    virtual std::optional<StoredDocument> GetDocument(const std::string& path) = 0;
    // Writes the document when expectedRevision is none, or is its revision (0: it must not exist yet); the new
    // revision, or nullopt (nothing written) when the precondition failed.
    virtual std::optional<int64_t> PutDocument(const std::string& path, const std::string& owner,
                                               const std::string& bytes, std::optional<int64_t> expectedRevision,
                                               int64_t nowMs) = 0;
    // The owner's documents without their bytes (Bytes holds the size as text), by path.
    virtual std::vector<StoredDocument> ListDocuments(const std::string& owner) = 0;

    virtual std::map<std::string, std::string> GetConfig() = 0;
    virtual void SetConfig(const std::string& key, const std::string& value) = 0;
    // False when there was no such key.
    virtual bool UnsetConfig(const std::string& key) = 0;

    virtual void AddAdminMessage(const AdminMessageRecord& message) = 0;
    virtual std::vector<AdminMessageRecord> UnreadAdminMessages(const std::string& userId) = 0;
    // False when the user has no unread message with that id.
    virtual bool MarkAdminMessageRead(const std::string& userId, const std::string& messageId) = 0;

    // One batch of usage events as the intake rebuilt them (JSON lines), kept under the user who sent it.
    virtual void AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) = 0;
    // The user's batches, oldest first.
    virtual std::vector<std::string> AnalyticsBatches(const std::string& userId) = 0;

    // Counts the day of nowSeconds (in the zone offset the player was first seen with; utcOffsetSeconds for a player
    // seen now for the first time) as a new day at most once, in one conditional write: of any number of calls on one
    // day, from any number of servers, exactly one gets IsNewDay.
    virtual DailyPerksClaim ClaimDailyPerk(const std::string& userId, int64_t utcOffsetSeconds, int64_t nowSeconds) = 0;

    // Records that the store transaction was redeemed by the user for the product; false (nothing written) when it
    // was redeemed before.
    virtual bool RedeemStoreTransaction(const std::string& transactionId, const std::string& userId,
                                        const std::string& productId, int64_t nowMs) = 0;

    // Keeps a new session. Sessions expired at nowMs go, and so do the user's oldest ones beyond maxPerUser.
    virtual void StartSession(const SessionRecord& session, int64_t nowMs, int maxPerUser) = 0;
    // Replaces the session's refresh token when tokenHash is its current one and it has not expired (then it lasts
    // until newExpiresMs); ends the session when tokenHash is not its current one.
    virtual Rotation RotateSession(const std::string& sessionId, const std::string& tokenHash,
                                   const std::string& newTokenHash, int64_t newExpiresMs, int64_t nowMs) = 0;
    // Whether the user's session is still there (not ended by a revoke, a reused token or expiry).
    virtual bool SessionExists(const std::string& sessionId, const std::string& userId) = 0;
    // Ends every session of the user; how many there were.
    virtual int EndSessions(const std::string& userId) = 0;

    // A token bucket per key, shared by every server on the database: burst requests, refilled at perSecond. True
    // when the key may make a request at nowMs (and counts it).
    virtual bool TakeRequestToken(const std::string& key, int64_t nowMs, double perSecond, double burst) = 0;
    // Forgets the buckets untouched since beforeMs (full again by then).
    virtual void ForgetIdleRequestBuckets(int64_t beforeMs) = 0;
};

} // namespace Backend
