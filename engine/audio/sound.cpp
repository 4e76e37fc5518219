/*
 * Reads a WAV file into mono 16-bit samples at the file's own rate, leaving resampling to
 * playback. LoadWav reads the whole file into memory and ParseWav walks its chunks, skipping
 * unknown ones, until the first data chunk, where it returns. Every failure leaves as an
 * AudioError that begins with the file's path or the caller's label.
 */
#include "engine/audio/sound.h"

#include <fstream>
#include <iterator>

namespace engine::audio {

namespace {
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    // Little-endian. The top byte is made unsigned before the shift, as 128 or more shifted by 24
    // does not fit a signed int. Callers check the range first.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

[[noreturn]] void Fail(std::string_view where, const std::string& what) {
    throw AudioError(std::string(where) + ": " + what);
}
}  // namespace

Sound ParseWav(std::span<const uint8_t> bytes, std::string name, std::string_view where) {
    if (bytes.size() < 12 || U32(bytes, 0) != 0x46464952u || U32(bytes, 8) != 0x45564157u)
        Fail(where, "not a WAV file (no RIFF/WAVE header)");
    int channels = 0, bits = 0;
    int32_t rate = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t id = U32(bytes, at);
        const uint32_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap. Once
        // past it, the whole chunk can be read without further range checks.
        if (size > bytes.size() - body) Fail(where, "a chunk runs past the end of the file");
        if (id == 0x20746d66u) {  // "fmt "
            if (size < 16) Fail(where, "the format chunk is too short");
            const uint16_t format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = static_cast<int32_t>(U32(bytes, body + 4));
            bits = U16(bytes, body + 14);
            if (format != 1) Fail(where, "only uncompressed PCM is supported (format " + std::to_string(format) + ")");
            if (channels < 1 || channels > 2) Fail(where, std::to_string(channels) + " channels (1 or 2 supported)");
            if (bits != 8 && bits != 16) Fail(where, std::to_string(bits) + "-bit samples (8 or 16 supported)");
            if (rate < 1000 || rate > 192000) Fail(where, "sample rate " + std::to_string(rate) + " Hz");
            haveFormat = true;
        } else if (id == 0x61746164u) {  // "data"
            // The frame size below comes from the format chunk; without it the division would be
            // by zero.
            if (!haveFormat) Fail(where, "the data chunk comes before the format chunk");
            const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames.
            const size_t frames = size / frameBytes;
            Sound sound{std::move(name), rate, {}};
            sound.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const size_t p = body + f * frameBytes + static_cast<size_t>(c) * (bits / 8);
                    // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes
                    // 32512.
                    sum += bits == 16 ? static_cast<int16_t>(U16(bytes, p)) : (static_cast<int>(bytes[p]) - 128) * 256;
                }
                // Averaging the channels keeps the result in 16 bits: 1000 and -500 give 250.
                sound.samples[f] = static_cast<int16_t>(sum / channels);
            }
            return sound;
        }
        // Chunks are padded to an even length that size leaves out: a 5-byte body at 20 puts the
        // next chunk at 26.
        at = body + size + (size & 1u);
    }
    Fail(where, haveFormat ? "no data chunk" : "no format chunk");
}

Sound LoadWav(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AudioError(file.string() + ": cannot be opened");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(bytes, std::move(name), file.string());
}

}  // namespace engine::audio
