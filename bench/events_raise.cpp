// Cost of one event raise on the hub: the snapshot read plus the handler calls.
// Target: at most 50 ns per raise of an event with 10 member-function handlers.

#include "core/EventsManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using beadloom::EventsManager;

namespace {

// Times single raises on the static event hub under Google Benchmark: ten handlers without a
// payload, ten with an int, none at all, and ten while a second thread changes the subscriptions.
// The hub's state is shared by the whole process, so each case resets it before raising, and the
// cases with handlers reset it again on leaving scope. The target is only printed and attached as
// a counter; a slower result does not change the exit code.
constexpr double kTargetNs = 50.0;
constexpr int kHandlers = 10;

struct Receiver {
    long heard = 0;
    void LevelWon() { ++heard; }
    void PixelPainted(int remain) { heard += remain; }
};

class Subscribed {
public:
    // The vector gets its full size here and must not grow later, because the hub is handed the
    // address of each element.
    Subscribed() : _receivers(kHandlers) {
        EventsManager::ResetAllForTests();
        for (Receiver& r : _receivers) {
            EventsManager::LevelWonEvent.Subscribe(&r, &Receiver::LevelWon);
            EventsManager::PixelPaintedEvent.Subscribe(&r, &Receiver::PixelPainted);
        }
    }
    // The destructor body runs before _receivers is destroyed, so the reset comes while the
    // subscribed addresses are still valid.
    ~Subscribed() { EventsManager::ResetAllForTests(); }
    long Heard() const {
        long n = 0;
        for (const Receiver& r : _receivers) {
            n += r.heard;
        }
        return n;
    }

private:
    std::vector<Receiver> _receivers;
};

void SetTarget(benchmark::State& state) {
    state.counters["target_ns"] = kTargetNs;
}

void BM_RaiseNoPayload10Handlers(benchmark::State& state) {
    Subscribed subscribed;
    for (auto _ : state) {
        EventsManager::OnLevelWon();
    }
    benchmark::DoNotOptimize(subscribed.Heard());
    SetTarget(state);
}
BENCHMARK(BM_RaiseNoPayload10Handlers);

void BM_RaiseIntPayload10Handlers(benchmark::State& state) {
    Subscribed subscribed;
    int remain = 1;
    for (auto _ : state) {
        // Makes the compiler treat remain as possibly changed, so the payload cannot be folded
        // into a constant.
        benchmark::DoNotOptimize(remain);
        EventsManager::OnPixelPainted(remain);
    }
    benchmark::DoNotOptimize(subscribed.Heard());
    SetTarget(state);
}
BENCHMARK(BM_RaiseIntPayload10Handlers);

void BM_RaiseWithoutHandlers(benchmark::State& state) {
    EventsManager::ResetAllForTests();
    for (auto _ : state) {
        EventsManager::OnLevelWon();
    }
}
BENCHMARK(BM_RaiseWithoutHandlers);

// The same raise while another thread keeps subscribing and unsubscribing a handler of the same
// event (not a game situation: play subscribes on the main thread; this shows the worst case).
void BM_RaiseWhileAnotherThreadSubscribes(benchmark::State& state) {
    Subscribed subscribed;
    std::atomic<bool> stop{false};
    Receiver churn;
    std::thread other([&] {
        // Relaxed order is enough, as the flag publishes no other data. The flag is tested only
        // between full pairs, so the loop ends with churn unsubscribed.
        while (!stop.load(std::memory_order_relaxed)) {
            EventsManager::LevelWonEvent.Subscribe(&churn, &Receiver::LevelWon);
            EventsManager::LevelWonEvent.Unsubscribe(&churn, &Receiver::LevelWon);
        }
    });
    for (auto _ : state) {
        EventsManager::OnLevelWon();
    }
    stop.store(true);
    // The thread uses stop and churn by reference, so it must end before they go out of scope and
    // before subscribed resets the hub.
    other.join();
    benchmark::DoNotOptimize(subscribed.Heard());
}
BENCHMARK(BM_RaiseWhileAnotherThreadSubscribes)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::printf("events_raise: target <= %.0f ns per raise with %d member-function handlers "
                "(BM_RaiseNoPayload10Handlers, BM_RaiseIntPayload10Handlers)\n",
                kTargetNs, kHandlers);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
