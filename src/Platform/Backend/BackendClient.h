#pragma once

#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Platform::Backend {

class BackendTransport;

// The game's one line to the backend. Requests go to a worker thread, the only thread besides the main one, which
// sends them one after the other through the transport; each reply is queued for the main thread and handed to its
// handler by Pump, which the main loop calls once a frame. A handler therefore never runs inside Send, nor on
// another thread, nor after the client is gone.
class BackendClient {
public:
    using ReplyHandler = std::function<void(BackendResponse)>;

    enum class Threading {
        // The worker thread sends (the game).
        Worker,
        // No thread: Pump sends what was queued before it, then hands out the replies (tests of the services).
        Inline,
    };

    // The longest a request can take: the transport's time-outs, with room.
    static constexpr double LongestCallSeconds = 30.0;

    explicit BackendClient(std::unique_ptr<BackendTransport> transport, Threading threading = Threading::Worker);
    // Waits for the request being sent, if any (bounded by its time-out); queued requests and replies are dropped.
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    void Send(BackendRequest request, ReplyHandler onReply);
    // Runs task on the main thread in a later Pump, in order with the replies (answers that need no request: a
    // stand-in's, a session kept from the last run). Any thread may post.
    void Post(std::function<void()> task);

    // Main thread: hands the replies that have arrived to their handlers, in the order the requests were sent. With
    // awaitReplies (headless runs, whose frames take no real time) it first waits, at most LongestCallSeconds, for
    // the replies of every request sent before this call, so a reply always comes one frame after its request.
    void Pump(bool awaitReplies = false);
    // Pumps until nothing is queued, sent or waiting for its handler (handlers may send more), at most this many
    // seconds of real time; true when it got there.
    bool Finish(double seconds);
    // Something is queued, being sent, or answered and waiting for Pump.
    bool IsBusy() const;
    // Requests sent so far (for the end of a headless run and tests).
    uint64_t SentCount() const;
    // Main thread: whether the last reply handed out came from the backend (false after no connection or a
    // time-out); true before any reply.
    bool LastReplyReached() const { return lastReplyReached_; }

private:
    struct Job {
        uint64_t id = 0;
        BackendRequest request;
        ReplyHandler onReply;
        BackendResponse response;
        // Posted work, not a request: nothing is sent.
        std::function<void()> task;
    };

    void WorkerLoop();
    void DeliverUpTo(uint64_t lastId);

    std::unique_ptr<BackendTransport> transport_;
    Threading threading_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Job> queued_;
    std::deque<Job> replies_;
    bool lastReplyReached_ = true;
    uint64_t nextId_ = 1;
    // Requests taken by the worker and not yet answered.
    int sending_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace Platform::Backend
