/*
 * Passes each job through two queues under one mutex: callers append to queued_, the sending side
 * takes from its front, and finished jobs go to the back of replies_ for Pump to hand out. Ids are
 * given in queueing order and one sender works through them, so replies_ stays in id order and a
 * look at the front tells old work from new. Under Worker a thread does the sending; under Inline,
 * Pump does it on the caller's thread.
 */
#include "Platform/Backend/BackendClient.h"

#include "Platform/Backend/BackendTransport.h"

#include <chrono>
#include <utility>

namespace Platform::Backend {

BackendClient::BackendClient(std::unique_ptr<BackendTransport> transport, Threading threading)
    : transport_(std::move(transport)), threading_(threading) {
    if (threading_ == Threading::Worker) {
        worker_ = std::thread([this] { WorkerLoop(); });
    }
}

BackendClient::~BackendClient() {
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_all();
    // Inline started no thread. Under Worker the join has to finish before the members WorkerLoop
    // uses are destroyed.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void BackendClient::Send(BackendRequest request, ReplyHandler onReply) {
    {
        const std::lock_guard lock(mutex_);
        Job job;
        job.id = nextId_++;
        job.request = std::move(request);
        job.onReply = std::move(onReply);
        queued_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackendClient::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        Job job;
        job.id = nextId_++;
        job.task = std::move(task);
        queued_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackendClient::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(queued_.front());
        queued_.pop_front();
        // Raised under the same lock as the pop, so IsBusy never sees the job as gone while the
        // transport holds it.
        ++sending_;
        // The transport runs unlocked; otherwise Send on the main thread would block for a whole
        // network call.
        lock.unlock();
        if (!job.task) {
            job.response = transport_->Send(job.request);
        }
        lock.lock();
        --sending_;
        replies_.push_back(std::move(job));
        answered_.notify_all();
    }
}

void BackendClient::Pump(bool awaitReplies) {
    uint64_t lastId = 0;
    {
        const std::lock_guard lock(mutex_);
        // Fixes the limit for this pump: with ids 1 to 3 given, nextId_ is 4 and lastId 3, so a
        // request sent by a handler gets id 4 and is left for a later pump.
        lastId = nextId_ - 1;
    }
    if (threading_ == Threading::Inline) {
        // What was queued before this pump is sent now; what the handlers below send waits for the next one.
        while (true) {
            Job job;
            {
                const std::lock_guard lock(mutex_);
                if (queued_.empty() || queued_.front().id > lastId) {
                    break;
                }
                job = std::move(queued_.front());
                queued_.pop_front();
            }
            if (!job.task) {
                job.response = transport_->Send(job.request);
            }
            const std::lock_guard lock(mutex_);
            replies_.push_back(std::move(job));
        }
    } else if (awaitReplies) {
        std::unique_lock lock(mutex_);
        const auto everyReplyIn = [this, lastId] {
            const bool anyOlderQueued = !queued_.empty() && queued_.front().id <= lastId;
            return !anyOlderQueued && sending_ == 0;
        };
        answered_.wait_for(lock, std::chrono::duration<double>(LongestCallSeconds), everyReplyIn);
    }
    DeliverUpTo(lastId);
}

void BackendClient::DeliverUpTo(uint64_t lastId) {
    while (true) {
        Job job;
        {
            const std::lock_guard lock(mutex_);
            if (replies_.empty() || replies_.front().id > lastId) {
                return;
            }
            job = std::move(replies_.front());
            replies_.pop_front();
        }
        // The mutex is free again here, so a task or handler may itself call Send or Post, which
        // lock it.
        if (job.task) {
            job.task();
        } else if (job.onReply) {
            lastReplyReached_ = job.response.Reached();
            job.onReply(std::move(job.response));
        }
    }
}

bool BackendClient::Finish(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (IsBusy()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Sleeps until a reply is there instead of spinning. Inline has no one to wait for, as its
        // Pump does the sending.
        if (threading_ == Threading::Worker) {
            std::unique_lock lock(mutex_);
            answered_.wait_until(lock, deadline, [this] { return !replies_.empty(); });
        }
        Pump();
    }
    return true;
}

bool BackendClient::IsBusy() const {
    const std::lock_guard lock(mutex_);
    return !queued_.empty() || sending_ > 0 || !replies_.empty();
}

uint64_t BackendClient::SentCount() const {
    const std::lock_guard lock(mutex_);
    return nextId_ - 1;
}

} // namespace Platform::Backend
