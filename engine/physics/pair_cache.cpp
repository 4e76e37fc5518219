#include "engine/physics/internal/pair_cache.h"

#include <algorithm>

namespace engine::physics::detail {

namespace {
btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
    return *static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

std::vector<PairCache::Partner>* PairCache::Find(const btBroadphaseProxy* proxy) {
    const int slot = ObjectOf(proxy).getUserIndex3();
    return slot < 0 ? nullptr : &_lists[static_cast<size_t>(slot)];
}

std::vector<PairCache::Partner>& PairCache::Get(const btBroadphaseProxy* proxy) {
    if (std::vector<Partner>* list = Find(proxy)) return *list;
    int slot = 0;
    if (_free.empty()) {
        slot = static_cast<int>(_lists.size());
        _lists.emplace_back();
    } else {
        slot = _free.back();
        _free.pop_back();
    }
    ObjectOf(proxy).setUserIndex3(slot);
    return _lists[static_cast<size_t>(slot)];
}

void PairCache::Release(const btBroadphaseProxy* proxy) {
    btCollisionObject& object = ObjectOf(proxy);
    const int slot = object.getUserIndex3();
    if (slot < 0) return;
    _lists[static_cast<size_t>(slot)].clear();
    _free.push_back(slot);
    object.setUserIndex3(-1);
}

void PairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    std::vector<Partner>& la = Get(a);
    std::vector<Partner>& lb = Get(b);
    la.push_back({b, static_cast<uint32_t>(lb.size())});
    lb.push_back({a, static_cast<uint32_t>(la.size() - 1)});
}

void PairCache::Drop(std::vector<Partner>& list, uint32_t at) {
    if (at + 1 != list.size()) {
        list[at] = list.back();
        (*Find(list[at].proxy))[list[at].back].back = at;
    }
    list.pop_back();
}

void PairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    std::vector<Partner>* la = Find(a);
    std::vector<Partner>* lb = Find(b);
    if (!la || !lb) return;
    // Look in the shorter list: a floor or a wide trigger may pair with most of the level.
    const bool fromA = la->size() <= lb->size();
    std::vector<Partner>& shorter = fromA ? *la : *lb;
    std::vector<Partner>& longer = fromA ? *lb : *la;
    const btBroadphaseProxy* other = fromA ? b : a;
    auto it = std::find_if(shorter.begin(), shorter.end(), [&](const Partner& p) { return p.proxy == other; });
    if (it == shorter.end()) return;
    const uint32_t inShorter = static_cast<uint32_t>(it - shorter.begin()), inLonger = it->back;
    Drop(longer, inLonger);
    Drop(shorter, inShorter);
    if (la->empty()) Release(a);
    if (lb->empty()) Release(b);
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) Link(proxy0, proxy1);
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) Unlink(proxy0, proxy1);
    return userData;
}

void PairCache::PairsOf(btBroadphaseProxy* proxy, std::vector<btBroadphasePair*>& out) {
    out.clear();
    const std::vector<Partner>* list = Find(proxy);
    if (!list) return;
    for (const Partner& other : *list)
        if (btBroadphasePair* pair = findPair(proxy, other.proxy)) out.push_back(pair);
    std::sort(out.begin(), out.end());  // one array: address order is index order
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Freeing an algorithm releases its manifolds, and the dispatcher's manifold order follows
    // the order of release: clean in array order, as a walk of the array would.
    PairsOf(proxy, _scratch);
    for (btBroadphasePair* pair : _scratch) cleanOverlappingPair(*pair, dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // A walk removes the pair at the lowest index first, and each removal moves the last pair into
    // the hole, where the walk looks again. Removing in index order, with the last of ours taking the
    // hole when it was the one moved, is the same sequence.
    PairsOf(proxy, _scratch);
    if (_scratch.empty()) {
        Release(proxy);
        return;
    }
    _indices.clear();
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    for (const btBroadphasePair* pair : _scratch) _indices.push_back(static_cast<int>(pair - base));
    size_t front = 0, back = _indices.size();
    while (front < back) {
        const int at = _indices[front];
        const int last = getNumOverlappingPairs() - 1;
        const btBroadphasePair& pair = getOverlappingPairArray()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (back - front > 1 && _indices[back - 1] == last)
            --back;  // that pair now sits at `at`
        else
            ++front;
    }
    Release(proxy);
}

size_t PairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
    const int slot = ObjectOf(proxy).getUserIndex3();
    return slot < 0 ? 0 : _lists[static_cast<size_t>(slot)].size();
}

}  // namespace engine::physics::detail
