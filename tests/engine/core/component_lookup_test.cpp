#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

using engine::Component;
using engine::Engine;
using engine::Object;

namespace {

// An interface beside Component, at a nonzero offset in the classes that take it second: finding
// it is a cast across the hierarchy, not down it.
struct Listener {
    virtual ~Listener() = default;
    virtual int Id() const = 0;
};

struct Base : Component {
    int padding[5] = {};
};
struct Plain final : Base {};
struct Heard final : Base, Listener {
    int Id() const override { return 1; }
};
struct HeardAlone final : Component, Listener {
    int Id() const override { return 2; }
};
struct Other final : Component {};

// Lookups answer as dynamic_cast does, for objects of each type met again and again (the second
// time from what the first found), in any order of types.
TEST(ComponentLookup, FindsBasesAndInterfacesAsACastWould) {
    Engine engine;
    std::vector<Component*> made;
    for (int round = 0; round < 3; ++round) {
        Object& o = engine.CreateObject("o");
        if (round != 1) made.push_back(&o.AddComponent<Other>());
        made.push_back(&o.AddComponent<Heard>());
        made.push_back(&o.AddComponent<Plain>());
        made.push_back(&o.AddComponent<HeardAlone>());
    }
    for (Component* c : made) {
        Object& o = c->Owner();
        std::vector<Listener*> listeners;
        o.GetComponents(listeners);
        std::vector<Listener*> expected;
        for (size_t i = 0; i < o.ComponentCount(); ++i)
            if (auto* l = dynamic_cast<Listener*>(&o.ComponentAt(i))) expected.push_back(l);
        EXPECT_EQ(listeners, expected);
        ASSERT_EQ(listeners.size(), 2u);
        EXPECT_EQ(listeners[0]->Id(), 1);
        EXPECT_EQ(listeners[1]->Id(), 2);

        EXPECT_EQ(o.GetComponent<Base>(), dynamic_cast<Base*>(o.GetComponent<Heard>()));
        EXPECT_EQ(o.GetComponent<HeardAlone>(), dynamic_cast<HeardAlone*>(listeners[1]));
        EXPECT_EQ(o.GetComponent<Other>() != nullptr, o.ComponentCount() == 4);
        std::vector<Base*> bases;
        o.GetComponents(bases);
        EXPECT_EQ(bases.size(), 2u);
    }
}

}  // namespace
