#pragma once
// Runs the slow account-password hash away from the serving thread: one
// worker takes the checks in order and posts each answer back to the main
// thread, so a burst of account logins cannot hold up other clients'
// replies. The queue is bounded; a check that finds it full is refused at
// once rather than queued without end.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace game {

class IMainThreadAsync;

class PasswordHashWorker {
public:
    static constexpr size_t kMaxQueued = 64;

    // `hash` turns (password, salt) into the stored form; it runs on the
    // worker, so it must not touch shared state.
    using HashFunction = std::function<std::string(const std::string& password, const std::string& salt)>;

    PasswordHashWorker(IMainThreadAsync& mainThread, HashFunction hash);
    ~PasswordHashWorker();
    PasswordHashWorker(const PasswordHashWorker&) = delete;
    PasswordHashWorker& operator=(const PasswordHashWorker&) = delete;

    // Hashes on the worker and calls `done` on the main thread with the
    // result; false, and `done` never called, when the queue is full.
    bool Hash(std::string password, std::string salt, std::function<void(std::string)> done);
    // Ends the worker; answers still on their way are dropped.
    void Stop();

private:
    struct Job {
        std::string password;
        std::string salt;
        std::function<void(std::string)> done;
    };
    void Run();

    IMainThreadAsync& mainThread_;
    HashFunction hash_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    // Answers posted to the main thread check it, so none runs after Stop.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread thread_;
};

}  // namespace game
