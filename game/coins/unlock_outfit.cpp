#include "game/coins/unlock_outfit.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/persistence/user_data_controller.h"

namespace Core {

namespace {

std::vector<engine::render::MeshRenderer*> MeshesOf(const engine::Object& object) {
    std::vector<engine::render::MeshRenderer*> meshes;
    object.GetComponentsInChildren(meshes, true);
    return meshes;
}

// The record as read for the figures that wake in one frame (a level brings up to four): read
// again in the next frame, or once the game has changed its records since.
const UnlockedItemsSaveData& SharedRecord() {
    static struct {
        bool read = false;
        uint64_t frame = 0, changes = 0;
        UnlockedItemsSaveData record;
    } kept;
    const uint64_t frame = engine::Engine::FrameSerial(), changes = SaveUtility::ChangeCount();
    if (!kept.read || kept.frame != frame || kept.changes != changes) {
        kept.record = UserDataController::ReadData<UnlockedItemsSaveData>("");
        kept.read = true;
        kept.frame = frame;
        kept.changes = changes;
    }
    return kept.record;
}

}  // namespace

void FigureOutfit::Awake() { Dress(SharedRecord()); }

engine::Object* FigureOutfit::WornObject(UnlockItem item) const {
    switch (item) {
        case UnlockItem::Hat: return hat.Get();
        case UnlockItem::Star: return star.Get();
        case UnlockItem::Crown: return crown.Get();
        case UnlockItem::Heart: return heart.Get();
    }
    return nullptr;
}

void FigureOutfit::Dress(const UnlockedItemsSaveData& record) {
    for (const UnlockItem item : kUnlockItems) {
        engine::Object* worn = WornObject(item);
        if (!worn) continue;
        // The prefab's colours and place are the plain look, taken before anything changes them.
        Look& plain = _plain[static_cast<size_t>(item)];
        const std::vector<engine::render::MeshRenderer*> meshes = MeshesOf(*worn);
        if (!plain.taken) {
            plain.taken = true;
            plain.position = worn->LocalPosition();
            for (const auto* mesh : meshes) plain.colors.push_back(mesh->color);
        }
        const int32_t version = record.VersionOf(std::string(UnlockItemName(item)));
        for (size_t i = 0; i < meshes.size() && i < plain.colors.size(); ++i)
            meshes[i]->color = version >= kGoldenVersion ? goldenColor : plain.colors[i];
        worn->SetActive(version > 0);
    }
    if (crown) {
        const bool onHat = hat && hat->ActiveSelf();
        crown->SetLocalPosition(_plain[static_cast<size_t>(UnlockItem::Crown)].position +
                                (onHat ? crownOnHat : engine::Vec3(0.0f)));
    }
}

}  // namespace Core
