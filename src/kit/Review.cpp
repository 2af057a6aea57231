/*
 * Runs a store review as a chain of main-thread steps linked by a short-lived worker thread. The
 * request and the launch each hand their operation to Poll together with the step that follows;
 * the worker waits for the done flag and queues that step on the dispatcher. A queued step first
 * joins the worker that queued it, so one thread object serves the whole chain. The working flag
 * stays set from the request to the last step.
 */
#include "kit/Review.h"

#include "kit/KitServices.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/TidewellLogger.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Quillon {

namespace {

// The one polling worker of the running sequence (a sequence polls one operation at a time).
std::mutex gWorkerMutex;
std::thread gWorker;

// Moves the thread out under the lock and joins it after the lock is released, so the mutex is not
// held while the worker sleeps or waits. With no worker the swapped-out thread is not joinable and
// nothing happens.
void JoinWorker() {
    std::thread worker;
    {
        std::lock_guard lock(gWorkerMutex);
        worker.swap(gWorker);
    }
    if (worker.joinable()) {
        worker.join();
    }
}

} // namespace

StoreReviewApi& Review::Manager() {
    if (!_reviewManager) {
        _reviewManager = KitServices::StoreReview();
    }
    return *_reviewManager;
}

void Review::RequestReview() {
    if (_isWorking.load()) {
        TidewellLogger::Warn("Review is already working");
        return;
    }
    _isWorking = true;
    try {
        std::shared_ptr<ReviewFlowOperation> request = Manager().RequestReviewFlow();
        // The captured shared pointer keeps the operation alive until Step has read its outcome.
        Poll(request, "Waiting for review flow operation to finish", [request]() { Step(request); });
    } catch (const std::exception& e) {
        TidewellLogger::Error(e);
        _isWorking = false;
    }
}

void Review::Step(std::shared_ptr<ReviewFlowOperation> request) {
    try {
        JoinWorker(); // it queued this step as its last act
        if (const int error = request->error.load(); error != 0) {
            TidewellLogger::Error(Manager().ErrorName(error));
            _isWorking = false;
            return;
        }
        std::shared_ptr<ReviewOperation> launch = Manager().LaunchReviewFlow(request->result);
        Poll(launch, "Waiting for launch flow operation to finish", [launch]() { Finish(launch); });
    } catch (const std::exception& e) {
        TidewellLogger::Error(e);
        _isWorking = false;
    }
}

void Review::Finish(std::shared_ptr<ReviewOperation> launch) {
    try {
        JoinWorker();
        if (const int error = launch->error.load(); error != 0) {
            TidewellLogger::Error(Manager().ErrorName(error));
        }
    } catch (const std::exception& e) {
        TidewellLogger::Error(e);
    }
    // Outside the try, so a plain finish, an error code and an exception all let the next request
    // in.
    _isWorking = false;
}

void Review::Poll(std::shared_ptr<ReviewOperation> operation, const char* waiting,
                  std::function<void()> then) {
    if (!operation) {
        throw std::runtime_error("the store review API gave no operation");
    }
    // Assigning to a std::thread that is still joinable terminates the program, so the old worker
    // is joined first.
    JoinWorker();
    std::lock_guard lock(gWorkerMutex);
    gWorker = std::thread([operation = std::move(operation), waiting, then = std::move(then)]() mutable {
        while (!operation->done.load(std::memory_order_acquire)) {
            TidewellLogger::Info(waiting);
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
        }
        MainThreadDispatcher::Enqueue(std::move(then));
    });
}

void Review::WaitForWorker() {
    JoinWorker();
}

void Review::ResetForTests() {
    JoinWorker();
    _isWorking = false;
    _reviewManager.reset();
}

} // namespace Quillon
