#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Backend {
struct BackendRequest;
struct BackendResponse;
} // namespace Platform::Backend

namespace Backend {

class BackendService;

struct HttpServerOptions {
    // Open connections in all; one more is answered 503 at once and closed.
    std::size_t MaxConnections = 16384;
    // Open connections from one address; one more is answered 503 likewise.
    std::size_t MaxConnectionsPerPeer = 256;
    // A request must arrive whole, header and body, within this time from its first byte (a new connection's from
    // its acceptance, TLS handshake included); an answer must be taken within it too.
    std::chrono::milliseconds RequestDeadline{10'000};
    // A kept-alive connection with no request under way is closed after this long.
    std::chrono::milliseconds IdleTimeout{5'000};
    // The threads that read and write every connection; none of them waits for the database.
    unsigned IoThreads = 2;
    // The threads that run the service's calls, which may wait for the database.
    unsigned Workers = 16;
    // Addresses of proxies whose X-Forwarded-For header names the caller.
    std::vector<std::string> TrustedProxies;
    // A PEM certificate chain and its key: set both to serve HTTPS.
    std::string TlsCertificateFile;
    std::string TlsKeyFile;
    // Plain HTTP on an address other than a loopback one must be asked for.
    bool PlainHttpOffLoopback = false;
};

// The backend over HTTP (or HTTPS): every request becomes a BackendRequest for the service and its answer the
// response, with JSON errors also for what the HTTP layer refuses itself (a body far above the limits, a compressed
// body, a broken request, a connection beyond the limits). Event-driven: a few I/O threads serve every open
// connection, each request is read whole before its call runs on a worker, and the answers of pipelined requests go
// out in their order.
class HttpServer {
public:
    using Handler = std::function<Platform::Backend::BackendResponse(const Platform::Backend::BackendRequest&)>;

    explicit HttpServer(BackendService& service, HttpServerOptions options = {});
    // Any handler in place of the service (it may block; it runs on the workers).
    HttpServer(Handler handler, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0 picks a free one) and starts listening with the system's largest backlog; the port
    // bound, or -1 (BindError says why) when the address cannot be used, a port already taken included, or is not
    // a loopback one while the server speaks plain HTTP without PlainHttpOffLoopback.
    int Bind(const std::string& host, int port);
    const std::string& BindError() const;
    // Whether the address bound is a loopback one.
    bool IsLoopback() const;
    bool IsTls() const;
    // Serves until Stop (from another thread); false when it could not.
    bool Run();
    void Stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace Backend
