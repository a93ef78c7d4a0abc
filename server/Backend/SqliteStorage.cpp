#include "Backend/SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Backend {

namespace {

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    credential_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS refresh_tokens_user ON refresh_tokens (user_id);
CREATE TABLE IF NOT EXISTS documents (
    path TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    body TEXT NOT NULL,
    revision INTEGER NOT NULL,
    update_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS documents_owner ON documents (owner);
CREATE TABLE IF NOT EXISTS remote_config (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS admin_messages (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    body TEXT NOT NULL,
    is_read INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS admin_messages_user ON admin_messages (user_id);
CREATE TABLE IF NOT EXISTS daily_perks (
    user_id TEXT PRIMARY KEY,
    utc_offset_seconds INTEGER NOT NULL,
    last_day INTEGER NOT NULL,
    numbered_day INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS analytics_batches (
    user_id TEXT NOT NULL,
    received_ms INTEGER NOT NULL,
    lines TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS analytics_batches_user ON analytics_batches (user_id);
CREATE TABLE IF NOT EXISTS store_redemptions (
    transaction_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    product_id TEXT NOT NULL,
    redeemed_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    session_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    token_hash TEXT NOT NULL,
    expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions (user_id, expires_ms);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_ms);
-- The refresh tokens of earlier versions become sessions of their own: such a token's session id is its hash.
INSERT OR IGNORE INTO sessions (session_id, user_id, token_hash, expires_ms)
    SELECT token_hash, user_id, token_hash, expires_ms FROM refresh_tokens;
DELETE FROM refresh_tokens;
)sql";

constexpr const char* RatesSchema = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS request_buckets (
    key TEXT PRIMARY KEY,
    tokens REAL NOT NULL,
    at_ms INTEGER NOT NULL,
    allowed INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS request_buckets_at ON request_buckets (at_ms);
)sql";

// SQL for the day number of a unix second x in a zone: floor(x / 86400), also for x before 1970.
std::string DayOf(const std::string& x) {
    return "(CASE WHEN " + x + " >= 0 THEN (" + x + ") / 86400 ELSE -((86399 - (" + x + ")) / 86400) END)";
}

// Connections that read beside the writer; a write-ahead log lets them read the last commit while it writes.
constexpr int Readers = 4;
// How often the logs are copied into their files.
constexpr std::chrono::milliseconds CopyInterval{100};

// A failure of SQLite as the storage's callers tell failures apart, from its result code: no room; a database that
// takes no writes now (opened read only, moved away, locked by another for too long); anything else, an I/O error
// (a failing disk, a file system gone read only under the open file) among them.
[[noreturn]] void Fail(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const std::string message = std::string("SQLite: ") + sqlite3_errmsg(db) + " (" + std::to_string(code) + ")";
    StorageError::Kind kind = StorageError::Kind::Failed;
    if (primary == SQLITE_FULL) {
        kind = StorageError::Kind::Full;
    } else if (primary == SQLITE_READONLY || primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
               primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) {
        kind = StorageError::Kind::Unavailable;
    }
    throw StorageError(kind, message);
}

void Execute(sqlite3* db, const char* sql) {
    if (const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); result != SQLITE_OK) {
        Fail(db, result);
    }
}

// A connection to the file, waiting up to 5 s for a lock another process holds.
sqlite3* Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StorageError(StorageError::Kind::Unavailable,
                           "The backend database " + file.string() + " cannot be opened: " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// The database file only for this user, in a folder only for this user. The log and shared-memory files SQLite
// makes beside it take the file's mode; those of an earlier run are narrowed as well.
void MakePrivate(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    chmod(folder.c_str(), S_IRWXU);
    const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        fchmod(descriptor, S_IRUSR | S_IWUSR);
        close(descriptor);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path beside = file.string() + suffix;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(beside, ec))) {
            chmod(beside.c_str(), S_IRUSR | S_IWUSR);
        }
    }
}

} // namespace

// One prepared statement; values are bound, never written into the text. A write's rows (RETURNING) come from its
// first step, before its commit, which happens only when the statement ends: so a write is stepped to its end at
// once, its rows kept, and a failed commit throws before any of them is handed out.
class SqliteStorage::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); result != SQLITE_OK) {
            Fail(db, result);
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(const std::string& text) {
        Check(sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int64_t number) {
        Check(sqlite3_bind_int64(statement_, ++bound_, number));
        return *this;
    }
    Statement& Bind(double number) {
        Check(sqlite3_bind_double(statement_, ++bound_, number));
        return *this;
    }
    // True while a row is there to read.
    bool Step() {
        if (kept_) {
            return ++row_ < rows_.size();
        }
        int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW && !sqlite3_stmt_readonly(statement_)) {
            do {
                rows_.push_back(CurrentRow());
                result = sqlite3_step(statement_);
            } while (result == SQLITE_ROW);
            if (result != SQLITE_DONE) {
                Fail(db_, result);
            }
            kept_ = true;
            row_ = 0;
            return true;
        }
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            Fail(db_, result);
        }
        return false;
    }
    std::string Text(int column) const {
        if (kept_) {
            return rows_[row_][static_cast<std::size_t>(column)].text;
        }
        return ColumnText(column);
    }
    int64_t Number(int column) const {
        if (kept_) {
            return rows_[row_][static_cast<std::size_t>(column)].number;
        }
        return sqlite3_column_int64(statement_, column);
    }
    int Changes() const { return sqlite3_changes(db_); }

private:
    struct Cell {
        std::string text;
        int64_t number = 0;
    };

    std::string ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                               : std::string();
    }
    std::vector<Cell> CurrentRow() const {
        std::vector<Cell> row(static_cast<std::size_t>(sqlite3_column_count(statement_)));
        for (std::size_t column = 0; column < row.size(); ++column) {
            row[column].number = sqlite3_column_int64(statement_, static_cast<int>(column));
            row[column].text = ColumnText(static_cast<int>(column));
        }
        return row;
    }
    void Check(int result) const {
        if (result != SQLITE_OK) {
            Fail(db_, result);
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
    bool kept_ = false;
    std::vector<std::vector<Cell>> rows_;
    std::size_t row_ = 0;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file, Commits commits) {
    MakePrivate(file);
    // The rates file is private like the database: made with mode 0600 before SQLite opens it.
    const std::filesystem::path rates = file.parent_path() / RatesFileName;
    MakePrivate(rates);
    try {
        db_ = Open(file);
        Execute(db_, "PRAGMA journal_mode=WAL");
        // In write-ahead mode FULL syncs the log at every commit: a write answered has reached the disk.
        Execute(db_, commits == Commits::Durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        Execute(db_, Schema);
        for (int r = 0; r < Readers; ++r) {
            idleReaders_.push_back(Open(file));
            Execute(idleReaders_.back(), "PRAGMA query_only=1");
        }
        rates_ = Open(rates);
        Execute(rates_, RatesSchema);
        // The logs are copied into their files by connections of their own, beside the writes, instead of by the
        // commit that fills one, which would hold every write (or every request's count) waiting meanwhile.
        Execute(db_, "PRAGMA wal_autocheckpoint=0");
        Execute(rates_, "PRAGMA wal_autocheckpoint=0");
        checkpoints_ = Open(file);
        ratesCheckpoints_ = Open(rates);
    } catch (...) {
        Close();
        throw;
    }
    checkpointer_ = std::thread([this] { CopyLog(); });
}

SqliteStorage::~SqliteStorage() {
    {
        const std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    logGrew_.notify_all();
    checkpointer_.join();
    Close();
}

void SqliteStorage::CopyLog() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        logGrew_.wait_for(lock, CopyInterval, [this] { return stopping_; });
        if (stopping_) {
            return;
        }
        const bool uncopied = std::exchange(uncopied_, false);
        lock.unlock();
        // Copies what no reader still needs; a failure (a full disk) leaves the log as it is, for the next time.
        if (uncopied) {
            sqlite3_wal_checkpoint_v2(checkpoints_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        sqlite3_wal_checkpoint_v2(ratesCheckpoints_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

void SqliteStorage::Close() {
    for (sqlite3* reader : idleReaders_) {
        sqlite3_close(reader);
    }
    idleReaders_.clear();
    sqlite3_close(rates_);
    rates_ = nullptr;
    sqlite3_close(checkpoints_);
    checkpoints_ = nullptr;
    sqlite3_close(ratesCheckpoints_);
    ratesCheckpoints_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

// A reader connection for one read, back to the idle ones when it ends.
class SqliteStorage::Reader {
public:
    explicit Reader(SqliteStorage& storage) : storage_(storage) {
        std::unique_lock lock(storage_.readersMutex_);
        storage_.readerFree_.wait(lock, [this] { return !storage_.idleReaders_.empty(); });
        db_ = storage_.idleReaders_.back();
        storage_.idleReaders_.pop_back();
    }
    ~Reader() {
        {
            const std::lock_guard lock(storage_.readersMutex_);
            storage_.idleReaders_.push_back(db_);
        }
        storage_.readerFree_.notify_one();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    sqlite3* Db() const { return db_; }

private:
    SqliteStorage& storage_;
    sqlite3* db_ = nullptr;
};

// A write waiting for its batch's commit: what it runs, and how it ended.
struct SqliteStorage::PendingWrite {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
};

void SqliteStorage::Write(const std::function<void()>& work) {
    PendingWrite mine;
    mine.work = &work;
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&mine);
    while (!mine.done) {
        if (writing_) {
            committed_.wait(lock);
            continue;
        }
        // No batch is being written: this write leads the next one, with every write waiting by now.
        writing_ = true;
        std::vector<PendingWrite*> batch;
        batch.swap(queue_);
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (PendingWrite* write : batch) {
            write->done = true;
        }
        writing_ = false;
        uncopied_ = true;
        committed_.notify_all();
    }
    if (mine.error) {
        std::rethrow_exception(mine.error);
    }
}

void SqliteStorage::RunBatch(const std::vector<PendingWrite*>& batch) {
    const auto failAll = [&batch](const std::exception_ptr& error) {
        for (PendingWrite* write : batch) {
            write->error = error;
        }
    };
    try {
        Execute(db_, "BEGIN IMMEDIATE");
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    for (PendingWrite* write : batch) {
        try {
            Execute(db_, "SAVEPOINT write");
        } catch (...) {
            write->error = std::current_exception();
            continue;
        }
        try {
            (*write->work)();
            Execute(db_, "RELEASE write");
        } catch (...) {
            write->error = std::current_exception();
            if (sqlite3_get_autocommit(db_) != 0) {
                // SQLite ended the whole transaction (a full disk, an I/O error): nothing of the batch stays.
                failAll(write->error);
                return;
            }
            // Only this write's changes go; the others of the batch commit as they are.
            sqlite3_exec(db_, "ROLLBACK TO write; RELEASE write", nullptr, nullptr, nullptr);
        }
    }
    try {
        Execute(db_, "COMMIT");
    } catch (...) {
        // Not committed: every write of the batch fails with the commit's error, and none hands out what it read.
        failAll(std::current_exception());
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
}

std::string SqliteStorage::FindOrCreateAccount(const std::string& credentialHash, const std::string& newUserId,
                                               int64_t nowMs) {
    std::string userId;
    Write([&] {
        Statement insert(db_, "INSERT INTO accounts (credential_hash, user_id, created_ms) VALUES (?, ?, ?) "
                              "ON CONFLICT (credential_hash) DO NOTHING");
        insert.Bind(credentialHash).Bind(newUserId).Bind(nowMs).Step();
        Statement select(db_, "SELECT user_id FROM accounts WHERE credential_hash = ?");
        select.Bind(credentialHash);
        if (!select.Step()) {
            throw std::runtime_error("SQLite: the account just made is not there");
        }
        userId = select.Text(0);
    });
    return userId;
}

bool SqliteStorage::UserExists(const std::string& userId) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT 1 FROM accounts WHERE user_id = ?");
    return select.Bind(userId).Step();
}

std::optional<StoredDocument> SqliteStorage::GetDocument(const std::string& path) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT owner, body, revision, update_ms FROM documents WHERE path = ?");
    if (!select.Bind(path).Step()) {
        return std::nullopt;
    }
    return StoredDocument{path, select.Text(0), select.Text(1), select.Number(2), select.Number(3)};
}

std::optional<int64_t> SqliteStorage::PutDocument(const std::string& path, const std::string& owner,
                                                  const std::string& bytes, std::optional<int64_t> expectedRevision,
                                                  int64_t nowMs) {
    std::optional<int64_t> revision;
    Write([&] {
        if (expectedRevision.has_value() && *expectedRevision == 0) {
            Statement insert(db_, "INSERT INTO documents (path, owner, body, revision, update_ms) VALUES (?, ?, ?, 1, "
                                  "?) ON CONFLICT (path) DO NOTHING RETURNING revision");
            insert.Bind(path).Bind(owner).Bind(bytes).Bind(nowMs);
            if (insert.Step()) {
                revision = insert.Number(0);
            }
            return;
        }
        if (expectedRevision.has_value()) {
            Statement update(db_, "UPDATE documents SET owner = ?, body = ?, revision = revision + 1, update_ms = ? "
                                  "WHERE path = ? AND revision = ? RETURNING revision");
            update.Bind(owner).Bind(bytes).Bind(nowMs).Bind(path).Bind(*expectedRevision);
            if (update.Step()) {
                revision = update.Number(0);
            }
            return;
        }
        Statement upsert(db_, "INSERT INTO documents (path, owner, body, revision, update_ms) VALUES (?, ?, ?, 1, ?) "
                              "ON CONFLICT (path) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
                              "revision = documents.revision + 1, update_ms = excluded.update_ms RETURNING revision");
        upsert.Bind(path).Bind(owner).Bind(bytes).Bind(nowMs);
        if (!upsert.Step()) {
            throw std::runtime_error("SQLite: the document written is not there");
        }
        revision = upsert.Number(0);
    });
    return revision;
}

std::vector<StoredDocument> SqliteStorage::ListDocuments(const std::string& owner) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT path, length(CAST(body AS BLOB)), revision, update_ms FROM documents "
                                  "WHERE owner = ? ORDER BY path");
    select.Bind(owner);
    std::vector<StoredDocument> documents;
    while (select.Step()) {
        documents.push_back(
            {select.Text(0), owner, std::to_string(select.Number(1)), select.Number(2), select.Number(3)});
    }
    return documents;
}

std::map<std::string, std::string> SqliteStorage::GetConfig() {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT key, value FROM remote_config");
    std::map<std::string, std::string> values;
    while (select.Step()) {
        values[select.Text(0)] = select.Text(1);
    }
    return values;
}

void SqliteStorage::SetConfig(const std::string& key, const std::string& value) {
    Write([&] {
        Statement upsert(db_, "INSERT INTO remote_config (key, value) VALUES (?, ?) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        upsert.Bind(key).Bind(value).Step();
    });
}

bool SqliteStorage::UnsetConfig(const std::string& key) {
    bool removed = false;
    Write([&] {
        Statement remove(db_, "DELETE FROM remote_config WHERE key = ?");
        remove.Bind(key).Step();
        removed = remove.Changes() > 0;
    });
    return removed;
}

void SqliteStorage::AddAdminMessage(const AdminMessageRecord& message) {
    Write([&] {
        Statement insert(db_,
                         "INSERT INTO admin_messages (id, user_id, body, is_read, created_ms) VALUES (?, ?, ?, ?, ?)");
        insert.Bind(message.Id).Bind(message.UserId).Bind(message.Json).Bind(int64_t{message.Read ? 1 : 0});
        insert.Bind(message.CreatedMs).Step();
    });
}

std::vector<AdminMessageRecord> SqliteStorage::UnreadAdminMessages(const std::string& userId) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT id, body, created_ms FROM admin_messages WHERE user_id = ? AND is_read = 0 "
                                  "ORDER BY created_ms, id");
    select.Bind(userId);
    std::vector<AdminMessageRecord> messages;
    while (select.Step()) {
        messages.push_back({select.Text(0), userId, select.Text(1), false, select.Number(2)});
    }
    return messages;
}

bool SqliteStorage::MarkAdminMessageRead(const std::string& userId, const std::string& messageId) {
    bool marked = false;
    Write([&] {
        Statement update(db_, "UPDATE admin_messages SET is_read = 1 WHERE id = ? AND user_id = ? AND is_read = 0");
        update.Bind(messageId).Bind(userId).Step();
        marked = update.Changes() > 0;
    });
    return marked;
}

void SqliteStorage::AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) {
    Write([&] {
        Statement insert(db_, "INSERT INTO analytics_batches (user_id, received_ms, lines) VALUES (?, ?, ?)");
        insert.Bind(userId).Bind(nowMs).Bind(lines).Step();
    });
}

std::vector<std::string> SqliteStorage::AnalyticsBatches(const std::string& userId) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT lines FROM analytics_batches WHERE user_id = ? ORDER BY rowid");
    select.Bind(userId);
    std::vector<std::string> batches;
    while (select.Step()) {
        batches.push_back(select.Text(0));
    }
    return batches;
}

DailyPerksClaim SqliteStorage::ClaimDailyPerk(const std::string& userId, int64_t utcOffsetSeconds, int64_t nowSeconds) {
    // A first call counts day one; a later one counts a day only while it is past the last one counted.
    static const std::string Claim =
        "INSERT INTO daily_perks (user_id, utc_offset_seconds, last_day, numbered_day) VALUES (?1, ?2, " +
        DayOf("?3 + ?2") +
        ", 1) ON CONFLICT (user_id) DO UPDATE SET last_day = " + DayOf("?3 + daily_perks.utc_offset_seconds") +
        ", numbered_day = daily_perks.numbered_day + 1 WHERE " + DayOf("?3 + daily_perks.utc_offset_seconds") +
        " > daily_perks.last_day RETURNING utc_offset_seconds, last_day, numbered_day";
    DailyPerksClaim outcome;
    Write([&] {
        Statement claim(db_, Claim.c_str());
        claim.Bind(userId).Bind(utcOffsetSeconds).Bind(nowSeconds);
        if (claim.Step()) {
            outcome = {{claim.Number(0), claim.Number(1), claim.Number(2)}, true};
            return;
        }
        Statement select(db_, "SELECT utc_offset_seconds, last_day, numbered_day FROM daily_perks WHERE user_id = ?");
        if (!select.Bind(userId).Step()) {
            throw std::runtime_error("SQLite: the daily perks counted are not there");
        }
        outcome = {{select.Number(0), select.Number(1), select.Number(2)}, false};
    });
    return outcome;
}

bool SqliteStorage::RedeemStoreTransaction(const std::string& transactionId, const std::string& userId,
                                           const std::string& productId, int64_t nowMs) {
    bool first = false;
    Write([&] {
        Statement insert(db_, "INSERT INTO store_redemptions (transaction_id, user_id, product_id, redeemed_ms) "
                              "VALUES (?, ?, ?, ?) ON CONFLICT (transaction_id) DO NOTHING");
        insert.Bind(transactionId).Bind(userId).Bind(productId).Bind(nowMs).Step();
        first = insert.Changes() > 0;
    });
    return first;
}

void SqliteStorage::StartSession(const SessionRecord& session, int64_t nowMs, int maxPerUser) {
    Write([&] {
        Statement expired(db_, "DELETE FROM sessions WHERE expires_ms <= ?");
        expired.Bind(nowMs).Step();
        Statement insert(db_, "INSERT INTO sessions (session_id, user_id, token_hash, expires_ms) VALUES (?, ?, ?, ?)");
        insert.Bind(session.SessionId).Bind(session.UserId).Bind(session.TokenHash).Bind(session.ExpiresMs).Step();
        Statement oldest(db_, "DELETE FROM sessions WHERE user_id = ?1 AND session_id NOT IN (SELECT session_id FROM "
                              "sessions WHERE user_id = ?1 ORDER BY expires_ms DESC, session_id LIMIT ?2)");
        oldest.Bind(session.UserId).Bind(int64_t{maxPerUser}).Step();
    });
}

Rotation SqliteStorage::RotateSession(const std::string& sessionId, const std::string& tokenHash,
                                      const std::string& newTokenHash, int64_t newExpiresMs, int64_t nowMs) {
    Rotation rotation;
    Write([&] {
        Statement rotate(db_, "UPDATE sessions SET token_hash = ?, expires_ms = ? WHERE session_id = ? AND "
                              "token_hash = ? AND expires_ms > ? RETURNING user_id");
        rotate.Bind(newTokenHash).Bind(newExpiresMs).Bind(sessionId).Bind(tokenHash).Bind(nowMs);
        if (rotate.Step()) {
            rotation = {RefreshOutcome::Rotated, rotate.Text(0)};
            return;
        }
        // Not the current token of a live session: an earlier token of one ends it; an expired session goes as well.
        Statement end(db_, "DELETE FROM sessions WHERE session_id = ? RETURNING user_id, token_hash, expires_ms");
        end.Bind(sessionId);
        if (!end.Step()) {
            rotation = {RefreshOutcome::Unknown, {}};
            return;
        }
        const bool reused = end.Text(1) != tokenHash && end.Number(2) > nowMs;
        rotation = {reused ? RefreshOutcome::Reused : RefreshOutcome::Unknown, reused ? end.Text(0) : std::string()};
    });
    return rotation;
}

bool SqliteStorage::SessionExists(const std::string& sessionId, const std::string& userId) {
    const Reader reader(*this);
    Statement select(reader.Db(), "SELECT 1 FROM sessions WHERE session_id = ? AND user_id = ?");
    return select.Bind(sessionId).Bind(userId).Step();
}

int SqliteStorage::EndSessions(const std::string& userId) {
    int ended = 0;
    Write([&] {
        Statement remove(db_, "DELETE FROM sessions WHERE user_id = ?");
        remove.Bind(userId).Step();
        ended = remove.Changes();
    });
    return ended;
}

bool SqliteStorage::TakeRequestToken(const std::string& key, int64_t nowMs, double perSecond, double burst) {
    // The rates file has a connection of its own: a request's count never waits for a batch of writes to reach
    // the disk.
    const std::lock_guard lock(ratesMutex_);
    // The bucket refilled to nowMs (by nothing when another server's clock ran ahead; the bucket never holds more
    // than burst whatever the clocks say); a request takes one token when there is one.
    static const std::string Refilled = "min(?3, tokens + max(0, ?2 - at_ms) * ?4 / 1000.0)";
    static const std::string Take =
        "INSERT INTO request_buckets (key, tokens, at_ms, allowed) VALUES (?1, ?3 - 1, ?2, ?3 >= 1) "
        "ON CONFLICT (key) DO UPDATE SET tokens = " +
        Refilled + " - (" + Refilled + " >= 1), allowed = (" + Refilled + " >= 1), at_ms = ?2 " + "RETURNING allowed";
    Statement take(rates_, Take.c_str());
    take.Bind(key).Bind(nowMs).Bind(burst).Bind(perSecond);
    return take.Step() && take.Number(0) != 0;
}

void SqliteStorage::ForgetIdleRequestBuckets(int64_t beforeMs) {
    const std::lock_guard lock(ratesMutex_);
    Statement remove(rates_, "DELETE FROM request_buckets WHERE at_ms < ?");
    remove.Bind(beforeMs).Step();
}

} // namespace Backend
