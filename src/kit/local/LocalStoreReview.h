#pragma once

#include "kit/StoreReviewApi.h"

#include <mutex>
#include <thread>
#include <vector>

namespace Quillon {

// The store review of this platform: a request and a launch each complete after
// `delayMilliseconds` of real time without error, and no dialogue is shown (a store may show
// none either); each is logged. The completing workers are joined at destruction.
class LocalStoreReview final : public StoreReviewApi {
public:
    explicit LocalStoreReview(int delayMilliseconds = 300) : _delayMilliseconds(delayMilliseconds) {}
    ~LocalStoreReview() override;

    std::shared_ptr<ReviewFlowOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
    std::string ErrorName(int code) const override;

private:
    void CompleteLater(std::shared_ptr<ReviewOperation> operation);

    int _delayMilliseconds;
    std::mutex _mutex;
    std::vector<std::thread> _workers;
};

} // namespace Quillon
