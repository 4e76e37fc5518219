#pragma once
// What the figure wears: the items kept in the unlock record, as meshes parented to its bodies
// (no collider, no mass), hidden until the record holds them. Every figure dresses as it wakes, so
// the pillow figures wear the same as the one that starts.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/coins/unlock_progress.h"

namespace engine {
class Object;
}

namespace Core {

class FigureOutfit : public engine::Component {
public:
    // The worn objects; each may be missing (nothing to wear for that item).
    engine::Ref<engine::Object> hat;
    engine::Ref<engine::Object> star;
    engine::Ref<engine::Object> crown;
    engine::Ref<engine::Object> heart;
    // Where the crown goes when the hat is worn too, added to its own place: on top of the hat.
    engine::Vec3 crownOnHat{0.0f};
    // Every mesh of a golden item takes this colour.
    engine::Vec4 goldenColor{1.0f, 0.78f, 0.24f, 1.0f};

    // Shows exactly the items `record` keeps, golden ones in the golden colour.
    void Dress(const UnlockedItemsSaveData& record);
    engine::Object* WornObject(UnlockItem item) const;

protected:
    // Reads the record and dresses.
    void Awake() override;

private:
    struct Look {
        bool taken = false;
        std::vector<engine::Vec4> colors;
        engine::Vec3 position{0.0f};
    };
    std::array<Look, kUnlockItemCount> _plain;
};

}  // namespace Core
