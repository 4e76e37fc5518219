/*
 * Gives the tween enumerations their names in a content registry. One call to RegisterTweenTypes
 * adds three enumerations, each as a list of name and value pairs; the only thing it changes is
 * the registry passed in.
 */
#include "engine/tween/tween_types.h"

#include "engine/content/registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::tween {

void RegisterTweenTypes(content::Registry& registry) {
    // The strings are what content spells, so renaming one breaks content that uses it, while the
    // C++ enumerator beside it can be renamed freely. An enumerator added to Ease gets no name
    // until it has a pair here.
    registry.AddEnum<Ease>("Engine.Ease", {{"Linear", Ease::Linear},
                                           {"InQuad", Ease::InQuad},
                                           {"OutQuad", Ease::OutQuad},
                                           {"InOutQuad", Ease::InOutQuad},
                                           {"InCubic", Ease::InCubic},
                                           {"OutCubic", Ease::OutCubic},
                                           {"InOutCubic", Ease::InOutCubic},
                                           {"InSine", Ease::InSine},
                                           {"OutSine", Ease::OutSine},
                                           {"InOutSine", Ease::InOutSine},
                                           {"InBack", Ease::InBack},
                                           {"OutBack", Ease::OutBack},
                                           {"InOutBack", Ease::InOutBack},
                                           {"InBounce", Ease::InBounce},
                                           {"OutBounce", Ease::OutBounce},
                                           {"InOutBounce", Ease::InOutBounce},
                                           {"InElastic", Ease::InElastic},
                                           {"OutElastic", Ease::OutElastic},
                                           {"InOutElastic", Ease::InOutElastic}});
    registry.AddEnum<LoopType>("Engine.LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    registry.AddEnum<RotateMode>("Engine.RotateMode",
                                 {{"Shortest", RotateMode::Shortest}, {"Euler", RotateMode::Euler}});
}

}  // namespace engine::tween
