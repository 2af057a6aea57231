/*
 * Completes store review operations by itself after a delay. RequestReviewFlow and
 * LaunchReviewFlow each pass a new operation to CompleteLater, which starts a worker to mark it
 * done, and return that same operation to the caller at once.
 */
#include "kit/local/LocalStoreReview.h"

#include "engine/Debug.h"

#include <chrono>

namespace Quillon {

LocalStoreReview::~LocalStoreReview() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_mutex);
        workers.swap(_workers);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void LocalStoreReview::CompleteLater(std::shared_ptr<ReviewOperation> operation) {
    std::lock_guard lock(_mutex);
    const int delay = _delayMilliseconds;
    // The worker shares ownership of the operation, so it stays valid if the caller drops it, and
    // it copies the delay instead of using `this`.
    _workers.emplace_back([operation = std::move(operation), delay]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        operation->error.store(0);
        // Stored last with release order: a reader that sees done through an acquire load also
        // sees the error, and the token set before the worker started.
        operation->done.store(true, std::memory_order_release);
    });
}

std::shared_ptr<ReviewFlowOperation> LocalStoreReview::RequestReviewFlow() {
    engine::Debug::Log("Local store review: review flow requested");
    auto operation = std::make_shared<ReviewFlowOperation>();
    operation->result.token = "local-review";
    CompleteLater(operation);
    return operation;
}

std::shared_ptr<ReviewOperation> LocalStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    engine::Debug::Log("Local store review: review flow \"{}\" launched (no dialogue on this platform)",
                       info.token);
    auto operation = std::make_shared<ReviewOperation>();
    CompleteLater(operation);
    return operation;
}

std::string LocalStoreReview::ErrorName(int code) const {
    switch (code) {
    case 0: return "NoError";
    case -1: return "ApiNotAvailable";
    case -2: return "PlayStoreNotFound";
    default: return "InternalError(" + std::to_string(code) + ")";
    }
}

} // namespace Quillon
