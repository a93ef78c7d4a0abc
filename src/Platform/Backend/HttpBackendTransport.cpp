/*
 * Carries backend requests over an httplib client and turns each HTTP reply, or the lack of one,
 * into a BackendResponse. Create is the way in: it checks the address, sets up certificates and
 * time-outs, and hands over a transport whose client is ready, so Send only has to map headers,
 * method and result. Send reuses that one client for every call.
 */
#include "Platform/Backend/HttpBackendTransport.h"

#include "Platform/Backend/BackendRequest.h"

#include <httplib.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace Platform::Backend {

namespace {

constexpr std::string_view JsonType = "application/json";

bool IsServerAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.find_first_of("/?#@ \t\r\n") != std::string_view::npos) {
        return false;
    }
    return true;
}

// Gives 0 for a missing header or one that is not wholly a number: "17" in quotes gives 17, W/"17"
// gives 0.
int64_t HeaderNumber(const httplib::Response& response, const char* name) {
    if (!response.has_header(name)) {
        return 0;
    }
    std::string text = response.get_header_value(name);
    // An entity tag is quoted.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

std::unique_ptr<HttpBackendTransport> HttpBackendTransport::Create(std::string_view baseUrl, std::string* error) {
    if (!IsServerAddress(baseUrl)) {
        if (error != nullptr) {
            *error = "the backend address must be http://HOST:PORT or https://HOST:PORT, without a path";
        }
        return nullptr;
    }
    auto client = std::make_unique<httplib::Client>(std::string(baseUrl));
    if (!client->is_valid()) {
        if (error != nullptr) {
            *error = "the backend address cannot be used: " + std::string(baseUrl);
        }
        return nullptr;
    }
    if (baseUrl.starts_with("https://")) {
        // The server's certificate is checked, against the system's store or the CA file the setting names.
        client->enable_server_certificate_verification(true);
        const char* caFile = std::getenv(CaFileVariable);
        // A variable set to an empty text counts as unset, which leaves the system's store in use.
        if (caFile != nullptr && *caFile != '\0') {
            std::error_code failed;
            // The error_code overload keeps a failed lookup from throwing; it counts as no regular
            // file, and Create returns nullptr.
            if (!std::filesystem::is_regular_file(caFile, failed)) {
                if (error != nullptr) {
                    *error = std::string("the CA file ") + caFile + " (" + CaFileVariable + ") cannot be read";
                }
                return nullptr;
            }
            client->set_ca_cert_path(caFile);
        }
    }
    client->set_connection_timeout(ConnectSeconds, 0);
    client->set_read_timeout(ReplySeconds, 0);
    client->set_write_timeout(ReplySeconds, 0);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HttpBackendTransport>(new HttpBackendTransport(std::move(client)));
}

HttpBackendTransport::HttpBackendTransport(std::unique_ptr<httplib::Client> client) : client_(std::move(client)) {}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
HttpBackendTransport::~HttpBackendTransport() = default;

BackendResponse HttpBackendTransport::Send(const BackendRequest& request) {
    httplib::Headers headers;
    if (!request.BearerToken.empty()) {
        headers.emplace("Authorization", "Bearer " + request.BearerToken);
    }
    if (!request.IfMatch.empty()) {
        // The revision travels as a quoted entity tag, so 17 is sent as "17"; HeaderNumber strips
        // the same quotes from the ETag coming back.
        std::string tag(1, '"');
        tag.append(request.IfMatch).push_back('"');
        headers.emplace("If-Match", tag);
    }
    httplib::Result result = [&] {
        if (request.Method == "GET") {
            return client_->Get(request.Path, headers);
        }
        if (request.Method == "PUT") {
            return client_->Put(request.Path, headers, request.Body, std::string(JsonType));
        }
        // Any method other than GET and PUT is sent as a POST.
        return client_->Post(request.Path, headers, request.Body, std::string(JsonType));
    }();
    BackendResponse response;
    // An empty result means no HTTP reply came, and Status stays 0 so that Reached() is false. A
    // reply such as 404 or 500 does not enter here; it goes back with its status and body.
    if (!result) {
        const httplib::Error error = result.error();
        response.TimedOut = error == httplib::Error::Read || error == httplib::Error::Write ||
                            error == httplib::Error::ConnectionTimeout;
        response.TransportError = "the backend was not reached: " + httplib::to_string(error);
        return response;
    }
    response.Status = result->status;
    response.Body = std::move(result->body);
    response.Revision = HeaderNumber(*result, "ETag");
    response.UpdateTimeMs = HeaderNumber(*result, "X-Update-Time");
    return response;
}

} // namespace Platform::Backend
