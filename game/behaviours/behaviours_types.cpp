#include "game/behaviours/behaviours_types.h"

#include "engine/content/registry.h"
#include "game/behaviours/executor.h"

namespace Core {

void RegisterBehavioursTypes(engine::content::Registry& registry) {
    registry.AddEnum<ExecuteTimeType>("Core.ExecuteTimeType", {{"None", ExecuteTimeType::None},
                                                               {"Awake", ExecuteTimeType::Awake},
                                                               {"Start", ExecuteTimeType::Start},
                                                               {"Enable", ExecuteTimeType::Enable},
                                                               {"Disable", ExecuteTimeType::Disable},
                                                               {"Update", ExecuteTimeType::Update}});
}

}  // namespace Core
