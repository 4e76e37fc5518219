#pragma once
// Where the camera noise profiles live among the data assets.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Core {

enum class NoiseType : int32_t {
    SixDNoise = 0,
};

// A data asset that should be there is not.
class FileNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NoiseResourceHelper {
public:
    static constexpr std::string_view ResourcePath = "CameraSystem";
    static constexpr std::string_view kSixDNoiseAsset = "6DNoise";
    // The start of the failure text for a noise type without an asset (spelled as the game has it).
    static constexpr std::string_view kNoiseNotFoundText = "Cant find noise asset of ıd ";

    // "CameraSystem/6DNoise" for SixDNoise; any other value throws FileNotFoundError
    // "Cant find noise asset of ıd <name> in CameraSystem".
    static std::string GetNoisePath(NoiseType noiseType);

    // "SixDNoise"; the number for a value without a name.
    static std::string NameOf(NoiseType noiseType);
    // The failure text for `noiseType`.
    static std::string NotFoundMessage(NoiseType noiseType);
};

}  // namespace Core
