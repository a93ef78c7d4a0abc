#include "Backend/HttpServer.h"

#include "Backend/BackendService.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"
#include "Platform/Json/JsonValue.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

namespace Backend {

namespace {

constexpr const char* JsonType = "application/json";

std::string BearerOf(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view Scheme = "Bearer ";
    return header.starts_with(Scheme) ? header.substr(Scheme.size()) : std::string();
}

std::string EntityTagOf(const httplib::Request& request) {
    if (!request.has_header("If-Match")) {
        return {};
    }
    std::string tag = request.get_header_value("If-Match");
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
        tag = tag.substr(1, tag.size() - 2);
    }
    // An empty tag would mean "no precondition"; a broken one must be refused, not ignored.
    return tag.empty() ? std::string("-") : tag;
}

} // namespace

HttpServer::HttpServer(BackendService& service) : service_(service), server_(std::make_unique<httplib::Server>()) {
    // Well above the largest request the service takes, so the service itself answers an oversized one.
    server_->set_payload_max_length(BackendService::MaxDocumentBytes * 2);
    server_->set_read_timeout(TimeoutSeconds, 0);
    server_->set_write_timeout(TimeoutSeconds, 0);
    server_->set_keep_alive_max_count(1000);
    // Short, so a stop waits for idle connections at most this long.
    server_->set_keep_alive_timeout(5);
    // Answers go out at once instead of waiting for the client's acknowledgement of the last packet.
    server_->set_tcp_nodelay(true);
    const unsigned threads = std::max(8u, std::thread::hardware_concurrency() * 2);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        Platform::Backend::BackendRequest call;
        call.Method = request.method;
        call.Path = request.path;
        call.Body = request.body;
        call.BearerToken = BearerOf(request);
        call.IfMatch = EntityTagOf(request);
        call.Peer = request.remote_addr;
        const Platform::Backend::BackendResponse answer = service_.Handle(call);
        response.status = answer.Status;
        if (answer.Revision > 0) {
            // Built by appending: GCC 12 warns falsely on a quote added in front of a number's text.
            std::string tag(1, '"');
            tag.append(std::to_string(answer.Revision)).push_back('"');
            response.set_header("ETag", tag);
            response.set_header("X-Update-Time", std::to_string(answer.UpdateTimeMs));
        }
        response.set_content(answer.Body, JsonType);
    };
    server_->Get(R"(/.*)", serve);
    server_->Put(R"(/.*)", serve);
    server_->Post(R"(/.*)", serve);
    server_->Delete(R"(/.*)", serve);
    server_->Patch(R"(/.*)", serve);
    // What the HTTP layer refuses before the service sees it still answers in JSON.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        Platform::JsonValue error = Platform::JsonValue::MakeObject();
        error.AddMember("status",
                        Platform::JsonValue::FromString(response.status == 404 ? "NotFound" : "InvalidArgument"));
        error.AddMember("message", Platform::JsonValue::FromString(response.status == 413 ? "the request is too large"
                                                                                          : "the request is not one "
                                                                                            "this backend takes"));
        Platform::JsonValue body = Platform::JsonValue::MakeObject();
        body.AddMember("error", std::move(error));
        response.set_content(body.Write(), JsonType);
    });
}

HttpServer::~HttpServer() {
    Stop();
}

int HttpServer::Bind(const std::string& host, int port) {
    if (port == 0) {
        return server_->bind_to_any_port(host);
    }
    return server_->bind_to_port(host, port) ? port : -1;
}

bool HttpServer::Run() {
    return server_->listen_after_bind();
}

void HttpServer::Stop() {
    if (server_ != nullptr && server_->is_running()) {
        server_->stop();
    }
}

} // namespace Backend
