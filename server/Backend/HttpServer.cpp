/*
 * Serves the backend's handler over HTTP or HTTPS with Asio and Beast. Bind opens the listening
 * port and queues the first accept; Run then drives the I/O threads until Stop. An accepted socket
 * is counted against the connection limits and becomes a Connection, which reads one request,
 * passes it to the worker pool, writes the answer and then reads on, lingers or closes. A
 * Connection keeps itself alive through the callbacks it leaves pending, and its steps run on its
 * own strand, so its fields need no lock. The State is shared by all threads; the connection
 * counts in it are guarded by a mutex.
 */
#include "Backend/HttpServer.h"

#include "Backend/BackendService.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Text/Hex.h"

// Asio's scheduler, once inlined into an optimised build, makes GCC see a null pointer that cannot be one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#pragma GCC diagnostic pop

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace Backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

namespace {

constexpr const char* JsonType = "application/json";
// Well above the largest request the service takes, so the service itself answers an oversized one; a body above
// this is refused while its header is read.
constexpr std::size_t BodyLimit = BackendService::MaxDocumentBytes * 2;
// A longer header fails the read with one of Beast's HTTP errors, which OnReadFailed answers with
// 400.
constexpr std::size_t HeaderLimit = 16 * 1024;
// What a kept-alive connection reads while it waits for its next request.
constexpr std::size_t IdleReadBytes = 1024;
// After an answer that ends the connection, what the client still sends is read and dropped for at most this long,
// so that the answer is not lost to a reset.
constexpr std::chrono::milliseconds LingerTime{2'000};
// How long accepting rests when descriptors or memory run out. Retrying at once would fail again
// for the same reason and keep a thread spinning.
constexpr std::chrono::milliseconds AcceptPause{50};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The result points into the request's own storage, so it must not be used after the parser
// holding that request is reset.
std::string_view Std(beast::string_view text) {
    return {text.data(), text.size()};
}

bool SameLetters(std::string_view a, std::string_view b) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Builds {"error": {"status": name, "message": message}} through JsonValue, so that quotes and the
// like in a text are left to its writer.
std::string ErrorBody(std::string_view name, std::string_view message) {
    Platform::JsonValue error = Platform::JsonValue::MakeObject();
    error.AddMember("status", Platform::JsonValue::FromString(name));
    error.AddMember("message", Platform::JsonValue::FromString(message));
    Platform::JsonValue body = Platform::JsonValue::MakeObject();
    body.AddMember("error", std::move(error));
    return body.Write();
}

// The number goes into the HTTP status line and the name into the body. Several numbers may share
// a name: 400, 413 and 415 all carry InvalidArgument here.
BackendResponse ErrorAnswer(int status, std::string_view name, std::string_view message) {
    BackendResponse answer;
    answer.Status = status;
    answer.Body = ErrorBody(name, message);
    return answer;
}

BackendResponse NotTaken() {
    return ErrorAnswer(400, "InvalidArgument", "the request is not one this backend takes");
}

std::string BearerOf(const Request& request) {
    // A missing header reads as an empty text, so it gives the same empty token as a header with
    // another scheme.
    const std::string_view header = Std(request[http::field::authorization]);
    constexpr std::string_view Scheme = "Bearer ";
    return header.starts_with(Scheme) ? std::string(header.substr(Scheme.size())) : std::string();
}

std::string EntityTagOf(const Request& request) {
    // An empty result is kept for a request without the header. A header that is there gives a
    // non-empty one: "7" in quotes becomes 7, an unquoted 7 stays 7, and a bare pair of quotes
    // becomes -.
    if (request.find(http::field::if_match) == request.end()) {
        return {};
    }
    std::string tag(Std(request[http::field::if_match]));
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
        tag = tag.substr(1, tag.size() - 2);
    }
    // An empty tag would mean "no precondition"; a broken one must be refused, not ignored.
    return tag.empty() ? std::string("-") : tag;
}

// The target's path, without its query, with its %XX escapes decoded.
std::string PathOf(std::string_view target) {
    // Without a question mark find gives npos, and substr then keeps the whole target.
    target = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        // Both digits must lie within the target. An escape cut short or with a wrong digit is
        // copied as it stands: %4 at the end stays %4.
        if (target[i] == '%' && i + 2 < target.size()) {
            const int high = Platform::Text::HexDigit(target[i + 1]);
            const int low = Platform::Text::HexDigit(target[i + 2]);
            if (high >= 0 && low >= 0) {
                // For %41 this is 4 * 16 + 1 = 65, the letter A. The decoded character is not
                // looked at again, so %2541 gives %41 and not A.
                path.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        path.push_back(target[i]);
    }
    return path;
}

// An IPv4 address that came as an IPv6-mapped one counts as the IPv4 address.
net::ip::address Plain(const net::ip::address& address) {
    // Trusted proxies, socket peers and forwarded hops all pass through here, so IsTrusted
    // compares like with like and a host has one key in openPerPeer, whichever form it came in.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    }
    return address;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

int ListenBacklog() {
    // The kernel's own cap on a listening socket's queue; asking for it gives the largest queue allowed.
    std::ifstream file("/proc/sys/net/core/somaxconn");
    // Stays 0 when the file cannot be opened or read, which leads to the system header's SOMAXCONN
    // instead.
    int most = 0;
    if (file >> most && most > 0) {
        return most;
    }
    return SOMAXCONN;
}

} // namespace

// What the server's threads and connections share. Connections hold a plain reference to it, so it
// has to outlive them; those still pending in io are destroyed along with io, while the counts
// they release are still there.
struct HttpServer::State {
    Handler handler;
    HttpServerOptions options;
    std::vector<net::ip::address> trusted;

    // Guards open and openPerPeer: connections start and end on different threads.
    std::mutex countMutex;
    std::size_t open = 0;
    // Open connections by the address of the socket's peer. An entry is erased when its count
    // falls to zero, so the map does not grow with addresses that have left.
    std::map<std::string, std::size_t> openPerPeer;

    // Holds a value when the server speaks HTTPS. It is set before the first accept and read
    // afterwards without a lock.
    std::optional<ssl::context> tls;
    std::string bindError;
    bool loopback = false;

    // Declared after what the connections use, so that the handlers they leave behind go first.
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer acceptPause{io};
    // Runs the handler calls, which may block, so that the I/O threads stay free for other
    // connections.
    net::thread_pool workers;

    // Members are initialised in the order of their declaration, so options is filled before io
    // and workers read it. A thread count of 0 is raised to 1.
    State(Handler h, HttpServerOptions o)
        : handler(std::move(h)), options(std::move(o)), io(static_cast<int>(std::max(1u, options.IoThreads))),
          workers(std::max(1u, options.Workers)) {}

    bool IsTrusted(const net::ip::address& address) const {
        return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
    }

    // The caller: the socket's peer, or, when that is a trusted proxy, the right-most hop of X-Forwarded-For that is
    // not one (a hop that is not an address ends the walk at the last one that was).
    std::string PeerOf(const net::ip::address& socketPeer, const Request& request) const {
        // The header of a peer that is not a trusted proxy is ignored; otherwise a client could
        // name whatever address it liked as its own.
        if (!IsTrusted(socketPeer)) {
            return socketPeer.to_string();
        }
        std::vector<std::string_view> hops;
        // The header may come several times. Its fields are read in order and split at commas into
        // one list, nearest hop last.
        const auto [first, last] = request.equal_range("X-Forwarded-For");
        for (auto field = first; field != last; ++field) {
            std::string_view value = Std(field->value());
            while (!value.empty()) {
                const std::size_t comma = value.find(',');
                hops.push_back(Trimmed(value.substr(0, comma)));
                value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
            }
        }
        net::ip::address peer = socketPeer;
        // With trusted proxies P and Q, a socket from Q and the header "X, C, P", the walk passes
        // P and stops at C, which is the result; X is not believed. When all hops are trusted the
        // left-most one is the result, and without hops the socket's peer.
        for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
            boost::system::error_code error;
            const net::ip::address address = net::ip::make_address(std::string(*hop), error);
            if (error) {
                break;
            }
            peer = Plain(address);
            if (!IsTrusted(peer)) {
                break;
            }
        }
        return peer.to_string();
    }

    // Counts a connection in when both limits allow it. After true, Release must follow exactly
    // once with the same text; after false nothing was counted and Release must not be called.
    bool Admit(const std::string& peer) {
        const std::lock_guard lock(countMutex);
        std::size_t& fromPeer = openPerPeer[peer];
        if (open >= options.MaxConnections || fromPeer >= options.MaxConnectionsPerPeer) {
            // The lookup above made an entry for a peer not seen before; a refusal takes it out
            // again. A peer at its own limit keeps its entry.
            if (fromPeer == 0) {
                openPerPeer.erase(peer);
            }
            return false;
        }
        ++open;
        ++fromPeer;
        return true;
    }

    void Release(const std::string& peer) {
        const std::lock_guard lock(countMutex);
        --open;
        const auto it = openPerPeer.find(peer);
        if (it != openPerPeer.end() && --it->second == 0) {
            openPerPeer.erase(it);
        }
    }

    void Accept();
    void Serve(tcp::socket socket);
};

namespace {

// One client's connection: reads a request whole, hands it to a worker, writes the answer, and only then reads
// the next one, so pipelined requests are answered in their order.
template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    static constexpr bool IsTls = !std::is_same_v<Stream, beast::tcp_stream>;

    // peerText_ is made from the same address that Admit was given, so the destructor releases the
    // key that was counted. It reads peer_, which is declared before it and so already set.
    Connection(HttpServer::State& state, tcp::socket socket, net::ip::address peer, bool admitted)
        : state_(state), stream_(MakeStream(state, std::move(socket))), peer_(std::move(peer)),
          peerText_(peer_.to_string()), admitted_(admitted) {}

    // Runs when the last callback holding the connection is gone, so the place is given back once,
    // whichever way the connection ended.
    ~Connection() {
        if (admitted_) {
            state_.Release(peerText_);
        }
    }

    // Everything a connection does runs on its own strand, from here on.
    void Start() {
        // shared_from_this needs an owning shared_ptr, which does not exist yet in the
        // constructor; hence this separate call.
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
    }

private:
    void Begin() {
        // The first request's deadline runs from the connection's acceptance.
        Lowest().expires_after(state_.options.RequestDeadline);
        // The handshake falls under the deadline set above. When it fails there is no channel to
        // send an answer on, so the connection is just closed.
        if constexpr (IsTls) {
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](const beast::error_code& error) {
                                        if (error) {
                                            return self->Close();
                                        }
                                        self->Serve();
                                    });
        } else {
            Serve();
        }
    }

    // Static because it runs in the initialiser list, before the other members exist. The TLS
    // branch needs state.tls to be set, which State::Serve checks before it picks that stream
    // type.
    static Stream MakeStream(HttpServer::State& state, tcp::socket socket) {
        if constexpr (IsTls) {
            return Stream(std::move(socket), *state.tls);
        } else {
            return Stream(std::move(socket));
        }
    }

    // The timeouts belong to the TCP stream beneath any TLS, so deadlines are set there and cover
    // the TLS traffic too.
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    void Serve() {
        // A connection over the limits is told so only here, after the handshake, so that an HTTPS
        // client can read the 503. Its request is not read.
        if (!admitted_) {
            return Refuse(ErrorAnswer(503, "Unavailable", "the server has too many connections; try again later"));
        }
        ReadHeader();
    }

    // A kept-alive connection: the next request's deadline starts with its first byte, which may be here already.
    void ReadNext() {
        // A pipelining client's next request may have come in with the last one. Waiting for more
        // bytes here could then wait for something the client has already sent.
        if (buffer_.size() > 0) {
            Lowest().expires_after(state_.options.RequestDeadline);
            return ReadHeader();
        }
        // Gives back the memory a large request took, so that an idle connection holds little more
        // than its small read.
        buffer_.shrink_to_fit();
        Lowest().expires_after(state_.options.IdleTimeout);
        stream_.async_read_some(buffer_.prepare(IdleReadBytes),
                                [self = this->shared_from_this()](const beast::error_code& error, std::size_t got) {
                                    if (error) {
                                        return self->Close();
                                    }
                                    self->buffer_.commit(got);
                                    self->Lowest().expires_after(self->state_.options.RequestDeadline);
                                    self->ReadHeader();
                                });
    }

    void ReadHeader() {
        // A Beast parser takes one message, so each request gets a new one. Bytes read beyond the
        // header stay in buffer_ for ReadBody.
        parser_.emplace();
        parser_->header_limit(HeaderLimit);
        parser_->body_limit(BodyLimit);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](const beast::error_code& error, std::size_t) { self->OnHeader(error); });
    }

    // A failed read: a request too large or broken is answered; a client gone or too slow is just closed.
    void OnReadFailed(const beast::error_code& error) {
        if (error == http::error::body_limit) {
            return Refuse(ErrorAnswer(413, "InvalidArgument", "the request is too large"));
        }
        // The last test sorts by category: bad_target merely serves to name Beast's HTTP errors. A
        // socket or TLS error is of another category and counts as a client gone, while a
        // malformed or overlong header is answered with 400.
        const bool gone = error == beast::error::timeout || error == http::error::end_of_stream ||
                          error == http::error::partial_message ||
                          error.category() != http::make_error_code(http::error::bad_target).category();
        if (!gone) {
            return Refuse(NotTaken());
        }
        Close();
    }

    void OnHeader(const beast::error_code& error) {
        if (error) {
            return OnReadFailed(error);
        }
        const Request& request = parser_->get();
        const std::string_view encoding = Trimmed(Std(request[http::field::content_encoding]));
        // No encoding and "identity" pass; "gzip" gets 415. This comes before the go-ahead below,
        // so a client that waits for it need not send a body that will be refused.
        if (!encoding.empty() && !SameLetters(encoding, "identity")) {
            return Refuse(
                ErrorAnswer(415, "InvalidArgument", "request bodies are taken only without a content encoding"));
        }
        if (SameLetters(Trimmed(Std(request[http::field::expect])), "100-continue")) {
            // Such a client holds its body back until it sees this interim answer. The message is
            // a member because the write refers to it until it completes.
            continue_ = std::make_unique<http::response<http::empty_body>>(http::status::continue_, request.version());
            return http::async_write(stream_, *continue_,
                                     [self = this->shared_from_this()](const beast::error_code& failed, std::size_t) {
                                         self->continue_.reset();
                                         if (failed) {
                                             return self->Close();
                                         }
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        // Goes on with the same parser from where the header ended; a request without a body
        // completes without waiting for more.
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const beast::error_code& error, std::size_t) {
                             if (error) {
                                 return self->OnReadFailed(error);
                             }
                             self->Dispatch();
                         });
    }

    void Dispatch() {
        // All that is needed later is copied or moved out of the request before parser_.reset()
        // destroys it. The body is moved, as it may be large.
        Request& request = parser_->get();
        BackendRequest call;
        call.Method = std::string(Std(request.method_string()));
        call.Path = PathOf(Std(request.target()));
        call.Body = std::move(request.body());
        call.BearerToken = BearerOf(request);
        call.IfMatch = EntityTagOf(request);
        call.Peer = state_.PeerOf(peer_, request);
        keepAlive_ = request.keep_alive();
        version_ = request.version();
        parser_.reset();
        // The call may wait for the database: it runs on a worker, and its answer comes back to this connection.
        net::post(state_.workers, [self = this->shared_from_this(), call = std::move(call)] {
            BackendResponse answer;
            try {
                answer = self->state_.handler(call);
            } catch (const std::exception&) {
                // The exception's text is not passed on to the client.
                answer = ErrorAnswer(500, "Internal", "the server failed to answer");
            }
            // Streams may not be used from several threads at once, so the worker posts the answer
            // back to the strand instead of writing it itself.
            net::post(self->stream_.get_executor(),
                      [self, answer = std::move(answer)]() mutable { self->Write(std::move(answer)); });
        });
    }

    void Write(BackendResponse answer) {
        response_ = std::make_unique<Response>();
        response_->result(static_cast<unsigned>(answer.Status));
        response_->version(version_);
        response_->set(http::field::content_type, JsonType);
        // A revision of 7 is sent as ETag "7" in quotes; a client that returns it in If-Match has
        // it unquoted by EntityTagOf. Answers without a revision carry neither header.
        if (answer.Revision > 0) {
            // Built by appending: GCC 12 warns falsely on a quote added in front of a number's text.
            std::string tag(1, '"');
            tag.append(std::to_string(answer.Revision)).push_back('"');
            response_->set(http::field::etag, tag);
            response_->set("X-Update-Time", std::to_string(answer.UpdateTimeMs));
        }
        response_->body() = std::move(answer.Body);
        // Must follow the version, because Beast words the Connection header by it.
        // prepare_payload comes after the body, from which it takes the Content-Length.
        response_->keep_alive(keepAlive_);
        response_->prepare_payload();
        Lowest().expires_after(state_.options.RequestDeadline);
        http::async_write(stream_, *response_,
                          [self = this->shared_from_this()](const beast::error_code& error, std::size_t) {
                              self->response_.reset();
                              if (error) {
                                  return self->Close();
                              }
                              if (!self->keepAlive_) {
                                  return self->Linger();
                              }
                              self->ReadNext();
                          });
    }

    // Answers and ends the connection: what is left of the request is never read as one.
    void Refuse(BackendResponse answer) {
        // Dropping the parser gives up a half-read request. With keepAlive_ false, Write goes on
        // to Linger and not to ReadNext.
        parser_.reset();
        keepAlive_ = false;
        Write(std::move(answer));
    }

    void Linger() {
        beast::error_code ignored;
        // Ends the sending side alone: the client sees the end of the answer while its remaining
        // bytes can still be received.
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(LingerTime);
        drain_ = std::make_unique<char[]>(IdleReadBytes);
        Drain();
    }

    void Drain() {
        // Reads below TLS, since the bytes are dropped undecrypted. The deadline set in Linger is
        // not renewed here, so a client that keeps sending is cut off too.
        Lowest().async_read_some(net::buffer(drain_.get(), IdleReadBytes),
                                 [self = this->shared_from_this()](const beast::error_code& error, std::size_t) {
                                     if (error) {
                                         return self->Close();
                                     }
                                     self->Drain();
                                 });
    }

    // Starts no further operation, so once the current callback returns nothing holds the
    // connection and it is destroyed.
    void Close() {
        beast::error_code ignored;
        Lowest().socket().close(ignored);
    }

    HttpServer::State& state_;
    Stream stream_;
    net::ip::address peer_;
    std::string peerText_;
    bool admitted_;
    // May hold the beginning of the next request, so it outlives the parser and is not cleared
    // between requests.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::unique_ptr<Response> response_;
    std::unique_ptr<http::response<http::empty_body>> continue_;
    std::unique_ptr<char[]> drain_;
    bool keepAlive_ = true;
    // Beast's number for HTTP/1.1, used when a connection is refused before a request of its own
    // has set the version.
    unsigned version_ = 11;
};

} // namespace

void HttpServer::State::Accept() {
    // One accept is pending at a time, and its callback starts the next. The new socket is bound
    // to a strand of its own, on which its Connection will run.
    acceptor.async_accept(net::make_strand(io), [this](const beast::error_code& error, tcp::socket socket) {
        if (error == net::error::operation_aborted) {
            return;
        }
        if (error) {
            const int code = error.value();
            if (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM) {
                // Out of descriptors or memory: the waiting connections stay queued until some close.
                acceptPause.expires_after(AcceptPause);
                acceptPause.async_wait([this](const beast::error_code& waited) {
                    if (!waited) {
                        Accept();
                    }
                });
                return;
            }
            // Other errors concern a single connection, such as a client that left while queued,
            // so accepting goes on at once.
            return Accept();
        }
        Serve(std::move(socket));
        Accept();
    });
}

void HttpServer::State::Serve(tcp::socket socket) {
    beast::error_code error;
    // Fails when the client has already gone; the socket then closes as it goes out of scope,
    // before anything was counted.
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    // Sends small answers without waiting to gather more data. A failure here is ignored, as the
    // connection works without it.
    socket.set_option(tcp::no_delay(true), error);
    const net::ip::address peer = Plain(remote.address());
    // Counts by the socket's peer, before a header is read, so all connections through one proxy
    // share that proxy's limit. A refused one still becomes a Connection, which sends the 503.
    const bool admitted = Admit(peer.to_string());
    if (tls.has_value()) {
        std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(socket), peer, admitted)
            ->Start();
    } else {
        std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(socket), peer, admitted)->Start();
    }
}

// Keeps a reference to the service, which must therefore outlive the server.
HttpServer::HttpServer(BackendService& service, HttpServerOptions options)
    : HttpServer([&service](const BackendRequest& request) { return service.Handle(request); }, std::move(options)) {}

HttpServer::HttpServer(Handler handler, HttpServerOptions options)
    : state_(std::make_shared<State>(std::move(handler), std::move(options))) {
    State& s = *state_;
    for (const std::string& text : s.options.TrustedProxies) {
        boost::system::error_code error;
        const net::ip::address address = net::ip::make_address(text, error);
        if (error) {
            throw std::invalid_argument("a trusted proxy must be an IP address, not '" + text + "'");
        }
        s.trusted.push_back(Plain(address));
    }
    const bool certificate = !s.options.TlsCertificateFile.empty();
    // Both sides are true when the file is given, so they differ when exactly one of the two is.
    if (certificate != !s.options.TlsKeyFile.empty()) {
        throw std::invalid_argument("HTTPS needs both a certificate and its key");
    }
    if (certificate) {
        try {
            s.tls.emplace(ssl::context::tls_server);
            s.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                               ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
            // The certificate is loaded before the key because OpenSSL checks a key against the
            // certificate already there, so a pair that does not match fails here at start-up.
            s.tls->use_certificate_chain_file(s.options.TlsCertificateFile);
            s.tls->use_private_key_file(s.options.TlsKeyFile, ssl::context::pem);
        } catch (const boost::system::system_error& error) {
            throw std::runtime_error("the TLS certificate " + s.options.TlsCertificateFile + " or its key " +
                                     s.options.TlsKeyFile + " cannot be used: " + error.code().message());
        }
    }
}

// Handler calls already handed to the workers are waited for, as they use the State and the
// handler. Run must have returned before this, since io is destroyed with the State.
HttpServer::~HttpServer() {
    Stop();
    state_->workers.join();
}

// Returns the port listened on, or -1 with the reason in bindError. With port 0 the system picks a
// free one, which is why the result is read back from the acceptor.
int HttpServer::Bind(const std::string& host, int port) {
    State& s = *state_;
    const std::string where = host + ":" + std::to_string(port);
    boost::system::error_code error;
    tcp::resolver resolver(s.io);
    const auto found =
        resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty()) {
        s.bindError = "cannot listen on " + where + ": " + (error ? error.message() : "no such address");
        return -1;
    }
    // A name may resolve to several addresses; the first is the one used, and the loopback test
    // below judges that one.
    const tcp::endpoint endpoint = *found.begin();
    s.loopback = endpoint.address().is_loopback();
    if (!s.loopback && !s.tls.has_value() && !s.options.PlainHttpOffLoopback) {
        s.bindError = "will not serve plain HTTP on " + where +
                      ", which is not a loopback address: give --tls-cert and --tls-key, or --insecure-http";
        return -1;
    }
    // Address reuse only lets a restart bind while the former server's connections wind down; without port sharing
    // a port another server listens on stays an error.
    if (s.acceptor.open(endpoint.protocol(), error) ||
        s.acceptor.set_option(tcp::acceptor::reuse_address(true), error) || s.acceptor.bind(endpoint, error) ||
        s.acceptor.listen(ListenBacklog(), error)) {
        s.bindError = "cannot listen on " + where + ": " + error.message();
        beast::error_code ignored;
        // Leaves the acceptor closed, by which Run can tell that Bind did not succeed.
        s.acceptor.close(ignored);
        return -1;
    }
    // Only queues the accept; clients are served once Run drives io.
    s.Accept();
    return s.acceptor.local_endpoint().port();
}

const std::string& HttpServer::BindError() const {
    return state_->bindError;
}

bool HttpServer::IsLoopback() const {
    return state_->loopback;
}

bool HttpServer::IsTls() const {
    return state_->tls.has_value();
}

// Blocks until Stop, and returns false at once when nothing is bound.
bool HttpServer::Run() {
    State& s = *state_;
    if (!s.acceptor.is_open()) {
        return false;
    }
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is one of the I/O threads: with IoThreads at 4, three
    // are started here and the caller is the fourth.
    for (unsigned i = 1; i < std::max(1u, s.options.IoThreads); ++i) {
        threads.emplace_back([&s] { s.io.run(); });
    }
    s.io.run();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return true;
}

// Returns without waiting: Run comes back once the callbacks now running have finished. Open
// connections are not closed here but when the State is destroyed.
void HttpServer::Stop() {
    state_->io.stop();
}

} // namespace Backend
