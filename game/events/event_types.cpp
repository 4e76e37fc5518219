/*
 * Describes the event enums and the Mediator component to the content registry under text names.
 * One function does it all on the registry passed in, and keeps no state of its own. Each enum
 * goes in as pairs of text and value, and the component as a type name with a pointer to its
 * registered field.
 */
#include "game/events/event_types.h"

#include "engine/content/registry.h"
#include "game/events/event_enums.h"
#include "game/events/mediator.h"

namespace Core {

void RegisterEventTypes(engine::content::Registry& registry) {
    // The text is written out by hand beside each value, so renaming an enumerator in C++ leaves
    // its registered name unchanged, and a new enumerator has no entry until a pair is added.
    registry.AddEnum<ScreenCode>("Core.ScreenCode", {{"Generic", ScreenCode::Generic},
                                                     {"Start", ScreenCode::Start},
                                                     {"GamePlay", ScreenCode::GamePlay},
                                                     {"LevelEndWin", ScreenCode::LevelEndWin},
                                                     {"LevelEndFail", ScreenCode::LevelEndFail},
                                                     {"None", ScreenCode::None}});
    // Each pair carries its own value, so the order of the rows does not set the numbers: moving
    // "Botox" above "Nails" or below it still gives CameraCode::Botox.
    registry.AddEnum<CameraCode>("Core.CameraCode", {{"Main", CameraCode::Main},
                                                     {"LevelWin", CameraCode::LevelWin},
                                                     {"LevelLose", CameraCode::LevelLose},
                                                     {"Secondary", CameraCode::Secondary},
                                                     {"Third", CameraCode::Third},
                                                     {"ThirdPerson", CameraCode::ThirdPerson},
                                                     {"FirstPerson", CameraCode::FirstPerson},
                                                     {"RightSide", CameraCode::RightSide},
                                                     {"LeftSide", CameraCode::LeftSide},
                                                     {"TeethWhitening", CameraCode::TeethWhitening},
                                                     {"Botox", CameraCode::Botox},
                                                     {"Nails", CameraCode::Nails},
                                                     {"MakeUp", CameraCode::MakeUp},
                                                     {"HairBrushing", CameraCode::HairBrushing},
                                                     {"Lipstick", CameraCode::Lipstick},
                                                     {"Eyebrows", CameraCode::Eyebrows},
                                                     {"Tattoo", CameraCode::Tattoo},
                                                     {"LaserOnLips", CameraCode::LaserOnLips},
                                                     {"EyeSurgeryLeft", CameraCode::EyeSurgeryLeft},
                                                     {"EyeSurgeryRight", CameraCode::EyeSurgeryRight},
                                                     {"FullFace", CameraCode::FullFace}});
    registry.AddEnum<PlayerType>(
        "Core.PlayerType",
        {{"Undefined", PlayerType::Undefined}, {"AI", PlayerType::AI}, {"Player", PlayerType::Player}});
    // Field is chained to the result of AddComponent, so it describes this component. It gets a
    // pointer to member, which names the field without needing a live Mediator; the member must
    // stay accessible from here.
    registry.AddComponent<Mediator>("Core.Mediator").Field("dontDestroyOnLoad", &Mediator::dontDestroyOnLoad);
}

}  // namespace Core
