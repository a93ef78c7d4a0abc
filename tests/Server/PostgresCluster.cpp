/*
 * Runs a throwaway PostgreSQL server for the tests. The constructor finds the installed programs,
 * makes a temporary folder, creates a database cluster in it and starts the server on a free
 * loopback port; the destructor stops it and deletes the folder. initdb and pg_ctl go through
 * RunServerProgram, which switches to the postgres user when the tests run as root. Sql and
 * WaitForSetting connect as ordinary clients through Url(). Failures are kept as text in error_.
 */
#include "Server/PostgresCluster.h"

#include "Tools/ChildProcess.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace Server {

namespace {

// The newest installed server's programs.
std::filesystem::path ServerPrograms() {
    std::vector<std::filesystem::path> found;
    // With the error code a missing folder gives an empty walk instead of an exception, and the
    // empty result becomes the constructor's message that no server is installed.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        if (std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            found.push_back(entry.path() / "bin");
        }
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::filesystem::path() : found.back();
}

// Binds to port 0, so that the system picks a free port, and reads back which one it was. The port
// is released again before it is returned, so another program can take it in the meantime. The
// result is 0 on failure.
int FreePort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(sock);
    return port;
}

std::filesystem::path Runuser() {
    for (const char* path : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"}) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    return {};
}

} // namespace

PostgresCluster::PostgresCluster() {
    bin_ = ServerPrograms();
    if (bin_.empty()) {
        error_ = "no PostgreSQL server is installed (/usr/lib/postgresql/*/bin); scripts/setup installs it";
        return;
    }
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/velmora-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    // PostgreSQL's server programs refuse to run as root. They are run as postgres in that case,
    // and that user has to own the folder to create anything in it.
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (postgres == nullptr || chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
            error_ = "the system user postgres is missing or cannot own " + folder_.string();
            return;
        }
    }
    const std::string data = (folder_ / "data").string();
    if (!RunServerProgram("initdb", {"-D", data, "-U", "velmora", "--auth=trust", "-E", "UTF8", "--no-sync"})) {
        return;
    }
    // Up to three tries, each with a new port, since the port from FreePort may be taken before
    // the server binds it.
    for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
        port_ = FreePort();
        // Kept in a member so that Restart uses the same port and Url() stays valid. The Unix
        // socket goes into the temporary folder, and fsync is off because the data need not
        // survive a crash.
        settings_ = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                    " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=100";
        started_ = RunServerProgram(
            "pg_ctl", {"-D", data, "-o", settings_, "-l", (folder_ / "log").string(), "-w", "-t", "60", "start"});
    }
}

PostgresCluster::~PostgresCluster() {
    if (started_) {
        // An immediate stop skips the orderly shutdown, which is enough for data about to be
        // deleted. It has to finish before the folder is removed.
        RunServerProgram("pg_ctl", {"-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"});
    }
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::string PostgresCluster::Url() const {
    return "postgresql://velmora@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

bool PostgresCluster::Restart() {
    return RunServerProgram("pg_ctl", {"-D", (folder_ / "data").string(), "-o", settings_, "-l",
                                       (folder_ / "log").string(), "-m", "fast", "-w", "-t", "60", "restart"});
}

bool PostgresCluster::Sql(const std::string& statement) {
    pg_conn* connection = PQconnectdb(Url().c_str());
    PGresult* result = PQstatus(connection) == CONNECTION_OK ? PQexec(connection, statement.c_str()) : nullptr;
    // libpq accepts a null result here and reports it as a fatal error, and PQclear accepts null
    // as well, so a failed connection needs no path of its own.
    const ExecStatusType status = PQresultStatus(result);
    const bool done = result != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
    if (!done) {
        // The message belongs to the connection and must be copied before PQfinish frees it.
        error_ = statement + ": " + PQerrorMessage(connection);
    }
    PQclear(result);
    PQfinish(connection);
    return done;
}

// Asks every 20 ms, for up to a minute, until the server reports the value. Each round opens a new
// connection, and one that fails counts as an empty value and is tried again, so the wait also
// bridges a short time without a server.
bool PostgresCluster::WaitForSetting(const std::string& name, const std::string& value) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
        pg_conn* connection = PQconnectdb(Url().c_str());
        PGresult* result = PQstatus(connection) == CONNECTION_OK
                               ? PQexec(connection, ("SELECT current_setting('" + name + "')").c_str())
                               : nullptr;
        seen = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        PQfinish(connection);
        if (seen == value) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = name + " is " + seen + ", not " + value;
    return false;
}

bool PostgresCluster::RunServerProgram(const std::string& name, const std::vector<std::string>& args) {
    std::filesystem::path program = bin_ / name;
    std::vector<std::string> line = args;
    if (geteuid() == 0) {
        const std::filesystem::path runuser = Runuser();
        if (runuser.empty()) {
            error_ = "runuser is missing";
            return false;
        }
        // As root the call becomes, for example, runuser -u postgres -- <bin_>/pg_ctl -D ... The
        // -- keeps runuser from taking the program's options for its own.
        line.insert(line.begin(), {"-u", "postgres", "--", program.string()});
        program = runuser;
    }
    const Tools::ChildProcess::Result result = Tools::ChildProcess::Run(program, line, {}, 120.0);
    if (result.status != 0) {
        error_ = name + " failed (" + std::to_string(result.status) + "): " + result.out + result.err;
        return false;
    }
    return true;
}

} // namespace Server
