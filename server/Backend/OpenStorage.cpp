/*
 * Chooses the database from the URL alone: a non-empty one must be PostgreSQL's, and an empty one
 * means SQLite in the data folder.
 */
#include "Backend/OpenStorage.h"

#include "Backend/PostgresStorage.h"
#include "Backend/SqliteStorage.h"

#include <stdexcept>
#include <system_error>

namespace Backend {

bool IsPostgresUrl(const std::string& text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

std::unique_ptr<Storage> OpenStorage(const std::filesystem::path& dataFolder, const std::string& databaseUrl) {
    if (!databaseUrl.empty()) {
        // A mistyped URL stops here instead of falling back to SQLite, where data would land in a
        // local file unnoticed.
        if (!IsPostgresUrl(databaseUrl)) {
            throw std::runtime_error("--database takes a postgresql:// URL");
        }
        return std::make_unique<PostgresStorage>(databaseUrl);
    }
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec) {
        throw std::runtime_error("The data folder " + dataFolder.string() + " cannot be made: " + ec.message());
    }
    return std::make_unique<SqliteStorage>(dataFolder / SqliteStorage::FileName);
}

} // namespace Backend
