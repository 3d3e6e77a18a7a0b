/*
 * Hashes passwords on one thread of its own, one job at a time in the order queued, and posts each
 * result to the main thread, where the caller's done runs. The queue and the stop flag are shared
 * under mutex_. Stop drops waiting jobs without calling done.
 */
#include "account/local/PasswordHashWorker.h"

#include <utility>

#include "framework/core/IMainThreadAsync.h"

namespace game {

PasswordHashWorker::PasswordHashWorker(IMainThreadAsync& mainThread, HashFunction hash)
    : mainThread_(mainThread), hash_(std::move(hash)), thread_([this] { Run(); }) {}

PasswordHashWorker::~PasswordHashWorker() { Stop(); }

bool PasswordHashWorker::Hash(std::string password, std::string salt, std::function<void(std::string)> done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= kMaxQueued) return false;
        jobs_.push_back({std::move(password), std::move(salt), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void PasswordHashWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    // Results posted but not yet run find this expired and skip done.
    alive_.reset();
}

void PasswordHashWorker::Run() {
    const std::weak_ptr<int> alive = alive_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released before hashing, so Hash can queue more jobs meanwhile.
        std::string result = hash_(job.password, job.salt);
        mainThread_.Post([alive, done = std::move(job.done), result = std::move(result)]() mutable {
            if (!alive.expired()) done(std::move(result));
        });
    }
}

}  // namespace game
