#pragma once
// A decoded sound: mono 16-bit samples at their own rate. Sounds come from PCM WAV files (8- or
// 16-bit, mono or stereo; stereo is mixed down), the only format the game ships.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

// A file that is not a readable WAV; the message names the file and what is wrong.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Sound {
    std::string name;
    int32_t sampleRate = 22050;
    std::vector<int16_t> samples;

    float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// `where` names the data in errors (a file path).
Sound ParseWav(std::span<const uint8_t> bytes, std::string name, std::string_view where);
// Throws AudioError when the file cannot be read or is not a WAV this reader takes.
Sound LoadWav(const std::filesystem::path& file, std::string name);

}  // namespace engine::audio
