#pragma once
// Bullet's hashed pair cache, plus each proxy's partners, so that taking an object out of the
// world touches its own pairs instead of walking every pair there is. The pairs, their order in the
// array and the order in which their algorithms are freed stay exactly as the walk leaves them.
// An object's partner list is found through its collision object's user index 3, which the cache
// owns (-1: no partners).

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/physics/internal/bullet_math.h"

namespace engine::physics::detail {

class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // How many pairs hold the proxy (tests).
    size_t PartnerCount(const btBroadphaseProxy* proxy) const;

private:
    struct Partner {
        btBroadphaseProxy* proxy;
        uint32_t back;  // where this proxy stands in the partner's list
    };
    std::vector<Partner>* Find(const btBroadphaseProxy* proxy);
    std::vector<Partner>& Get(const btBroadphaseProxy* proxy);
    // The proxy's list goes back for reuse.
    void Release(const btBroadphaseProxy* proxy);
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    // Takes entry `at` out of a list, moving its last entry there.
    void Drop(std::vector<Partner>& list, uint32_t at);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    // The proxy's pairs in array order.
    void PairsOf(btBroadphaseProxy* proxy, std::vector<btBroadphasePair*>& out);

    std::deque<std::vector<Partner>> _lists;  // a deque: a new list leaves the others where they are
    std::vector<int> _free;
    std::vector<btBroadphasePair*> _scratch;
    std::vector<int> _indices;
};

}  // namespace engine::physics::detail
