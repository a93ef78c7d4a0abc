#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace Backend {

class BackendService;

// The backend over HTTP: every request becomes a BackendRequest for the service and its answer the response, with
// JSON errors also for what the HTTP layer refuses itself (a body far above the limits, a broken request). Requests
// are served on a pool of threads; reads and writes time out, so no client can hold a thread.
class HttpServer {
public:
    static constexpr int TimeoutSeconds = 10;

    explicit HttpServer(BackendService& service);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0 picks a free one); the port bound, or -1 when the address cannot be used.
    int Bind(const std::string& host, int port);
    // Serves until Stop (from another thread or a signal handler's flag watcher); false when it could not.
    bool Run();
    void Stop();

private:
    BackendService& service_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace Backend
