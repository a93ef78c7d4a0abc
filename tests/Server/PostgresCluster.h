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

private:
    // Runs one of the server's programs, as "postgres" when this is root; false (error_ set) when it fails.
    bool RunServerProgram(const std::string& name, const std::vector<std::string>& args);

    std::filesystem::path bin_;
    std::filesystem::path folder_;
    int port_ = 0;
    bool started_ = false;
    std::string error_;
};

} // namespace Server
