// velmora-backend: the game's backend as a server program (HTTP and JSON), and the operators' commands on its
// database. See docs/backend-api.md for the API and `velmora-backend --help` for the options.

#include "Backend/Admin.h"
#include "Backend/BackendService.h"
#include "Backend/EmbeddedTransport.h"
#include "Backend/HttpServer.h"
#include "Backend/OpenStorage.h"
#include "Backend/SecretSetting.h"
#include "Backend/Storage.h"
#include "Platform/Storage/OutsideFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Exit status for a command line that could not be understood; FailureStatus is for one that was
// understood but could not be carried out.
constexpr int UsageStatus = 2;
constexpr int FailureStatus = 1;
constexpr int DefaultPort = 8787;
constexpr Platform::OutsideFileKind ValueFile{"value file", 1024 * 1024, true};

// Printed to standard output for --help and to standard error after a usage mistake. The defaults
// and ranges in it are plain text, so a change to DefaultPort, for one, must be repeated here.
constexpr const char* Usage = R"(Usage:
  velmora-backend [--listen ADDRESS:PORT] [--data-dir DIR] [--database URL] [--clock-offset SECONDS]
                  [--tls-cert FILE --tls-key FILE | --insecure-http] [--trusted-proxy ADDRESS]...
                  [--max-connections N] [--max-connections-per-peer N] [--request-deadline SECONDS]
                  [--idle-timeout SECONDS]
      Serves the backend over HTTP (default 127.0.0.1:8787; port 0 picks a free one) and prints
      "velmora-backend: listening on http://ADDRESS:PORT" (https:// with TLS). Data: SQLite in DIR (default
      $XDG_DATA_HOME/velmora-backend), or PostgreSQL with --database postgresql://USER@HOST:PORT/DB.
      The token signing key is VELMORA_BACKEND_SIGNING_KEY (at least 32 characters) or the file
      DIR/signing-key, made on the first start (mode 0600); servers sharing one database need the same key.
      --clock-offset runs the server's clock that many seconds ahead (negative: behind) of the system's,
      to try out days, events and sales at another time.
      --tls-cert and --tls-key (PEM files: the certificate chain and its private key) serve HTTPS. Any address
      but a loopback one needs them, or --insecure-http to serve plain HTTP there anyway.
      --trusted-proxy names a proxy (an IP address; repeatable) in front of the server: for requests from it the
      caller is the right-most address in X-Forwarded-For that is not a trusted proxy itself; for all others the
      header is ignored.
      Connections: at most N open (default 16384, fewer when the open-files limit is lower) and N from one
      address (default 256); one more is answered 503 and closed. A request must arrive whole within the
      request deadline (default 10 s); a kept-alive connection with nothing to do is closed after the idle
      time-out (default 5 s).
  velmora-backend admin [--data-dir DIR] [--database URL] COMMAND
      config set KEY VALUE          sets a remote configuration value
      config set-file KEY FILE      the same with the value read from FILE
      config unset KEY              removes it
      config list                   prints every value as KEY=VALUE
      events set FILE               the remote events (a JSON array) from FILE
      sales set FILE                the boost-item sales (JSON with a "Sales" array) from FILE
      message post USER-ID --title TEXT [--body TEXT] [--reward JSON] [--button TEXT]
                                    posts an admin message to a player; prints its id
      documents list USER-ID        the player's documents: path, bytes, revision, last write (ms)
      documents show PATH           prints a document's bytes
      users revoke USER-ID          ends the player's sessions (refresh and ID tokens) at once
  velmora-backend --help
)";

// With XDG_DATA_HOME=/srv/data the result is /srv/data/velmora-backend. An empty or relative value
// is passed over in favour of HOME, and without HOME the path is relative to the working
// directory.
std::filesystem::path DefaultDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::filesystem::path(data) / "velmora-backend";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "velmora-backend";
}

// What Parse read from the command line. A non-empty error means the other fields may be
// incomplete and must not be acted on; an empty optional leaves the HTTP server's own default in
// place.
struct Options {
    std::string host = "127.0.0.1";
    int port = DefaultPort;
    std::filesystem::path dataFolder = DefaultDataFolder();
    std::string database;
    int64_t clockOffsetSeconds = 0;
    std::string tlsCertificate;
    std::string tlsKey;
    bool insecureHttp = false;
    std::vector<std::string> trustedProxies;
    std::optional<std::size_t> maxConnections;
    std::optional<std::size_t> maxConnectionsPerPeer;
    std::optional<int> requestDeadlineSeconds;
    std::optional<int> idleTimeoutSeconds;
    // The words of the operator's command without "admin" itself, so "admin config list" leaves
    // "config" and "list".
    std::vector<std::string> admin;
    bool isAdmin = false;
    bool help = false;
    std::string error;
};

// Splits at the last colon, since an IPv6 address holds colons of its own: "[::1]:8787" gives host
// "::1" and port 8787. Options is written only after every check has passed, so a refused text
// changes nothing.
bool ParseListen(const std::string& text, Options& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string port = text.substr(colon + 1);
    // Digits only, and five at most, so stoi can neither throw nor overflow; "99999" gets through
    // here and is refused by the range check below. Port 0 is allowed and asks for a free port.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int number = std::stoi(port);
    if (number > 65535) {
        return false;
    }
    options.host = host;
    options.port = number;
    return true;
}

// A whole number from 1 to most, or nullopt.
std::optional<int> Count(const std::string& text, int most) {
    // Nine digits reach at most 999999999, which fits an int, so stoi cannot throw. Signs and
    // spaces are refused along with other non-digits, and "0" fails the range check after it.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int number = std::stoi(text);
    return number >= 1 && number <= most ? std::optional<int>(number) : std::nullopt;
}

// Walks the arguments once, left to right, and stops at the first error. Options that only concern
// serving are matched while isAdmin is false; after "admin" the same words fall through to the
// operator's command. When an option that holds a single value is repeated, the last one wins.
Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the current option's value and moves i past it, so the loop
        // doesn't read it as an option too. arg still refers to the option itself, which is what
        // the error texts name.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                options.error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // Parsing goes on after this. Since main looks at help before error, "--help --bogus"
        // prints the usage with status 0, while "--bogus --help" stops at the first word and is an
        // error.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--listen" && !options.isAdmin) {
            // When the value is missing, value() has already set its own error; testing text first
            // keeps that message from being overwritten.
            if (const auto text = value(); text && !ParseListen(*text, options)) {
                options.error = "--listen takes ADDRESS:PORT";
            }
        } else if (arg == "--clock-offset" && !options.isAdmin) {
            if (const auto text = value()) {
                const std::string& t = *text;
                // digits is the text's length when it is well formed, else 0. "-3600" passes and
                // "3-6" fails, because a minus may only come first; a lone "-" gets through here
                // and is caught by the next test. Twelve characters keep the number small enough
                // for stoll, and for Serve to multiply it by 1000 within 64 bits.
                const std::size_t digits = t.find_first_not_of("-0123456789") == std::string::npos && !t.empty() &&
                                                   t.size() <= 12 && t.find('-', 1) == std::string::npos
                                               ? t.size()
                                               : 0;
                if (digits == 0 || t == "-") {
                    options.error = "--clock-offset takes a whole number of seconds";
                } else {
                    options.clockOffsetSeconds = std::stoll(t);
                }
            }
        } else if ((arg == "--tls-cert" || arg == "--tls-key" || arg == "--trusted-proxy") && !options.isAdmin) {
            if (const auto text = value()) {
                if (arg == "--tls-cert") {
                    options.tlsCertificate = *text;
                } else if (arg == "--tls-key") {
                    options.tlsKey = *text;
                } else {
                    // Each use adds one more proxy, unlike the two TLS options beside it, which
                    // replace the earlier value.
                    options.trustedProxies.push_back(*text);
                }
            }
        } else if (arg == "--insecure-http" && !options.isAdmin) {
            options.insecureHttp = true;
        } else if ((arg == "--max-connections" || arg == "--max-connections-per-peer") && !options.isAdmin) {
            if (const auto text = value()) {
                // One check serves both limits; arg then decides which of the two optionals
                // receives the number.
                const std::optional<int> number = Count(*text, 1'000'000);
                if (!number) {
                    options.error = arg + " takes a whole number from 1 to 1000000";
                } else {
                    (arg == "--max-connections" ? options.maxConnections : options.maxConnectionsPerPeer) =
                        static_cast<std::size_t>(*number);
                }
            }
        } else if ((arg == "--request-deadline" || arg == "--idle-timeout") && !options.isAdmin) {
            if (const auto text = value()) {
                const std::optional<int> seconds = Count(*text, 3600);
                if (!seconds) {
                    options.error = arg + " takes a whole number of seconds from 1 to 3600";
                } else {
                    (arg == "--request-deadline" ? options.requestDeadlineSeconds : options.idleTimeoutSeconds) =
                        seconds;
                }
            }
        } else if (arg == "--data-dir") {
            // This and --database work before and after "admin", since both modes open the
            // storage. They are taken out here and so never appear among the command's words.
            if (const auto text = value()) {
                options.dataFolder = *text;
            }
        } else if (arg == "--database") {
            if (const auto text = value()) {
                options.database = *text;
            }
        } else if (arg == "admin" && !options.isAdmin) {
            // Only the first "admin" switches the mode. A later one is an ordinary word of the
            // command, as in "admin config set KEY admin".
            options.isAdmin = true;
        } else if (options.isAdmin) {
            // Options of the command itself, such as --title, also land here unchecked; RunAdmin
            // judges them.
            options.admin.push_back(arg);
        } else {
            options.error = "unknown argument '" + arg + "'";
        }
        if (!options.error.empty()) {
            break;
        }
    }
    // True when exactly one of the two is set. An earlier error is kept, because half a pair may
    // simply be the result of stopping early.
    if (options.error.empty() && options.tlsCertificate.empty() != options.tlsKey.empty()) {
        options.error = "--tls-cert and --tls-key go together";
    }
    return options;
}

// Every open connection holds a descriptor: the soft limit goes up to the hard one. What the server may hold open,
// with room left for the database and its files.
std::size_t RaiseOpenFilesLimit() {
    constexpr rlim_t Reserve = 256;
    rlimit limit{};
    // 0 stands for an unknown limit; Serve then neither lowers its default nor warns.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        // setrlimit may be refused, so the limit is read again and the result rests on what is
        // really in force.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // A limit of 1024 leaves 768 for connections. At 512 or below the result is a flat 256, which
    // also keeps the unsigned subtraction from wrapping round.
    return limit.rlim_cur > Reserve * 2 ? static_cast<std::size_t>(limit.rlim_cur - Reserve) : Reserve;
}

// Prints the reason itself when the file cannot be read, so callers return FailureStatus directly;
// going through Refused would print a second message.
std::optional<std::string> ReadValueFile(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!Platform::ReadOutsideFile(path, ValueFile, bytes, &error)) {
        std::cerr << "velmora-backend: " << error << "\n";
        return std::nullopt;
    }
    return bytes;
}

// Returns the status so that a caller can report and leave in one statement.
int Refused(const std::string& why) {
    std::cerr << "velmora-backend: " << why << "\n";
    return FailureStatus;
}

// Matches the command by its word count and first two words, runs it and returns the exit status.
// The Admin calls that return text give an empty string for success and otherwise the reason,
// which goes to Refused. Exceptions are left to main.
int RunAdmin(const Options& options) {
    const std::vector<std::string>& a = options.admin;
    const auto is = [&](std::size_t count, const char* first, const char* second) {
        // The size is compared first, so a[0] and a[1] are read only when they exist; this relies
        // on count being at least 2.
        return a.size() == count && a[0] == first && a[1] == second;
    };
    // Opened before the command is matched, so a database that cannot be opened is reported ahead
    // of a mistyped command.
    auto storage = Backend::OpenStorage(options.dataFolder, options.database);
    Backend::Admin admin(*storage);
    if (is(4, "config", "set")) {
        const std::string why = admin.SetConfig(a[2], a[3]);
        return why.empty() ? 0 : Refused(why);
    }
    if (is(4, "config", "set-file")) {
        const auto value = ReadValueFile(a[3]);
        if (!value) {
            return FailureStatus;
        }
        const std::string why = admin.SetConfig(a[2], *value);
        return why.empty() ? 0 : Refused(why);
    }
    if (is(3, "config", "unset")) {
        const std::string why = admin.UnsetConfig(a[2]);
        return why.empty() ? 0 : Refused(why);
    }
    if (is(2, "config", "list")) {
        for (const auto& [key, value] : admin.ListConfig()) {
            std::cout << key << "=" << value << "\n";
        }
        return 0;
    }
    if (is(3, "events", "set") || is(3, "sales", "set")) {
        const auto value = ReadValueFile(a[2]);
        if (!value) {
            return FailureStatus;
        }
        const std::string why = a[0] == "events" ? admin.SetRemoteEvents(*value) : admin.SetSales(*value);
        return why.empty() ? 0 : Refused(why);
    }
    // Takes a variable number of words, so it cannot use the exact count that is() compares.
    if (a.size() >= 3 && a[0] == "message" && a[1] == "post") {
        Backend::Admin::Message message;
        // Options come in pairs after the user id: in "message post U1 --title Hi" the name is
        // word 3 and its value word 4. Nothing is posted until every pair has been read, so a bad
        // option leaves no half-made message.
        for (std::size_t i = 3; i < a.size(); i += 2) {
            if (i + 1 >= a.size()) {
                return Refused(a[i] + " needs a value");
            }
            if (a[i] == "--title") {
                message.Title = a[i + 1];
            } else if (a[i] == "--body") {
                message.Body = a[i + 1];
            } else if (a[i] == "--reward") {
                message.RewardModelJson = a[i + 1];
                // A reward changes the message's type as well as its content; the two have to be
                // set together.
                message.Type = 1;
            } else if (a[i] == "--button") {
                message.AcceptButtonText = a[i + 1];
            } else {
                return Refused("unknown option '" + a[i] + "'");
            }
        }
        std::string id;
        const std::string why = admin.PostMessage(a[2], message, id);
        if (!why.empty()) {
            return Refused(why);
        }
        std::cout << id << "\n";
        return 0;
    }
    if (is(3, "documents", "list")) {
        for (const Backend::StoredDocument& document : admin.ListDocuments(a[2])) {
            // Bytes prints as a size here: Storage::ListDocuments puts the size as text in that
            // field and leaves the contents out. "documents show" below prints the contents from
            // the same field.
            std::cout << document.Path << " " << document.Bytes << " " << document.Revision << " "
                      << document.UpdateTimeMs << "\n";
        }
        return 0;
    }
    if (is(3, "documents", "show")) {
        const auto document = admin.ShowDocument(a[2]);
        if (!document) {
            return Refused("there is no document " + a[2]);
        }
        // The newline is added to the output and is not part of the stored document, so redirected
        // output is one byte longer.
        std::cout << document->Bytes << "\n";
        return 0;
    }
    if (is(3, "users", "revoke")) {
        // A count of 0 still ends with status 0.
        std::cout << admin.RevokeSessions(a[2]) << " sessions ended\n";
        return 0;
    }
    std::cerr << "velmora-backend: unknown admin command\n" << Usage;
    return UsageStatus;
}

// Sets up storage, service and HTTP server in that order, serves until stopped and returns the
// exit status. Each object refers to ones declared before it, and locals are destroyed in reverse,
// so the order of declaration is also what keeps the shutdown valid.
int Serve(const Options& options) {
    // Stop requests arrive as signals, taken by one thread with sigwait, so no handler runs in a serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before anything that may start a thread, the storage included, because new threads
    // inherit this mask. In a thread without it, SIGTERM would take its default action and end the
    // process with no orderly stop. A signal that arrives during start-up stays pending until the
    // stopper waits for it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto storage = Backend::OpenStorage(options.dataFolder, options.database);
    std::error_code ec;
    // The signing-key file lives in this folder even when the data is in PostgreSQL. The error
    // code form keeps a failure from throwing here.
    std::filesystem::create_directories(options.dataFolder, ec);
    Backend::BackendOptions backendOptions;
    backendOptions.SigningKey = Backend::SecretSetting::Load(Backend::EmbeddedTransport::SigningKeyVariable,
                                                             options.dataFolder / "signing-key");
    // Lines may come from several threads; the lock keeps them whole. The mutex is declared before
    // the service and the server, so it outlives both and a line logged during their shutdown can
    // still take it.
    std::mutex logMutex;
    backendOptions.Log = [&logMutex](std::string_view line) {
        const std::lock_guard lock(logMutex);
        std::cerr << "velmora-backend: " << line << std::endl;
    };
    // NowMs is replaced only for a real offset: 3600 seconds become 3600000 ms added to the system
    // clock at every call. The offset is captured by value, so the function does not depend on
    // this block's variable.
    if (options.clockOffsetSeconds != 0) {
        const int64_t offsetMs = options.clockOffsetSeconds * 1000;
        backendOptions.NowMs = [offsetMs] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count() +
                   offsetMs;
        };
    }
    Backend::BackendService service(*storage, backendOptions);
    Backend::HttpServerOptions serverOptions;
    const std::size_t descriptors = RaiseOpenFilesLimit();
    // The default is lowered to what the descriptors allow: 16384 becomes 768 under a limit of
    // 1024. A number given by the operator is kept as it is and at most draws the warning below.
    serverOptions.MaxConnections = options.maxConnections.value_or(
        descriptors > 0 ? std::min(serverOptions.MaxConnections, descriptors) : serverOptions.MaxConnections);
    if (descriptors > 0 && serverOptions.MaxConnections > descriptors) {
        std::cerr << "velmora-backend: warning: the open-files limit allows about " << descriptors
                  << " connections, fewer than --max-connections\n";
    }
    serverOptions.MaxConnectionsPerPeer = options.maxConnectionsPerPeer.value_or(serverOptions.MaxConnectionsPerPeer);
    if (options.requestDeadlineSeconds) {
        serverOptions.RequestDeadline = std::chrono::seconds(*options.requestDeadlineSeconds);
    }
    if (options.idleTimeoutSeconds) {
        serverOptions.IdleTimeout = std::chrono::seconds(*options.idleTimeoutSeconds);
    }
    serverOptions.TrustedProxies = options.trustedProxies;
    serverOptions.TlsCertificateFile = options.tlsCertificate;
    serverOptions.TlsKeyFile = options.tlsKey;
    serverOptions.PlainHttpOffLoopback = options.insecureHttp;
    Backend::HttpServer server(service, serverOptions);
    // Returns the port really bound, which differs from the requested one when that was 0; the
    // printed address must use this value. A negative result means failure. The stopper thread
    // isn't started yet, so returning early leaves no thread to join.
    const int port = server.Bind(options.host, options.port);
    if (port < 0) {
        return Refused(server.BindError());
    }
    // ParseListen removed the brackets of an IPv6 host, so they are put back for the address:
    // "::1" with port 8787 prints as "[::1]:8787".
    const bool v6 = options.host.find(':') != std::string::npos;
    const std::string address = (v6 ? "[" : "") + options.host + (v6 ? "]" : "") + ":" + std::to_string(port);
    if (!server.IsLoopback() && !server.IsTls()) {
        std::cerr << "velmora-backend: warning: plain HTTP on " << address
                  << ": tokens and saves cross the network readable and alterable by anyone on the way\n";
    }
    // endl flushes, so a program reading this line through a pipe to learn the port gets it at
    // once.
    std::cout << "velmora-backend: listening on " << (server.IsTls() ? "https://" : "http://") << address << std::endl;
    // Holds a reference to the server, so it must be joined before the server goes out of scope.
    // The signal set is copied.
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Run();
    // After a signal the thread may already have finished, but its handle stays valid until the
    // join. SIGTERM is blocked there and belongs to the awaited set, so it ends the sigwait and
    // not the process; the thread then calls Stop on a server whose Run has already returned.
    if (stopper.joinable()) {
        // A stop that did not come from a signal: wake the waiting thread so it can end.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served ? 0 : Refused("the server stopped with an error");
}

} // namespace

// Help comes first, then command-line errors with status 2. Exceptions from either mode, such as a
// StorageError on opening the database, become one line on standard error and status 1.
int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    if (options.help) {
        std::cout << Usage;
        return 0;
    }
    if (!options.error.empty()) {
        std::cerr << "velmora-backend: " << options.error << "\n" << Usage;
        return UsageStatus;
    }
    try {
        return options.isAdmin ? RunAdmin(options) : Serve(options);
    } catch (const std::exception& exception) {
        return Refused(exception.what());
    }
}
