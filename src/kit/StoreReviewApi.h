#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace Quillon {

// An asynchronous operation of the store review API. `done` is set last, once `error` (0: none)
// is final, so a reader on any thread that sees it done sees the outcome.
struct ReviewOperation {
    std::atomic<bool> done{false};
    std::atomic<int> error{0};
};

// The review info a successful request gives, handed to the launch.
struct ReviewInfo {
    std::string token;
};

struct ReviewFlowOperation : ReviewOperation {
    ReviewInfo result; // valid once done without error
};

// The store's in-app review API, by the operations the kit uses.
class StoreReviewApi {
public:
    virtual ~StoreReviewApi() = default;

    virtual std::shared_ptr<ReviewFlowOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
    // The name of an error code ("NoError" for 0).
    virtual std::string ErrorName(int code) const = 0;
};

} // namespace Quillon
