#include "engine/physics/HullPairAlgorithm.h"
#include "engine/Random.h"
#include "engine/physics/TightConvexHullShape.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using engine::HullPairAlgorithm;
using engine::TightConvexHullShape;

namespace {

// A rod 1 unit long along x and 0.12 thick, with the beads' margin: long and thin, so a turn
// moves its extreme points far, and its bounding sphere is much larger than the rod.
std::unique_ptr<TightConvexHullShape> Rod() {
    std::vector<btVector3> points;
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.06f, 0.06f}) {
            for (float z : {-0.06f, 0.06f}) {
                points.emplace_back(x, y, z);
            }
        }
    }
    auto rod = std::make_unique<TightConvexHullShape>(&points[0].x(), static_cast<int>(points.size()),
                                                      static_cast<int>(sizeof(btVector3)));
    rod->setMargin(0.04f);
    rod->recalcLocalAabb();
    return rod;
}

// A collision world of a few rods on a floor, with Bullet's own contacts or with the hull pair
// algorithm for hulls against hulls and boxes.
struct Pile {
    explicit Pile(bool quickRejection, bool warmStart = false) : hullPairs(warmStart) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
        if (quickRejection) {
            for (int a : {int(CUSTOM_POLYHEDRAL_SHAPE_TYPE), int(BOX_SHAPE_PROXYTYPE)}) {
                for (int b : {int(CUSTOM_POLYHEDRAL_SHAPE_TYPE), int(BOX_SHAPE_PROXYTYPE)}) {
                    if (a != BOX_SHAPE_PROXYTYPE || b != BOX_SHAPE_PROXYTYPE) {
                        dispatcher->registerCollisionCreateFunc(a, b, &hullPairs);
                    }
                }
            }
        }
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, &configuration);
    }
    ~Pile() {
        for (auto& o : objects) {
            world->removeCollisionObject(o.get());
        }
    }

    btCollisionObject& Add(btCollisionShape& shape, const btTransform& pose) {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects.back();
        o.setCollisionShape(&shape);
        o.setWorldTransform(pose);
        o.setUserIndex(static_cast<int>(objects.size()) - 1);
        world->addCollisionObject(&o);
        return o;
    }

    // The manifold of objects i and j (in the order they were added), or null. The order of
    // manifolds is not the same from world to world (it follows the broadphase), pairs are.
    const btPersistentManifold* Between(int i, int j) const {
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            const int a = manifold->getBody0()->getUserIndex();
            const int b = manifold->getBody1()->getUserIndex();
            if ((a == i && b == j) || (a == j && b == i)) {
                return manifold;
            }
        }
        return nullptr;
    }

    // Calls `compare(stockManifold, otherManifold)` for every pair of objects that has a
    // manifold in either world; both must have it, with the bodies in the same order.
    template <typename F> static void ForEachPair(const Pile& stock, const Pile& other, F compare) {
        ASSERT_EQ(stock.dispatcher->getNumManifolds(), other.dispatcher->getNumManifolds());
        const int n = static_cast<int>(stock.objects.size());
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const btPersistentManifold* a = stock.Between(i, j);
                const btPersistentManifold* b = other.Between(i, j);
                ASSERT_EQ(a == nullptr, b == nullptr) << "objects " << i << " and " << j;
                if (a != nullptr) {
                    ASSERT_EQ(a->getBody0()->getUserIndex(), b->getBody0()->getUserIndex());
                    SCOPED_TRACE(testing::Message() << "objects " << i << " and " << j);
                    compare(a, b);
                }
            }
        }
    }

    int Contacts() const {
        int n = 0;
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            n += dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
        }
        return n;
    }

    btDefaultCollisionConfiguration configuration;
    HullPairAlgorithm::CreateFunc hullPairs;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

btTransform Pose(float x, float y, float z, float yaw = 0.0f, float pitch = 0.0f) {
    btQuaternion q;
    q.setEulerZYX(0.0f, yaw, pitch);
    return btTransform(q, btVector3(x, y, z));
}

bool SamePoint(const btManifoldPoint& a, const btManifoldPoint& b) {
    return a.getDistance() == b.getDistance() && a.m_localPointA == b.m_localPointA &&
           a.m_localPointB == b.m_localPointB && a.m_normalWorldOnB == b.m_normalWorldOnB &&
           a.getLifeTime() == b.getLifeTime();
}

TEST(HullPairAlgorithm, FindsExactlyTheContactsOfBulletsAlgorithmWhileRejectingSeparatedPairs) {
    // Rods tumbling in and out of contact with each other and the floor, every step compared
    // point for point with Bullet's convex-convex algorithm on the same poses.
    auto rod = Rod();
    btBoxShape floor(btVector3(5.0f, 0.5f, 5.0f));
    Pile stock(false);
    Pile quick(true);
    for (Pile* pile : {&stock, &quick}) {
        pile->Add(floor, Pose(0.0f, -0.5f, 0.0f));
        for (int i = 0; i < 5; ++i) {
            pile->Add(*rod, Pose(0.3f * static_cast<float>(i), 0.2f, 0.0f));
        }
    }
    const HullPairAlgorithm::Counters before = HullPairAlgorithm::Count();
    engine::Random random(7);
    auto next = [&random](float range) {
        return range * static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f;
    };
    std::vector<btVector3> position(5);
    std::vector<btVector3> angle(5);
    for (int i = 0; i < 5; ++i) {
        position[static_cast<size_t>(i)] = btVector3(0.3f * static_cast<float>(i), 0.2f, 0.0f);
    }
    int touching = 0;
    for (int step = 0; step < 400; ++step) {
        for (size_t i = 0; i < 5; ++i) {
            // A random walk in a box about the origin, with spins of up to 0.3 rad per step.
            btVector3& p = position[i];
            p += btVector3(next(0.06f), next(0.04f), next(0.06f));
            p.setX(std::clamp(p.x(), -0.8f, 1.6f));
            p.setY(std::clamp(p.y(), 0.02f, 0.6f));
            p.setZ(std::clamp(p.z(), -0.6f, 0.6f));
            angle[i] += btVector3(next(0.3f), next(0.3f), 0.0f);
            for (Pile* pile : {&stock, &quick}) {
                pile->objects[i + 1]->setWorldTransform(
                    Pose(p.x(), p.y(), p.z(), angle[i].x(), angle[i].y()));
            }
        }
        stock.world->performDiscreteCollisionDetection();
        quick.world->performDiscreteCollisionDetection();
        SCOPED_TRACE(testing::Message() << "step " << step);
        Pile::ForEachPair(stock, quick, [](const btPersistentManifold* a, const btPersistentManifold* b) {
            ASSERT_EQ(a->getNumContacts(), b->getNumContacts());
            for (int k = 0; k < a->getNumContacts(); ++k) {
                ASSERT_TRUE(SamePoint(a->getContactPoint(k), b->getContactPoint(k))) << "point " << k;
            }
        });
        if (HasFatalFailure()) {
            return;
        }
        touching += quick.Contacts() > 0 ? 1 : 0;
    }
    const HullPairAlgorithm::Counters& after = HullPairAlgorithm::Count();
    // Both kinds of step happened, and both quick tests took pairs off GJK (how many varies a
    // little with the order in which the broadphase drops pairs that have parted).
    EXPECT_GT(touching, 100);
    EXPECT_GT(after.gjk - before.gjk, 300);
    EXPECT_GT(after.spheres - before.spheres, 0);
    EXPECT_GT(after.axes - before.axes, 50);
}

TEST(HullPairAlgorithm, WarmStartedContactsLieWhereBulletsDo) {
    // Two rods crossed, each rolled about its length so that an edge of one faces an edge of the
    // other: their closest points are unique (parallel faces would have a whole patch of them).
    // Jiggled in and out of contact, the warm-started query finds each contact where Bullet's
    // cold one does, for a few crossing angles and rolls.
    struct Crossing {
        float yaw;
        float rollA;
        float rollB;
    };
    for (const Crossing c :
         {Crossing{1.5707963f, 0.4f, 0.4f}, Crossing{1.1f, 0.6f, 0.3f}, Crossing{0.7f, 0.3f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "crossing at " << c.yaw);
        auto rod = Rod();
        Pile stock(false);
        Pile warm(true, true);
        for (Pile* pile : {&stock, &warm}) {
            pile->Add(*rod, Pose(0.0f, 0.0f, 0.0f, 0.0f, c.rollA));
            pile->Add(*rod, Pose(0.0f, 0.2f, 0.0f, c.yaw, c.rollB));
        }
        engine::Random random(5);
        auto next = [&random](float range) {
            return range * static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f;
        };
        const HullPairAlgorithm::Counters before = HullPairAlgorithm::Count();
        int compared = 0;
        for (int step = 0; step < 200; ++step) {
            const btTransform pose = Pose(next(0.05f), 0.19f + next(0.012f), next(0.05f), c.yaw + next(0.2f),
                                          c.rollB + next(0.1f));
            for (Pile* pile : {&stock, &warm}) {
                pile->objects[1]->setWorldTransform(pose);
                pile->world->performDiscreteCollisionDetection();
            }
            SCOPED_TRACE(testing::Message() << "step " << step);
            Pile::ForEachPair(
                stock, warm, [&compared](const btPersistentManifold* a, const btPersistentManifold* b) {
                    ASSERT_EQ(a->getNumContacts(), b->getNumContacts());
                    for (int k = 0; k < a->getNumContacts(); ++k) {
                        const btManifoldPoint& p = a->getContactPoint(k);
                        const btManifoldPoint& q = b->getContactPoint(k);
                        EXPECT_NEAR(p.getDistance(), q.getDistance(), 1e-4f);
                        EXPECT_LT((p.m_positionWorldOnB - q.m_positionWorldOnB).length(), 1e-3f);
                        EXPECT_LT((p.m_positionWorldOnA - q.m_positionWorldOnA).length(), 1e-3f);
                        EXPECT_GT(p.m_normalWorldOnB.dot(q.m_normalWorldOnB), 0.9999f);
                        ++compared;
                    }
                });
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_GT(compared, 60);
        EXPECT_GT(HullPairAlgorithm::Count().warm - before.warm, 60);
    }
}

TEST(HullPairAlgorithm, AKeptAxisThatNoLongerSeparatesAfterATurnLetsTheContactThrough) {
    // Two parallel rods, the second rolled an eighth about its length and set diagonally up and
    // aside: their bounds overlap, their gap is about 0.06 along the diagonal. Turned a quarter
    // about the vertical, the second rod lies across the first, with its centre where it was:
    // the kept diagonal must not keep the pair apart.
    constexpr float kEighth = 0.78539816f;
    auto rod = Rod();
    Pile pile(true);
    pile.Add(*rod, Pose(0.0f, 0.0f, 0.0f));
    btCollisionObject& other = pile.Add(*rod, Pose(0.0f, 0.2f, 0.2f, 0.0f, kEighth));
    for (int step = 0; step < 3; ++step) {
        pile.world->performDiscreteCollisionDetection();
        ASSERT_EQ(pile.world->getPairCache()->getNumOverlappingPairs(), 1);
        EXPECT_EQ(pile.Contacts(), 0);
    }
    const HullPairAlgorithm::Counters before = HullPairAlgorithm::Count();
    pile.world->performDiscreteCollisionDetection();
    EXPECT_EQ(HullPairAlgorithm::Count().axes - before.axes, 1); // the kept axis answered

    other.setWorldTransform(Pose(0.0f, 0.2f, 0.2f, 2.0f * kEighth, kEighth));
    pile.world->updateAabbs();
    pile.world->performDiscreteCollisionDetection();
    ASSERT_EQ(pile.Contacts(), 1);
    EXPECT_LT(pile.dispatcher->getManifoldByIndexInternal(0)->getContactPoint(0).getDistance(), 0.0f);
}

} // namespace
