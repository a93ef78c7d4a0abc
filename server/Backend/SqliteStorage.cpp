#include "Backend/SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>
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
)sql";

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
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(StorageError::Kind::Unavailable,
                           "The backend database " + file.string() + " cannot be opened: " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    Execute("PRAGMA journal_mode=WAL");
    // In write-ahead mode FULL syncs the log at every commit: a write answered has reached the disk.
    Execute(commits == Commits::Durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    Execute(Schema);
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(db_);
}

void SqliteStorage::Execute(const char* sql) {
    if (const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); result != SQLITE_OK) {
        Fail(db_, result);
    }
}

std::string SqliteStorage::FindOrCreateAccount(const std::string& credentialHash, const std::string& newUserId,
                                               int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO accounts (credential_hash, user_id, created_ms) VALUES (?, ?, ?) "
                          "ON CONFLICT (credential_hash) DO NOTHING");
    insert.Bind(credentialHash).Bind(newUserId).Bind(nowMs).Step();
    Statement select(db_, "SELECT user_id FROM accounts WHERE credential_hash = ?");
    select.Bind(credentialHash);
    if (!select.Step()) {
        throw std::runtime_error("SQLite: the account just made is not there");
    }
    return select.Text(0);
}

bool SqliteStorage::UserExists(const std::string& userId) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT 1 FROM accounts WHERE user_id = ?");
    return select.Bind(userId).Step();
}

void SqliteStorage::PutRefreshToken(const std::string& tokenHash, const std::string& userId, int64_t expiresMs) {
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO refresh_tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)");
    insert.Bind(tokenHash).Bind(userId).Bind(expiresMs).Step();
}

std::optional<RefreshRecord> SqliteStorage::FindRefreshToken(const std::string& tokenHash) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT user_id, expires_ms FROM refresh_tokens WHERE token_hash = ?");
    if (!select.Bind(tokenHash).Step()) {
        return std::nullopt;
    }
    return RefreshRecord{select.Text(0), select.Number(1)};
}

int SqliteStorage::RevokeRefreshTokens(const std::string& userId) {
    const std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM refresh_tokens WHERE user_id = ?");
    remove.Bind(userId).Step();
    return remove.Changes();
}

std::optional<StoredDocument> SqliteStorage::GetDocument(const std::string& path) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT owner, body, revision, update_ms FROM documents WHERE path = ?");
    if (!select.Bind(path).Step()) {
        return std::nullopt;
    }
    return StoredDocument{path, select.Text(0), select.Text(1), select.Number(2), select.Number(3)};
}

std::optional<int64_t> SqliteStorage::PutDocument(const std::string& path, const std::string& owner,
                                                  const std::string& bytes, std::optional<int64_t> expectedRevision,
                                                  int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    if (expectedRevision.has_value() && *expectedRevision == 0) {
        Statement insert(db_, "INSERT INTO documents (path, owner, body, revision, update_ms) VALUES (?, ?, ?, 1, ?) "
                              "ON CONFLICT (path) DO NOTHING RETURNING revision");
        insert.Bind(path).Bind(owner).Bind(bytes).Bind(nowMs);
        return insert.Step() ? std::optional<int64_t>(insert.Number(0)) : std::nullopt;
    }
    if (expectedRevision.has_value()) {
        Statement update(db_, "UPDATE documents SET owner = ?, body = ?, revision = revision + 1, update_ms = ? "
                              "WHERE path = ? AND revision = ? RETURNING revision");
        update.Bind(owner).Bind(bytes).Bind(nowMs).Bind(path).Bind(*expectedRevision);
        return update.Step() ? std::optional<int64_t>(update.Number(0)) : std::nullopt;
    }
    Statement upsert(db_, "INSERT INTO documents (path, owner, body, revision, update_ms) VALUES (?, ?, ?, 1, ?) "
                          "ON CONFLICT (path) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
                          "revision = documents.revision + 1, update_ms = excluded.update_ms RETURNING revision");
    upsert.Bind(path).Bind(owner).Bind(bytes).Bind(nowMs);
    if (!upsert.Step()) {
        throw std::runtime_error("SQLite: the document written is not there");
    }
    return upsert.Number(0);
}

std::vector<StoredDocument> SqliteStorage::ListDocuments(const std::string& owner) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT path, length(CAST(body AS BLOB)), revision, update_ms FROM documents "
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
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT key, value FROM remote_config");
    std::map<std::string, std::string> values;
    while (select.Step()) {
        values[select.Text(0)] = select.Text(1);
    }
    return values;
}

void SqliteStorage::SetConfig(const std::string& key, const std::string& value) {
    const std::lock_guard lock(mutex_);
    Statement upsert(db_, "INSERT INTO remote_config (key, value) VALUES (?, ?) "
                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    upsert.Bind(key).Bind(value).Step();
}

bool SqliteStorage::UnsetConfig(const std::string& key) {
    const std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM remote_config WHERE key = ?");
    remove.Bind(key).Step();
    return remove.Changes() > 0;
}

void SqliteStorage::AddAdminMessage(const AdminMessageRecord& message) {
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO admin_messages (id, user_id, body, is_read, created_ms) VALUES (?, ?, ?, ?, ?)");
    insert.Bind(message.Id).Bind(message.UserId).Bind(message.Json).Bind(int64_t{message.Read ? 1 : 0});
    insert.Bind(message.CreatedMs).Step();
}

std::vector<AdminMessageRecord> SqliteStorage::UnreadAdminMessages(const std::string& userId) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT id, body, created_ms FROM admin_messages WHERE user_id = ? AND is_read = 0 "
                          "ORDER BY created_ms, id");
    select.Bind(userId);
    std::vector<AdminMessageRecord> messages;
    while (select.Step()) {
        messages.push_back({select.Text(0), userId, select.Text(1), false, select.Number(2)});
    }
    return messages;
}

bool SqliteStorage::MarkAdminMessageRead(const std::string& userId, const std::string& messageId) {
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE admin_messages SET is_read = 1 WHERE id = ? AND user_id = ? AND is_read = 0");
    update.Bind(messageId).Bind(userId).Step();
    return update.Changes() > 0;
}

std::optional<DailyPerksRecord> SqliteStorage::GetDailyPerks(const std::string& userId) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT utc_offset_seconds, last_day, numbered_day FROM daily_perks WHERE user_id = ?");
    if (!select.Bind(userId).Step()) {
        return std::nullopt;
    }
    return DailyPerksRecord{select.Number(0), select.Number(1), select.Number(2)};
}

void SqliteStorage::PutDailyPerks(const std::string& userId, const DailyPerksRecord& record) {
    const std::lock_guard lock(mutex_);
    Statement upsert(db_, "INSERT INTO daily_perks (user_id, utc_offset_seconds, last_day, numbered_day) "
                          "VALUES (?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                          "utc_offset_seconds = excluded.utc_offset_seconds, last_day = excluded.last_day, "
                          "numbered_day = excluded.numbered_day");
    upsert.Bind(userId).Bind(record.UtcOffsetSeconds).Bind(record.LastDay).Bind(record.NumberedDay).Step();
}

void SqliteStorage::AddAnalyticsBatch(const std::string& userId, const std::string& lines, int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO analytics_batches (user_id, received_ms, lines) VALUES (?, ?, ?)");
    insert.Bind(userId).Bind(nowMs).Bind(lines).Step();
}

std::vector<std::string> SqliteStorage::AnalyticsBatches(const std::string& userId) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT lines FROM analytics_batches WHERE user_id = ? ORDER BY rowid");
    select.Bind(userId);
    std::vector<std::string> batches;
    while (select.Step()) {
        batches.push_back(select.Text(0));
    }
    return batches;
}

} // namespace Backend
