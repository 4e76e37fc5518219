/*
 * Describes the delayer component, the follower mode enum and the two follower structs to the
 * content registry, tying each content name to a C++ member or value. Only settings and targets
 * are listed; a follower's current value and velocity stay private running state.
 */
#include "game/utility/utility_types.h"

#include "engine/content/registry.h"
#include "game/utility/function_delay_utility.h"
#include "game/utility/speed_calculator.h"

namespace Core {

void RegisterUtilityTypes(engine::content::Registry& registry) {
    registry.AddComponent<FunctionDelayerInstance>("Core.FunctionDelayerInstance")
        .Field("dontDestroyOnLoad", &FunctionDelayerInstance::dontDestroyOnLoad);
    // Names are paired with values by hand, so a mode added to the enum needs its own entry here
    // too.
    registry.AddEnum<SpeedCalculatorType>("Core.SpeedCalculatorType", {{"SmoothDamp", SpeedCalculatorType::SmoothDamp},
                                                                       {"Linear", SpeedCalculatorType::Linear},
                                                                       {"Direct", SpeedCalculatorType::Direct}});
    registry.AddStruct<SpeedCalculator>("Core.SpeedCalculator")
        .Field("speedCalculatorType", &SpeedCalculator::speedCalculatorType)
        .Field("smoothTime", &SpeedCalculator::smoothTime)
        .Field("acceleration", &SpeedCalculator::acceleration)
        .Field("targetValue", &SpeedCalculator::targetValue);
    // Linear mode's rate is named `speed` here but `acceleration` in the scalar follower, so the
    // two structs' fields are not interchangeable.
    registry.AddStruct<SpeedCalculatorVector3>("Core.SpeedCalculatorVector3")
        .Field("speedCalculatorType", &SpeedCalculatorVector3::speedCalculatorType)
        .Field("smoothTime", &SpeedCalculatorVector3::smoothTime)
        .Field("speed", &SpeedCalculatorVector3::speed)
        .Field("targetValue", &SpeedCalculatorVector3::targetValue);
}

}  // namespace Core
