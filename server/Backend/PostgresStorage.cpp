/*
 * Keeps the backend's records in PostgreSQL through libpq, sharing a bounded pool of connections
 * between threads. Each storage method takes a Lease, which borrows an idle connection or opens a
 * new one, sends its statements with the values as text parameters, and reads the answers through
 * Result. Statements are committed one by one, so what must be atomic is put into a single
 * statement, mostly with ON CONFLICT or a condition in WHERE. The pool's idle list and its count
 * of open connections are guarded by one mutex, and a returned lease wakes one waiter. The
 * constructor makes the tables before the first lease can be taken.
 */
#include "Backend/PostgresStorage.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace Backend {

namespace {

// Sent at each start, so each statement must bear being run again on a database that already has
// the tables. The advisory lock makes a second server starting on the same database wait for the
// first; its number matters only in that the lock and unlock calls agree. Sent as one string, the
// statements form one implicit transaction, so a failure midway leaves none of the changes.
constexpr const char* Schema = R"sql(
SELECT pg_advisory_lock(7274120);
CREATE TABLE IF NOT EXISTS accounts (
    credential_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    created_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    expires_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS refresh_tokens_user ON refresh_tokens (user_id);
CREATE TABLE IF NOT EXISTS documents (
    path TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    body TEXT NOT NULL,
    revision BIGINT NOT NULL,
    update_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS documents_owner ON documents (owner);
CREATE TABLE IF NOT EXISTS remote_config (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS admin_messages (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    body TEXT NOT NULL,
    is_read BOOLEAN NOT NULL DEFAULT FALSE,
    created_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS admin_messages_user ON admin_messages (user_id);
CREATE TABLE IF NOT EXISTS daily_perks (
    user_id TEXT PRIMARY KEY,
    utc_offset_seconds BIGINT NOT NULL,
    last_day BIGINT NOT NULL,
    numbered_day BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS analytics_batches (
    id BIGSERIAL PRIMARY KEY,
    user_id TEXT NOT NULL,
    received_ms BIGINT NOT NULL,
    lines TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS analytics_batches_user ON analytics_batches (user_id);
CREATE TABLE IF NOT EXISTS store_redemptions (
    transaction_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    product_id TEXT NOT NULL,
    redeemed_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    session_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    token_hash TEXT NOT NULL,
    expires_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions (user_id, expires_ms);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_ms);
-- The refresh tokens of earlier versions become sessions of their own: such a token's session id is its hash.
INSERT INTO sessions (session_id, user_id, token_hash, expires_ms)
    SELECT token_hash, user_id, token_hash, expires_ms FROM refresh_tokens ON CONFLICT DO NOTHING;
DELETE FROM refresh_tokens;
-- Request-rate buckets: written at every request and worth nothing after a crash, so kept out of the write-ahead log.
CREATE UNLOGGED TABLE IF NOT EXISTS request_buckets (
    key TEXT PRIMARY KEY,
    tokens DOUBLE PRECISION NOT NULL,
    at_ms BIGINT NOT NULL,
    allowed BOOLEAN NOT NULL);
CREATE INDEX IF NOT EXISTS request_buckets_at ON request_buckets (at_ms);
SELECT pg_advisory_unlock(7274120);
)sql";

// A null pointer counts as 0, but an empty text makes std::stoll throw. libpq gives an SQL NULL as
// an empty text, so this relies on the number columns being NOT NULL in the schema.
int64_t ToNumber(const char* text) {
    return text != nullptr ? std::stoll(text) : 0;
}

// SQL for the day number of a unix second x in a zone: floor(x / 86400), also for x before 1970.
std::string DayOf(const std::string& x) {
    // PostgreSQL's integer division cuts towards zero, which would put the seconds just before
    // 1970 into day 0. The second branch rounds down instead: x = -1 gives -(86400 / 86400) = -1,
    // x = -86400 gives -(172799 / 86400) = -1, and x = -86401 gives -2. The expression x is pasted
    // in four times, so it must be SQL text without side effects, never a caller's value.
    return "(CASE WHEN " + x + " >= 0 THEN (" + x + ") / 86400 ELSE -((86399 - (" + x + ")) / 86400) END)";
}

// Seventeen significant digits are enough for a double to be read back as exactly the same value.
std::string Text(double number) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.17g", number);
    return buffer;
}

// Compares without regard to the case of sql; word itself must be given in capitals, since only
// the letters of sql are raised. Leading blanks are not skipped, so a statement has to begin with
// its keyword to be recognised.
bool StartsWith(std::string_view sql, std::string_view word) {
    return sql.size() >= word.size() && std::equal(word.begin(), word.end(), sql.begin(), [](char a, char b) {
               return a == (b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b);
           });
}

// A failed statement as the storage's callers tell failures apart, from its SQLSTATE: disk full; the server
// cannot take it now (shutting down, out of resources, read only, a conflict to try again); anything else.
[[noreturn]] void Fail(pg_conn* connection, const PGresult* result) {
    // A result may be null or carry no SQLSTATE, as when the connection broke before an answer
    // came. The state is then empty and matches none of the codes below, and the connection's own
    // status decides.
    const char* field = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view state = field != nullptr ? field : "";
    const std::string message = "PostgreSQL: " + std::string(result != nullptr && *PQresultErrorMessage(result) != '\0'
                                                                 ? PQresultErrorMessage(result)
                                                                 : PQerrorMessage(connection));
    StorageError::Kind kind = StorageError::Kind::Failed;
    // Disk full is tested first because its code also begins with 53, the class that the next
    // branch takes as Unavailable.
    if (state == "53100") {
        kind = StorageError::Kind::Full;
    } else if (state.starts_with("53") || state.starts_with("08") || state.starts_with("57P") || state == "25006" ||
               state == "40001" || state == "40P01" || state == "55P03" || PQstatus(connection) == CONNECTION_BAD) {
        kind = StorageError::Kind::Unavailable;
    }
    throw StorageError(kind, message);
}

// Whether an idle connection of the pool is still one: it has nothing to say while idle, unless the server is
// ending it (a shut-down or a restart sends a last message and closes).
bool LooksAlive(pg_conn* connection) {
    // This status is what libpq last knew and is found without touching the socket, so a
    // connection the server has closed meanwhile can still pass here. The poll below catches that
    // case.
    if (PQstatus(connection) != CONNECTION_OK) {
        return false;
    }
    pollfd ready{PQsocket(connection), POLLIN, 0};
    // With a timeout of zero this returns at once, which matters because the caller holds the
    // pool's mutex. A readable or closed socket gives 1 and a failed poll gives -1, and both count
    // as not alive.
    return poll(&ready, 1, 0) == 0;
}

} // namespace

// The answer of one statement, sent with its values as parameters (text format).
class PostgresStorage::Result {
public:
    // Takes the answer; throws StorageError when the statement failed, or was a commit that rolled back.
    Result(pg_conn* connection, PGresult* result, std::string_view sql) : result_(result) {
        // A null result reads as a fatal error here, so a statement that could not even be sent
        // takes the failure path too.
        const ExecStatusType status = PQresultStatus(result_);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            try {
                Fail(connection, result_);
            } catch (...) {
                // The destructor does not run when a constructor throws, so the result has to be
                // freed here. It is freed only after Fail has copied its message into the
                // exception.
                PQclear(result_);
                result_ = nullptr;
                throw;
            }
        }
        // A commit of a transaction that an error had ended answers ROLLBACK, not an error.
        if ((StartsWith(sql, "COMMIT") || StartsWith(sql, "END")) &&
            std::string_view(PQcmdStatus(result_)) == "ROLLBACK") {
            PQclear(result_);
            result_ = nullptr;
            throw StorageError(StorageError::Kind::Failed, "PostgreSQL: the transaction was rolled back");
        }
    }
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const { return PQntuples(result_); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    int64_t Number(int row, int column) const { return ToNumber(PQgetvalue(result_, row, column)); }
    // The number of rows the statement touched. The server's count comes as text and is empty for
    // statements that have none, which gives 0.
    int Changes() const {
        const char* tuples = PQcmdTuples(result_);
        return tuples != nullptr && *tuples != '\0' ? std::stoi(tuples) : 0;
    }

private:
    PGresult* result_ = nullptr;
};

// A connection of the pool for one operation. Idle connections the server ended are dropped before use; one that
// breaks during a statement is replaced, and the statement sent once more when that is safe: a read, or a write
// marked as one that may be repeated, outside a transaction. A write whose outcome is not known is not repeated.
class PostgresStorage::Lease {
public:
    // IfRead repeats only statements that begin with SELECT. Always is for writes that leave the
    // same rows and the same answer for the caller when they are applied twice.
    enum class Repeat { IfRead, Always };

    // Waits without a time limit while PoolSize connections are open and none is idle. A thread
    // should therefore not take a second lease while it holds one: if all holders did so, none
    // would ever give a connection back.
    explicit Lease(PostgresStorage& pool) : pool_(pool) {
        std::unique_lock lock(pool_.mutex_);
        for (;;) {
            pool_.released_.wait(lock, [this] { return !pool_.idle_.empty() || pool_.open_ < PoolSize; });
            if (pool_.idle_.empty()) {
                break;
            }
            // The connection used last is taken first. A dead one is closed and the loop goes
            // round again; as open_ has just gone down, the wait then ends at once, with either
            // another idle connection or room for a new one.
            pg_conn* connection = pool_.idle_.back();
            pool_.idle_.pop_back();
            if (LooksAlive(connection)) {
                connection_ = connection;
                return;
            }
            PQfinish(connection);
            --pool_.open_;
        }
        // The place is counted before the mutex is released, so other threads cannot open more
        // than PoolSize connections while this one connects. Connecting is slow and happens
        // unlocked to let other leases come and go meanwhile.
        ++pool_.open_;
        lock.unlock();
        try {
            connection_ = pool_.Connect();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the place must be given back
            // here. Without the notification a waiting thread could sleep on although there is
            // room again.
            const std::lock_guard relock(pool_.mutex_);
            --pool_.open_;
            pool_.released_.notify_one();
            throw;
        }
    }
    ~Lease() {
        const std::lock_guard lock(pool_.mutex_);
        // Only a working connection outside any transaction goes back to the pool; an open or
        // failed transaction would otherwise leak into the next lease's statements. Anything else
        // is closed, which also rolls back what was open. After a failed reconnect the pointer is
        // null, which PQfinish accepts, and the place is still counted down.
        if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK &&
            PQtransactionStatus(connection_) == PQTRANS_IDLE) {
            pool_.idle_.push_back(connection_);
        } else {
            PQfinish(connection_);
            --pool_.open_;
        }
        pool_.released_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Result Run(const char* sql, const std::vector<std::string>& values = {}, Repeat repeat = Repeat::IfRead) {
        // Must be read before sending: once the connection has broken, libpq no longer tells
        // whether a transaction was open.
        const bool outsideTransaction = PQtransactionStatus(connection_) == PQTRANS_IDLE;
        PGresult* result = Send(sql, values);
        if (PQstatus(connection_) == CONNECTION_BAD) {
            PQclear(result);
            const bool repeatable = outsideTransaction && (repeat == Repeat::Always || StartsWith(sql, "SELECT"));
            PQfinish(connection_);
            // Cleared before connecting anew, because Connect may throw and the destructor would
            // then close the old connection a second time.
            connection_ = nullptr;
            // The new connection is made even when the statement is not repeated, so the lease has
            // a working one to hand back to the pool. It takes the place of the old one, and open_
            // stays as it is.
            connection_ = pool_.Connect();
            if (!repeatable) {
                throw StorageError(StorageError::Kind::Failed,
                                   "PostgreSQL: the connection broke during a write, whose outcome is not known");
            }
            result = Send(sql, values);
        }
        // Result owns the answer from here on and throws if the statement failed, so a caller that
        // gets a Result back knows the statement went through.
        return Result(connection_, result, sql);
    }

private:
    PGresult* Send(const char* sql, const std::vector<std::string>& values) {
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        for (const std::string& value : values) {
            // The pointers borrow from values, which must stay unchanged until PQexecParams
            // returns. All parameters go as text and without declared types, so the server infers
            // each type from its place in the statement; that is why some statements carry casts
            // such as ::bigint.
            pointers.push_back(value.c_str());
            lengths.push_back(static_cast<int>(value.size()));
        }
        return PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr, pointers.data(), lengths.data(),
                            nullptr, 0);
    }

    PostgresStorage& pool_;
    pg_conn* connection_ = nullptr;
};

PostgresStorage::PostgresStorage(const std::string& url) : url_(url) {
    // The schema is several statements, which only the plain (parameterless) call runs in one go.
    pg_conn* connection = Connect();
    PGresult* result = PQexec(connection, Schema);
    const ExecStatusType status = PQresultStatus(result);
    // The message belongs to the connection and has to be copied before PQfinish frees it. Closing
    // the connection on failure also ends the session and with it the advisory lock, if that was
    // still held.
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        PQfinish(connection);
        throw std::runtime_error("PostgreSQL: the tables cannot be made: " + message);
    }
    const std::lock_guard lock(mutex_);
    // The connection that made the tables becomes the first of the pool, so it must be counted in
    // open_ like those opened by leases.
    idle_.push_back(connection);
    ++open_;
}

// Closes only the idle connections. A lease refers back to this object, so all leases must have
// ended before it is destroyed.
PostgresStorage::~PostgresStorage() {
    const std::lock_guard lock(mutex_);
    for (pg_conn* connection : idle_) {
        PQfinish(connection);
    }
    idle_.clear();
}

pg_conn* PostgresStorage::Connect() {
    pg_conn* connection = PQconnectdb(url_.c_str());
    // Even a failed attempt returns a connection object, which holds the message and has to be
    // released with PQfinish.
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw StorageError(StorageError::Kind::Unavailable, "PostgreSQL: cannot connect: " + message);
    }
    // The server's notices ("relation already exists, skipping") are no failures and go nowhere.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

std::string PostgresStorage::FindOrCreateAccount(const std::string& credentialHash, const std::string& newUserId,
                                                 int64_t nowMs) {
    Lease lease(*this);
    // If two calls bring the same new credential, one insert wins and the other does nothing; the
    // select then gives both the winner's user id, and the loser's newUserId is dropped. That also
    // makes the insert repeatable. A newUserId already held by another credential breaks the
    // UNIQUE rule and throws.
    lease.Run("INSERT INTO accounts (credential_hash, user_id, created_ms) VALUES ($1, $2, $3) "
              "ON CONFLICT (credential_hash) DO NOTHING",
              {credentialHash, newUserId, std::to_string(nowMs)}, Lease::Repeat::Always);
    const Result found = lease.Run("SELECT user_id FROM accounts WHERE credential_hash = $1", {credentialHash});
    if (found.Rows() == 0) {
        throw std::runtime_error("PostgreSQL: the account just made is not there");
    }
    return found.Text(0, 0);
}

bool PostgresStorage::UserExists(const std::string& userId) {
    Lease lease(*this);
    return lease.Run("SELECT 1 FROM accounts WHERE user_id = $1", {userId}).Rows() > 0;
}

std::optional<StoredDocument> PostgresStorage::GetDocument(const std::string& path) {
    Lease lease(*this);
    const Result found = lease.Run("SELECT owner, body, revision, update_ms FROM documents WHERE path = $1", {path});
    if (found.Rows() == 0) {
        return std::nullopt;
    }
    return StoredDocument{path, found.Text(0, 0), found.Text(0, 1), found.Number(0, 2), found.Number(0, 3)};
}

std::optional<int64_t> PostgresStorage::PutDocument(const std::string& path, const std::string& owner,
                                                    const std::string& bytes, std::optional<int64_t> expectedRevision,
                                                    int64_t nowMs) {
    Lease lease(*this);
    const std::string now = std::to_string(nowMs);
    // An expected revision of 0 means the document must not exist yet. Stored revisions start at
    // 1, so 0 cannot be mistaken for a real one. If the path is taken, no row comes back and the
    // answer is nullopt.
    if (expectedRevision.has_value() && *expectedRevision == 0) {
        const Result inserted =
            lease.Run("INSERT INTO documents (path, owner, body, revision, update_ms) VALUES ($1, $2, $3, 1, $4) "
                      "ON CONFLICT (path) DO NOTHING RETURNING revision",
                      {path, owner, bytes, now});
        return inserted.Rows() > 0 ? std::optional<int64_t>(inserted.Number(0, 0)) : std::nullopt;
    }
    if (expectedRevision.has_value()) {
        // The revision is compared and raised in one statement, so of several writers expecting
        // the same revision only one succeeds. With revision 4 stored, expecting 4 writes and
        // returns 5, while expecting 3 changes nothing and returns nullopt, as does a missing
        // document.
        const Result updated = lease.Run("UPDATE documents SET owner = $1, body = $2, revision = revision + 1, "
                                         "update_ms = $3 WHERE path = $4 AND revision = $5 RETURNING revision",
                                         {owner, bytes, now, path, std::to_string(*expectedRevision)});
        return updated.Rows() > 0 ? std::optional<int64_t>(updated.Number(0, 0)) : std::nullopt;
    }
    // Without an expected revision the write goes through whatever is stored, replacing the owner
    // too. It is not marked repeatable, since a second run would raise the revision twice.
    const Result written =
        lease.Run("INSERT INTO documents (path, owner, body, revision, update_ms) VALUES ($1, $2, $3, 1, $4) "
                  "ON CONFLICT (path) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
                  "revision = documents.revision + 1, update_ms = excluded.update_ms RETURNING revision",
                  {path, owner, bytes, now});
    if (written.Rows() == 0) {
        throw std::runtime_error("PostgreSQL: the document written is not there");
    }
    return written.Number(0, 0);
}

std::vector<StoredDocument> PostgresStorage::ListDocuments(const std::string& owner) {
    Lease lease(*this);
    const Result found = lease.Run("SELECT path, octet_length(body), revision, update_ms FROM documents "
                                   "WHERE owner = $1 ORDER BY path",
                                   {owner});
    std::vector<StoredDocument> documents;
    for (int row = 0; row < found.Rows(); ++row) {
        // The listing leaves the bodies in the database: the place of the body holds its length in
        // bytes as decimal text, such as "512". Use GetDocument for the content.
        documents.push_back(
            {found.Text(row, 0), owner, found.Text(row, 1), found.Number(row, 2), found.Number(row, 3)});
    }
    return documents;
}

std::map<std::string, std::string> PostgresStorage::GetConfig() {
    Lease lease(*this);
    const Result found = lease.Run("SELECT key, value FROM remote_config");
    std::map<std::string, std::string> values;
    for (int row = 0; row < found.Rows(); ++row) {
        values[found.Text(row, 0)] = found.Text(row, 1);
    }
    return values;
}

void PostgresStorage::SetConfig(const std::string& key, const std::string& value) {
    Lease lease(*this);
    lease.Run("INSERT INTO remote_config (key, value) VALUES ($1, $2) "
              "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
              {key, value}, Lease::Repeat::Always);
}

bool PostgresStorage::UnsetConfig(const std::string& key) {
    Lease lease(*this);
    // Not marked repeatable: if the first run had deleted the key before the connection broke, a
    // second would find nothing and wrongly answer false.
    return lease.Run("DELETE FROM remote_config WHERE key = $1", {key}).Changes() > 0;
}

void PostgresStorage::AddAdminMessage(const AdminMessageRecord& message) {
    Lease lease(*this);
    // The id is the primary key, so adding a message with an id already stored throws instead of
    // replacing it.
    lease.Run(
        "INSERT INTO admin_messages (id, user_id, body, is_read, created_ms) VALUES ($1, $2, $3, $4, $5)",
        {message.Id, message.UserId, message.Json, message.Read ? "true" : "false", std::to_string(message.CreatedMs)});
}

std::vector<AdminMessageRecord> PostgresStorage::UnreadAdminMessages(const std::string& userId) {
    Lease lease(*this);
    const Result found = lease.Run("SELECT id, body, created_ms FROM admin_messages "
                                   "WHERE user_id = $1 AND NOT is_read ORDER BY created_ms, id",
                                   {userId});
    std::vector<AdminMessageRecord> messages;
    for (int row = 0; row < found.Rows(); ++row) {
        messages.push_back({found.Text(row, 0), userId, found.Text(row, 1), false, found.Number(row, 2)});
    }
    return messages;
}

bool PostgresStorage::MarkAdminMessageRead(const std::string& userId, const std::string& messageId) {
    Lease lease(*this);
    // True only for the call that turns the message from unread to read. A message already read,
    // unknown or belonging to another user gives false.
    return lease
               .Run("UPDATE admin_messages SET is_read = TRUE WHERE id = $1 AND user_id = $2 AND NOT is_read",
                    {messageId, userId})
               .Changes() > 0;
}

void PostgresStorage::AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) {
    Lease lease(*this);
    lease.Run("INSERT INTO analytics_batches (user_id, received_ms, lines) VALUES ($1, $2, $3)",
              {userId, std::to_string(nowMs), lines});
}

std::vector<std::string> PostgresStorage::AnalyticsBatches(const std::string& userId) {
    Lease lease(*this);
    const Result found = lease.Run("SELECT lines FROM analytics_batches WHERE user_id = $1 ORDER BY id", {userId});
    std::vector<std::string> batches;
    for (int row = 0; row < found.Rows(); ++row) {
        batches.push_back(found.Text(row, 0));
    }
    return batches;
}

DailyPerksClaim PostgresStorage::ClaimDailyPerk(const std::string& userId, int64_t utcOffsetSeconds,
                                                int64_t nowSeconds) {
    Lease lease(*this);
    // A first call counts day one; a later one counts a day only while it is past the last one counted. The row is
    // locked for the update, so of concurrent calls exactly one sees the day as new.
    static const std::string Claim =
        "INSERT INTO daily_perks (user_id, utc_offset_seconds, last_day, numbered_day) VALUES ($1, $2::bigint, " +
        DayOf("$3::bigint + $2::bigint") +
        ", 1) ON CONFLICT (user_id) DO UPDATE SET last_day = " + DayOf("$3::bigint + daily_perks.utc_offset_seconds") +
        ", numbered_day = daily_perks.numbered_day + 1 WHERE " + DayOf("$3::bigint + daily_perks.utc_offset_seconds") +
        " > daily_perks.last_day RETURNING utc_offset_seconds, last_day, numbered_day";
    const std::vector<std::string> values{userId, std::to_string(utcOffsetSeconds), std::to_string(nowSeconds)};
    // The zone of the first claim is kept; utcOffsetSeconds is ignored once the row exists. With
    // an offset of 3600, a first claim at second 82800 falls on day 86400 / 86400 = 1. At 169199
    // the day is 172799 / 86400 = 1, so nothing is claimed; at 169200 it is 2 and numbered_day
    // becomes 2. Skipped days are not made up for: numbered_day rises by one per claim, however
    // long the gap.
    const Result claimed = lease.Run(Claim.c_str(), values);
    if (claimed.Rows() > 0) {
        return {{claimed.Number(0, 0), claimed.Number(0, 1), claimed.Number(0, 2)}, true};
    }
    // No row came back because the day was already counted, so the stored state is read and
    // returned with false.
    const Result found =
        lease.Run("SELECT utc_offset_seconds, last_day, numbered_day FROM daily_perks WHERE user_id = $1", {userId});
    if (found.Rows() == 0) {
        throw std::runtime_error("PostgreSQL: the daily perks counted are not there");
    }
    return {{found.Number(0, 0), found.Number(0, 1), found.Number(0, 2)}, false};
}

bool PostgresStorage::RedeemStoreTransaction(const std::string& transactionId, const std::string& userId,
                                             const std::string& productId, int64_t nowMs) {
    Lease lease(*this);
    // The primary key decides: the first call for a transaction id gets true, and later ones get
    // false, also when they come from the same user.
    return lease
               .Run("INSERT INTO store_redemptions (transaction_id, user_id, product_id, redeemed_ms) "
                    "VALUES ($1, $2, $3, $4) ON CONFLICT (transaction_id) DO NOTHING",
                    {transactionId, userId, productId, std::to_string(nowMs)})
               .Changes() > 0;
}

void PostgresStorage::StartSession(const SessionRecord& session, int64_t nowMs, int maxPerUser) {
    Lease lease(*this);
    // Clears the expired sessions of all users, not just this one's.
    lease.Run("DELETE FROM sessions WHERE expires_ms <= $1", {std::to_string(nowMs)});
    lease.Run("INSERT INTO sessions (session_id, user_id, token_hash, expires_ms) VALUES ($1, $2, $3, $4)",
              {session.SessionId, session.UserId, session.TokenHash, std::to_string(session.ExpiresMs)});
    // Runs after the insert so that the new session counts towards the limit. The sessions that
    // expire last are kept, with ties settled by session_id: with a limit of 5 and five sessions
    // stored, the sixth pushes out the one that expires soonest, which is the new one if its own
    // expiry is the earliest.
    lease.Run("DELETE FROM sessions WHERE user_id = $1 AND session_id NOT IN (SELECT session_id FROM sessions "
              "WHERE user_id = $1 ORDER BY expires_ms DESC, session_id LIMIT $2::bigint)",
              {session.UserId, std::to_string(maxPerUser)});
}

Rotation PostgresStorage::RotateSession(const std::string& sessionId, const std::string& tokenHash,
                                        const std::string& newTokenHash, int64_t newExpiresMs, int64_t nowMs) {
    Lease lease(*this);
    const std::string now = std::to_string(nowMs);
    // Checking the old hash and storing the new one in a single statement lets a token be
    // exchanged only once. A second call with the same token no longer matches and falls through
    // to the delete below.
    const Result rotated = lease.Run("UPDATE sessions SET token_hash = $1, expires_ms = $2 WHERE session_id = $3 AND "
                                     "token_hash = $4 AND expires_ms > $5 RETURNING user_id",
                                     {newTokenHash, std::to_string(newExpiresMs), sessionId, tokenHash, now});
    if (rotated.Rows() > 0) {
        return {RefreshOutcome::Rotated, rotated.Text(0, 0)};
    }
    // Not the current token of a live session: an earlier token of one ends it; an expired session goes as well.
    const Result ended =
        lease.Run("DELETE FROM sessions WHERE session_id = $1 RETURNING user_id, token_hash, expires_ms", {sessionId});
    if (ended.Rows() == 0) {
        return {RefreshOutcome::Unknown, {}};
    }
    // Any hash other than the current one counts as reused while the session is live. If the
    // session holds B and the call brings A, the session is deleted and its user id returned with
    // Reused, so the caller can act on that user. If the call brings B but the session has
    // expired, it is deleted as well and the answer is Unknown without a user id.
    const bool reused = ended.Text(0, 1) != tokenHash && ended.Number(0, 2) > nowMs;
    return {reused ? RefreshOutcome::Reused : RefreshOutcome::Unknown, reused ? ended.Text(0, 0) : std::string()};
}

bool PostgresStorage::SessionExists(const std::string& sessionId, const std::string& userId) {
    Lease lease(*this);
    return lease.Run("SELECT 1 FROM sessions WHERE session_id = $1 AND user_id = $2", {sessionId, userId}).Rows() > 0;
}

int PostgresStorage::EndSessions(const std::string& userId) {
    Lease lease(*this);
    return lease.Run("DELETE FROM sessions WHERE user_id = $1", {userId}).Changes();
}

bool PostgresStorage::TakeRequestToken(const std::string& key, int64_t nowMs, double perSecond, double burst) {
    Lease lease(*this);
    // The bucket refilled to nowMs (by nothing when another server's clock ran ahead; the bucket never holds more
    // than burst whatever the clocks say); a request takes one token when there is one.
    static const std::string Refilled = "LEAST($3::float8, request_buckets.tokens + GREATEST(0, $2::bigint - "
                                        "request_buckets.at_ms) * $4::float8 / 1000.0)";
    // The SET expressions all see the row as it was before the update, so the repeated refill
    // gives the same number each time. With burst 10 and 2 per second, the first request stores 9;
    // 250 ms later the bucket holds 9 + 0.5 = 9.5 and 8.5 is stored. A bucket of 0.4 after 200 ms
    // holds 0.8, so the request is refused, but the 0.8 and the new time are kept and the refill
    // is not lost.
    static const std::string Take =
        "INSERT INTO request_buckets (key, tokens, at_ms, allowed) VALUES ($1, $3::float8 - 1, $2::bigint, "
        "$3::float8 >= 1) ON CONFLICT (key) DO UPDATE SET tokens = " +
        Refilled + " - CASE WHEN " + Refilled + " >= 1 THEN 1 ELSE 0 END, allowed = " + Refilled +
        " >= 1, at_ms = $2::bigint RETURNING allowed";
    const Result taken = lease.Run(Take.c_str(), {key, std::to_string(nowMs), Text(burst), Text(perSecond)});
    return taken.Rows() > 0 && taken.Text(0, 0) == "t";
}

void PostgresStorage::ForgetIdleRequestBuckets(int64_t beforeMs) {
    Lease lease(*this);
    // A key without a row starts again with a full burst, so beforeMs should lie at least as far
    // back as a bucket takes to fill. With burst 10 and 2 per second that is 5 seconds; a later
    // cut-off would hand tokens back early.
    lease.Run("DELETE FROM request_buckets WHERE at_ms < $1", {std::to_string(beforeMs)});
}

} // namespace Backend
