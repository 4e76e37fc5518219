#include "game/behaviours/behaviours_types.h"

#include "engine/content/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/behaviours/collectables.h"
#include "game/behaviours/executor.h"

namespace Core {

void RegisterBehavioursTypes(engine::content::Registry& registry) {
    registry.AddEnum<ExecuteTimeType>("Core.ExecuteTimeType", {{"None", ExecuteTimeType::None},
                                                               {"Awake", ExecuteTimeType::Awake},
                                                               {"Start", ExecuteTimeType::Start},
                                                               {"Enable", ExecuteTimeType::Enable},
                                                               {"Disable", ExecuteTimeType::Disable},
                                                               {"Update", ExecuteTimeType::Update}});
    registry.AddComponent<Collectable>("Core.Collectable").Field("nearDistance", &Collectable::nearDistance);
    registry.AddComponent<CoinCollectable>("Core.CoinCollectable").Inherits<Collectable>();
    registry.AddComponent<Collector>("Core.Collector")
        .Field("targetTags", &Collector::targetTags)
        .Field("collectSpeed", &Collector::collectSpeed)
        .Field("tip", &Collector::tip);
    registry.AddComponent<Magnet>("Core.Magnet").Field("rigidbody", &Magnet::rigidbody);
}

}  // namespace Core
