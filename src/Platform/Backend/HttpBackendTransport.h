#pragma once

#include "Platform/Backend/BackendTransport.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Client;
}

namespace Platform::Backend {

// Requests to a velmora-backend server over HTTP (or HTTPS), on one kept-alive connection. Every call has a
// time-out: a server that does not take the connection within ConnectSeconds or does not answer within
// ReplySeconds counts as not reached.
class HttpBackendTransport final : public BackendTransport {
public:
    static constexpr int ConnectSeconds = 3;
    static constexpr int ReplySeconds = 10;
    // A PEM file of the certificate authorities an https:// server's certificate is checked against, in place of
    // the system's store.
    static constexpr const char* CaFileVariable = "VELMORA_BACKEND_CA_FILE";

    // The server's address: "http://host:port" or "https://host:port", without a path. nullopt (error set) for
    // anything else.
    static std::unique_ptr<HttpBackendTransport> Create(std::string_view baseUrl, std::string* error = nullptr);
    ~HttpBackendTransport() override;

    BackendResponse Send(const BackendRequest& request) override;

private:
    explicit HttpBackendTransport(std::unique_ptr<httplib::Client> client);

    std::unique_ptr<httplib::Client> client_;
};

} // namespace Platform::Backend
