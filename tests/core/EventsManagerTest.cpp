/*
 * Tests a static hub of events, each with a list of handlers made of a receiver and a method, or
 * of a free function. Tests subscribe small listeners, raise an event through the hub and compare
 * a journal or a counter with the expected calls. A raise works on the list as it was when the
 * raise began, and several tests depend on that: changes made meanwhile count from the next raise.
 * The lists are shared by the whole process, so the fixture empties them around each test.
 */
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using beadloom::EventsManager;
using beadloom::PlayerData;
using engine::Color;

namespace {

class EventsManagerTest : public ::testing::Test {
protected:
    // Clears whatever code run earlier in this process may have left subscribed.
    void SetUp() override { EventsManager::ResetAllForTests(); }
    // The listeners local to a test body are already destroyed when this runs, so the lists must
    // be emptied before another raise could call them.
    void TearDown() override { EventsManager::ResetAllForTests(); }
};

// A listener that writes "<name>:<what>" into a shared journal.
struct Recorder {
    std::string name;
    // Not owned; it must outlive the recorder. Sharing one journal is what makes the order between
    // recorders visible.
    std::vector<std::string>* journal;

    void Note() { journal->push_back(name); }
    void Start() { journal->push_back(name + ":start"); }
    void PostLoad() { journal->push_back(name + ":postload"); }
    void Painted(int remain) { journal->push_back(name + ":" + std::to_string(remain)); }
    void Sound(const std::string& clip) { journal->push_back(name + ":" + clip); }
    void Particle(std::string pool, glm::vec3 where, Color color) { // by value on purpose
        journal->push_back(name + ":" + pool + "@" + std::to_string(where.y) + "/" + std::to_string(color.g));
    }
    // Can append although it is const, because the journal is reached through a pointer.
    void Prefs(PlayerData::PLAYERDATA item, int value) const {
        journal->push_back(name + ":" + PlayerData::Name(item) + "=" + std::to_string(value));
    }
};

// A component-like listener: subscribes on enable and unsubscribes exactly that on disable.
struct Listener {
    int heard = 0;
    void OnEnable() { EventsManager::LevelWonEvent.Subscribe(this, &Listener::LevelWon); }
    void OnDisable() { EventsManager::LevelWonEvent.Unsubscribe(this, &Listener::LevelWon); }
    void LevelWon() { ++heard; }
};

// A free function has no receiver to carry a journal, so it goes through this pointer. A test must
// set it before raising an event that FreeHandler listens to.
std::vector<std::string>* gFreeJournal = nullptr;
void FreeHandler(int remain) {
    gFreeJournal->push_back("free:" + std::to_string(remain));
}

TEST_F(EventsManagerTest, RaisingWithoutHandlersDoesNothingAndLogsNothing) {
    // Created before the first raise, so that it sees anything the raises below would log.
    engine::LogCapture log;
    EventsManager::OnLevelPreload();
    EventsManager::OnLevelPostLoad();
    EventsManager::OnLevelProgress(0.5f);
    EventsManager::OnSpawnParticle("pool", {1, 2, 3}, Color::White());
    EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Coins, 5);
    EventsManager::OnStoreStringPrefs(PlayerData::PLAYERDATA::Version, "v");
    EventsManager::OnChangeBeadMesh.Raise("Cube");
    EXPECT_FALSE(EventsManager::LevelStartEvent.HasHandlers());
    EXPECT_EQ(EventsManager::LevelPreloadEvent.Count(), 0u);
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(EventsManagerTest, HandlersRunInSubscriptionOrderWithThePayload) {
    std::vector<std::string> journal;
    gFreeJournal = &journal;
    Recorder a{"a", &journal};
    Recorder b{"b", &journal};
    // Subscribed as b, free, a, which is neither the order of declaration nor alphabetical, so the
    // journal can match only if subscription order is kept.
    EventsManager::PixelPaintedEvent.Subscribe(&b, &Recorder::Painted);
    EventsManager::PixelPaintedEvent.Subscribe(&FreeHandler);
    EventsManager::PixelPaintedEvent.Subscribe(&a, &Recorder::Painted);
    EventsManager::SpawnParticleEvent.Subscribe(&a, &Recorder::Particle);
    EventsManager::StoreIntPrefsEvent.Subscribe(&b, &Recorder::Prefs); // a const method

    EventsManager::OnPixelPainted(7);
    EventsManager::OnSpawnParticle("Suck", {0, 2, 0}, Color(0, 1, 0, 1));
    EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Level, 3);

    EXPECT_EQ(journal,
              (std::vector<std::string>{"b:7", "free:7", "a:7", "a:Suck@2.000000/1.000000", "b:Level=3"}));
}

TEST_F(EventsManagerTest, SubscribingTwiceRunsTwiceAndUnsubscribeRemovesTheLastEqualPair) {
    std::vector<std::string> journal;
    Recorder a{"a", &journal};
    Recorder b{"b", &journal};
    auto& list = EventsManager::LevelWonEvent;
    list.Subscribe(&a, &Recorder::Note);
    list.Subscribe(&b, &Recorder::Note);
    list.Subscribe(&a, &Recorder::Note);
    // Equal pairs are not merged: the list holds a, b, a.
    EXPECT_EQ(list.CountOf(&a, &Recorder::Note), 2u);

    EventsManager::OnLevelWon();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    journal.clear();
    // Takes out the last match and leaves a, b. Removing the first one would leave b, a, which the
    // journal below would show.
    list.Unsubscribe(&a, &Recorder::Note);
    EventsManager::OnLevelWon();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"})); // the later duplicate went
}

TEST_F(EventsManagerTest, UnsubscribingAnAbsentHandlerLeavesTheListUnchanged) {
    std::vector<std::string> journal;
    Recorder a{"a", &journal};
    Recorder b{"b", &journal};
    auto& list = EventsManager::LevelWonEvent;
    list.Unsubscribe(&a, &Recorder::Note); // on an empty list
    // A list without handlers yields a snapshot that tests as false.
    EXPECT_FALSE(list.Handlers());

    list.Subscribe(&a, &Recorder::Note);
    const auto before = list.Handlers();    // held, so its identity cannot be reused
    list.Unsubscribe(&b, &Recorder::Note);  // other receiver
    list.Unsubscribe(&a, &Recorder::Start); // other method
    // The same id means that no new list was put in place, so an unsubscribe that finds nothing
    // costs no replacement.
    EXPECT_EQ(list.Handlers().Id(), before.Id());
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(EventsManagerTest, RemovingTheLastHandlerLeavesAnEmptyList) {
    Listener l;
    l.OnEnable();
    l.OnDisable();
    // After the last handler goes, the list is back in the state of one never used, not a present
    // list of length zero.
    EXPECT_FALSE(EventsManager::LevelWonEvent.Handlers());
    EXPECT_FALSE(EventsManager::LevelWonEvent.HasHandlers());
    EventsManager::OnLevelWon();
    EXPECT_EQ(l.heard, 0);
}

TEST_F(EventsManagerTest, DeactivatedAndReactivatedListenerHearsOnce) {
    Listener l;
    l.OnEnable();
    l.OnDisable();
    l.OnEnable();
    EventsManager::OnLevelWon();
    // A subscription left over from the first OnEnable would make this 2.
    EXPECT_EQ(l.heard, 1);
}

// The first handler disables the second listener and enables a third during the raise.
struct Disabler {
    Listener* victim;
    Listener* newcomer;
    // Changes the list while it is being raised. The disabler must be subscribed ahead of the
    // victim, or the victim would have had its turn before the change.
    void LevelWon() {
        victim->OnDisable();
        newcomer->OnEnable();
    }
};

TEST_F(EventsManagerTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Listener victim;
    Listener newcomer;
    Disabler disabler{&victim, &newcomer};
    EventsManager::LevelWonEvent.Subscribe(&disabler, &Disabler::LevelWon);
    // The list is now disabler, victim. The raise runs both from its snapshot, although the first
    // call removes the second handler. A listener therefore has to stay alive until a raise in
    // progress is over, even after it has unsubscribed.
    victim.OnEnable();

    EventsManager::OnLevelWon();
    EXPECT_EQ(victim.heard, 1); // still heard the raise in progress
    EXPECT_EQ(newcomer.heard, 0);

    // Without this the next raise would enable the newcomer a second time. Now the newcomer is
    // alone in the list.
    EventsManager::LevelWonEvent.Unsubscribe(&disabler, &Disabler::LevelWon);
    EventsManager::OnLevelWon();
    EXPECT_EQ(victim.heard, 1);
    EXPECT_EQ(newcomer.heard, 1);
}

TEST_F(EventsManagerTest, PostLoadRaisesTheWholeLevelStartBeforeThePostLoadHandlers) {
    std::vector<std::string> journal;
    Recorder a{"a", &journal};
    Recorder b{"b", &journal};
    // The two events are subscribed interleaved, so the grouped journal shows that the start event
    // is finished before the first post-load handler runs.
    EventsManager::LevelPostLoadEvent.Subscribe(&a, &Recorder::PostLoad);
    EventsManager::LevelStartEvent.Subscribe(&a, &Recorder::Start);
    EventsManager::LevelStartEvent.Subscribe(&b, &Recorder::Start);
    EventsManager::LevelPostLoadEvent.Subscribe(&b, &Recorder::PostLoad);

    EventsManager::OnLevelPostLoad();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "b:start", "a:postload", "b:postload"}));
}

// Delegates from a base-class method through a derived receiver compare equal to one another and
// differ by receiver and by method.
struct Base {
    int calls = 0;
    void Hit() { ++calls; }
    void Other() {}
};
struct Derived : Base {
    int pad = 0;
};

TEST_F(EventsManagerTest, HandlersAreComparedByReceiverAndMethod) {
    using D = EventsManager::LevelWon;
    Derived x;
    Derived y;
    // One side gets a Derived pointer and the other a Base pointer to the same object; they must
    // be equal, or a listener could not be removed through a pointer of its base type.
    EXPECT_TRUE(D(&x, &Base::Hit) == D(static_cast<Base*>(&x), &Base::Hit));
    EXPECT_FALSE(D(&x, &Base::Hit) == D(&y, &Base::Hit));
    EXPECT_FALSE(D(&x, &Base::Hit) == D(&x, &Base::Other));

    EventsManager::LevelWonEvent.Subscribe(&x, &Base::Hit);
    EventsManager::OnLevelWon();
    // Removes the handler that was subscribed through the derived pointer, so the second raise
    // adds no call and the count stays 1.
    EventsManager::LevelWonEvent.Unsubscribe(static_cast<Base*>(&x), &Base::Hit);
    EventsManager::OnLevelWon();
    EXPECT_EQ(x.calls, 1);
}

// Accepts any parameter list, so one template can serve events with different payloads.
template <typename... A> void Ignore(A...) {}
// The payload types are deduced from the list passed in, so the caller need not name them.
template <typename... A> void SubscribeIgnore(engine::HandlerList<engine::Delegate<void(A...)>>& list) {
    list.Subscribe(&Ignore<A...>);
}

TEST_F(EventsManagerTest, ResetAllForTestsEmptiesEveryList) {
    // Starts at 1 for OnChangeBeadMesh, which is subscribed by hand: the macro below pastes
    // "Event" onto a name and so cannot reach it.
    std::size_t lists = 1;
    SubscribeIgnore(EventsManager::OnChangeBeadMesh);
// Expanded once per event in the hub's own table, so an event added there is covered without a
// change here. The other macro arguments are not needed.
#define SUBSCRIBE_ONE(Name, RaiseName, Params, Args, Before)                                                 \
    SubscribeIgnore(EventsManager::Name##Event);                                                             \
    ++lists;
    BEADLOOM_HUB_EVENTS(SUBSCRIBE_ONE)
#undef SUBSCRIBE_ONE
    EXPECT_EQ(EventsManager::HandlerCount(), lists);

    std::vector<std::string> journal;
    Recorder a{"a", &journal};
    EventsManager::CoinCollectedEvent.Subscribe(&a, &Recorder::Note);
    EventsManager::OnChangeBeadMesh.Subscribe(&a, &Recorder::Sound);
    EventsManager::ResetAllForTests();
    EXPECT_EQ(EventsManager::HandlerCount(), 0u);
    // A zero count alone could hide a handler that still runs, so two events are raised as well,
    // one from the table and the one outside it.
    EventsManager::OnCoinCollected();
    EventsManager::OnChangeBeadMesh.Raise("Cube");
    EXPECT_TRUE(journal.empty());
}

// Several threads subscribe and unsubscribe their own handlers over and over while this thread
// (and one more) raises. No change may be lost or doubled: at the end each thread's final handlers are in the
// list exactly once, and a handler that stayed subscribed throughout heard every raise.
struct Counter {
    std::atomic<long> heard{0};
    // Relaxed order is enough for a plain tally, because the totals are read after the threads
    // have been joined.
    void Hit() { heard.fetch_add(1, std::memory_order_relaxed); }
};

TEST_F(EventsManagerTest, ConcurrentSubscribersLoseAndDuplicateNothing) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    auto& list = EventsManager::LevelWonEvent;

    Counter steady;
    // Subscribed before a thread starts and never removed, so it must be first in the list and
    // hear each raise.
    list.Subscribe(&steady, &Counter::Hit);

    // Sized up front because atomics cannot be moved and the handlers keep addresses into the
    // vector. Thread t owns three counters from t * 3 on; thread 2 has 6, 7 and 8.
    std::vector<Counter> counters(kThreads * 3);
    // Set to the full number before the threads start; otherwise a raiser could see zero and stop
    // too early.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Counter* mine = &counters[t * 3];
            for (int round = 0; round < kRounds; ++round) {
                list.Subscribe(&mine[0], &Counter::Hit);
                list.Subscribe(&mine[1], &Counter::Hit);
                list.Subscribe(&mine[2], &Counter::Hit);
                // Removed in the order middle, first, last, so that removals hit different places
                // among the thread's own entries.
                list.Unsubscribe(&mine[1], &Counter::Hit);
                list.Unsubscribe(&mine[0], &Counter::Hit);
                list.Unsubscribe(&mine[2], &Counter::Hit);
            }
            // The final state leaves counters 0 and 2 subscribed and 1 absent, which the checks
            // after the joins look for.
            list.Subscribe(&mine[0], &Counter::Hit);
            list.Subscribe(&mine[2], &Counter::Hit);
            // Comes after the last change to the list, so the raisers go on until all threads have
            // finished changing it.
            running.fetch_sub(1, std::memory_order_release);
        });
    }
    // A second raiser makes snapshots get released from two threads while they are replaced.
    std::atomic<long> otherRaises{0};
    std::thread raiser([&] {
        while (running.load(std::memory_order_acquire) > 0) {
            EventsManager::OnLevelWon();
            otherRaises.fetch_add(1, std::memory_order_relaxed);
        }
    });
    long raises = 0;
    while (running.load(std::memory_order_acquire) > 0) {
        EventsManager::OnLevelWon();
        ++raises;
    }
    for (auto& thread : threads) {
        thread.join();
    }
    raiser.join();

    // With no raise at all from this thread the comparison below would say little.
    EXPECT_GT(raises, 0);
    // A replaced list that lost the steady handler for a moment would make the left side smaller;
    // one that doubled it would make it larger.
    EXPECT_EQ(steady.heard.load(), raises + otherRaises.load());
    // The steady handler plus two for each of the four threads, 9 in all.
    EXPECT_EQ(list.Count(), 1u + 2u * kThreads);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(list.CountOf(&counters[t * 3 + 0], &Counter::Hit), 1u) << "thread " << t;
        EXPECT_EQ(list.CountOf(&counters[t * 3 + 1], &Counter::Hit), 0u) << "thread " << t;
        EXPECT_EQ(list.CountOf(&counters[t * 3 + 2], &Counter::Hit), 1u) << "thread " << t;
    }
    // Still in front after thousands of replacements, so removals did not disturb the order of the
    // handlers that stayed.
    EXPECT_TRUE(list.Handlers()[0] == EventsManager::LevelWon(&steady, &Counter::Hit));
}

} // namespace
