#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/core/component.h"

namespace {

// A component that fills its own bytes with a mark, to show that no other one shares them.
struct Marked : engine::Component {
    virtual bool Holds(uint8_t mark) const = 0;
    virtual void Fill(uint8_t mark) = 0;
    virtual uintptr_t Address() const = 0;
    virtual size_t Alignment() const = 0;
};

template <size_t kBytes, size_t kAlign = alignof(std::max_align_t)>
struct alignas(kAlign) Sized final : Marked {
    unsigned char bytes[kBytes];
    bool Holds(uint8_t mark) const override {
        for (unsigned char b : bytes)
            if (b != mark) return false;
        return true;
    }
    void Fill(uint8_t mark) override { std::memset(bytes, mark, kBytes); }
    uintptr_t Address() const override { return reinterpret_cast<uintptr_t>(this); }
    size_t Alignment() const override { return kAlign; }
};

using Maker = std::unique_ptr<Marked> (*)();
template <class T>
std::unique_ptr<Marked> Make() {
    return std::make_unique<T>();
}

// Small, middling, the largest pooled sizes, one past them and an over-aligned one, made and
// destroyed in waves through the base pointer as the engine does.
TEST(ComponentPool, BlocksNeverOverlapLiveComponentsKeepTheirAlignmentAndAreReused) {
    struct Kind {
        Maker make;
        bool pooled;  // the rest come from the heap, whose reuse is not ours to check
    };
    const std::vector<Kind> kinds = {{&Make<Sized<8>>, true},
                                     {&Make<Sized<100>>, true},
                                     {&Make<Sized<440>>, true},
                                     {&Make<Sized<1000>>, false},
                                     {&Make<Sized<40, 64>>, false}};
    std::mt19937 random(7);
    std::vector<std::pair<std::unique_ptr<Marked>, uint8_t>> live;
    std::set<uintptr_t> addresses;
    size_t made = 0;
    uint8_t mark = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 60; ++i)
            for (const Kind& kind : kinds) {
                std::unique_ptr<Marked> c = kind.make();
                ASSERT_EQ(c->Address() % c->Alignment(), 0u);
                c->Fill(++mark);
                if (kind.pooled) {
                    addresses.insert(c->Address());
                    ++made;
                }
                live.emplace_back(std::move(c), mark);
            }
        std::shuffle(live.begin(), live.end(), random);
        live.resize(live.size() / 2);
        for (const auto& [c, m] : live) ASSERT_TRUE(c->Holds(m)) << "a live component's bytes were handed out again";
    }
    // About 180 pooled ones live at a time out of 7,200 made: freed blocks must come back.
    EXPECT_LT(addresses.size(), made / 4);
}

}  // namespace
