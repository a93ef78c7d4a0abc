#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Server {

// A PostgreSQL cluster of its own for one test, from the Debian server's programs: made in a temporary folder
// (initdb), started on a free loopback port (pg_ctl), stopped and removed when it goes. The server refuses to run as
// root, so a root test runs it as the system user "postgres".
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    // postgresql://velmora@127.0.0.1:PORT/postgres
    std::string Url() const;
    // Stops the server (ending every connection to it, as a shut-down does) and starts it again on the same port;
    // false (Error set) when it does not come back.
    bool Restart();
    // Runs one statement on the database; false (Error set) when it fails.
    bool Sql(const std::string& statement);
    // Waits until a new session sees the setting at value (after a reload of the configuration, which the server
    // then hands to every session); false (Error set) when that does not come within a minute.
    bool WaitForSetting(const std::string& name, const std::string& value);

private:
    // Runs one of the server's programs, as "postgres" when this is root; false (error_ set) when it fails.
    bool RunServerProgram(const std::string& name, const std::vector<std::string>& args);

    std::filesystem::path bin_;
    std::filesystem::path folder_;
    std::string settings_;
    int port_ = 0;
    bool started_ = false;
    std::string error_;
};

} // namespace Server
