/*
 * Builds the asset path for a noise type and, for a type without an asset, the exception text that
 * names it.
 */
#include "game/camera/noise_resource_helper.h"

namespace Core {

std::string NoiseResourceHelper::NameOf(NoiseType noiseType) {
    switch (noiseType) {
        case NoiseType::SixDNoise: return "SixDNoise";
    }
    // Reached by a number cast to the type without a matching enumerator: 7 reads "7".
    return std::to_string(static_cast<int32_t>(noiseType));
}

std::string NoiseResourceHelper::NotFoundMessage(NoiseType noiseType) {
    return std::string(kNoiseNotFoundText) + NameOf(noiseType) + " in " + std::string(ResourcePath);
}

std::string NoiseResourceHelper::GetNoisePath(NoiseType noiseType) {
    if (noiseType == NoiseType::SixDNoise) return std::string(ResourcePath) + "/" + std::string(kSixDNoiseAsset);
    throw FileNotFoundError(NotFoundMessage(noiseType));
}

}  // namespace Core
