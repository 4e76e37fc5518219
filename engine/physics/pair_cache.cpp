#include "engine/physics/internal/pair_cache.h"

#include <algorithm>

namespace engine::physics::detail {

void PairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    std::vector<Partner>& la = _partners[a];
    std::vector<Partner>& lb = _partners[b];
    la.push_back({b, static_cast<uint32_t>(lb.size())});
    lb.push_back({a, static_cast<uint32_t>(la.size() - 1)});
}

void PairCache::Drop(std::vector<Partner>& list, uint32_t at) {
    if (at + 1 != list.size()) {
        list[at] = list.back();
        _partners[list[at].proxy][list[at].back].back = at;
    }
    list.pop_back();
}

void PairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    auto ia = _partners.find(a), ib = _partners.find(b);
    if (ia == _partners.end() || ib == _partners.end()) return;
    // Look in the shorter list: a floor or a wide trigger may pair with most of the level.
    const bool fromA = ia->second.size() <= ib->second.size();
    std::vector<Partner>& shorter = fromA ? ia->second : ib->second;
    std::vector<Partner>& longer = fromA ? ib->second : ia->second;
    const btBroadphaseProxy* other = fromA ? b : a;
    auto it = std::find_if(shorter.begin(), shorter.end(), [&](const Partner& p) { return p.proxy == other; });
    if (it == shorter.end()) return;
    const uint32_t inShorter = static_cast<uint32_t>(it - shorter.begin()), inLonger = it->back;
    Drop(longer, inLonger);
    Drop(shorter, inShorter);
    if (ia->second.empty()) _partners.erase(ia);
    if (ib->second.empty()) _partners.erase(ib);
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
    auto it = _partners.find(proxy);
    if (it == _partners.end()) return;
    for (const Partner& other : it->second)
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
    if (_scratch.empty()) return;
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
    _partners.erase(proxy);
}

size_t PairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
    auto it = _partners.find(proxy);
    return it == _partners.end() ? 0 : it->second.size();
}

}  // namespace engine::physics::detail
