#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Backend {

class Storage;

// The storage a server or an operator's command uses: PostgreSQL when a database URL is given
// ("postgresql://..." or "postgres://..."), else SQLite in the data folder (made when missing). Throws
// std::runtime_error when neither can be had.
std::unique_ptr<Storage> OpenStorage(const std::filesystem::path& dataFolder, const std::string& databaseUrl);

// Whether text names a PostgreSQL database.
bool IsPostgresUrl(const std::string& text);

} // namespace Backend
