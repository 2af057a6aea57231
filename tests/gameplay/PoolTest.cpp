/*
 * Checks that a pool makes its copies on waking, hands them out from the front of a queue and
 * takes them back at its end. MakePool configures the pool while its object is inactive and then
 * wakes it, and the template from Named records each copy's name in creation order. Counted goes
 * back through the pool pointer it got from SetPoolable, whereas the particle in the last test
 * returns on its own timer.
 */
#include "gameplay/Pool.h"
#include "gameplay/IPoolable.h"
#include "gameplay/PoolParticle.h"

#include "support/GameTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bl = beadloom;

namespace {

// A pooled object that counts the pool's calls.
class Counted : public engine::Component, public bl::IPoolable {
public:
    bl::Pool* pool = nullptr;
    int setPoolableCalls = 0;
    void SetPoolable(bl::Pool& p) override {
        pool = &p;
        ++setPoolableCalls;
    }
    void SetForPoolUse() override {}
    void ReturnToPool() override { pool->ReturnObjectToQueue(gameObject()); }
};

class Pool : public testing_support::GameTest {
protected:
    bl::Pool& MakePool(int count, const engine::Template& tmpl, glm::vec3 where = {0, 0, 0}) {
        engine::GameObject& go = scene->CreateGameObject("Pool");
        go.transform().SetPosition(where);
        // The copies are made at wake, so the count and the template must be in place before the
        // object is activated again.
        go.SetActive(false);
        auto& pool = go.AddComponent<bl::Pool>();
        pool.numberOfObjects = count;
        pool.objectToPool = tmpl;
        go.SetActive(true);
        return pool;
    }
    static engine::Template Named(std::vector<std::string>* names) {
        // Captures a pointer, so the caller's vector must outlive the making of copies. The size
        // is read before the name is added, giving Item0, Item1, Item2.
        return [names](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& go = s.CreateGameObject("Item" + std::to_string(names->size()), parent);
            go.AddComponent<Counted>();
            names->push_back(go.Name());
            return go;
        };
    }
};

} // namespace

TEST_F(Pool, MakesEveryCopyAtWakeAtThePoolPositionAndHandsThemOutOldestFirst) {
    std::vector<std::string> made;
    bl::Pool& pool = MakePool(3, Named(&made), {1, 2, 3});
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(pool.IdleCount(), 3u);

    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 3; ++i) {
        out.push_back(pool.ReturnObjectFromPool());
        ASSERT_NE(out.back(), nullptr);
        EXPECT_EQ(out.back()->Name(), made[static_cast<size_t>(i)]);
        EXPECT_EQ(out.back()->transform().Position(), glm::vec3(1, 2, 3));
        EXPECT_TRUE(out.back()->ActiveInHierarchy()) << "pooled objects are not hidden";
        EXPECT_EQ(out.back()->transform().Parent(), nullptr);
        EXPECT_EQ(out.back()->GetComponent<Counted>()->setPoolableCalls, 1);
    }

    // Returned in the order 2, 0: handed out again in that order.
    out[2]->GetComponent<Counted>()->ReturnToPool();
    out[0]->GetComponent<Counted>()->ReturnToPool();
    EXPECT_EQ(pool.ReturnObjectFromPool(), out[2]);
    EXPECT_EQ(pool.ReturnObjectFromPool(), out[0]);
    // The queue ran down to nothing twice above without a message; only a request made to an
    // already empty pool logs one.
    EXPECT_FALSE(log->Contains(engine::LogLevel::Info, "Empty queue"));
}

TEST_F(Pool, AnEmptyPoolLogsEmptyQueueAndHandsOutNothing) {
    std::vector<std::string> made;
    bl::Pool& pool = MakePool(1, Named(&made));
    EXPECT_NE(pool.ReturnObjectFromPool(), nullptr);
    // The pool's single copy is already out, so this request gets a null pointer instead of a
    // newly made object.
    EXPECT_EQ(pool.ReturnObjectFromPool(), nullptr);
    const auto lines = log->Messages(engine::LogLevel::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Empty queue")), 1);
}

TEST_F(Pool, AParticleReturnsByItselfHalfASecondAfterUse) {
    engine::Template burst = [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& go = s.CreateGameObject("Burst", parent);
        go.AddComponent<bl::PoolParticle>();
        return go;
    };
    bl::Pool& pool = MakePool(2, burst);
    engine::GameObject* a = pool.ReturnObjectFromPool();
    ASSERT_NE(a, nullptr);
    a->GetComponent<bl::PoolParticle>()->SetForPoolUse();
    EXPECT_EQ(pool.IdleCount(), 1u);
    // The checks at 0.45 s and 0.55 s bracket the half second, so both an early and a late return
    // would fail.
    StepSeconds(0.45);
    EXPECT_EQ(pool.IdleCount(), 1u);
    StepSeconds(0.1);
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_TRUE(a->ActiveInHierarchy());
    // The one returned last is handed out last.
    EXPECT_NE(pool.ReturnObjectFromPool(), a);
    // The unused copy was already waiting when this one came back, so it goes out first.
    EXPECT_EQ(pool.ReturnObjectFromPool(), a);
}
