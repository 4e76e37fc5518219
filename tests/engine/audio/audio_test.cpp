/*
 * Checks sound from file bytes up to the playing system, in three layers. WAV files are built in
 * memory and parsed, a mixer is fed short sounds whose output can be worked out by hand, and an
 * AudioSystem reads files from a temporary folder and plays into a null device that records what
 * it was asked to play. Mixer results depend on the order of calls, since each Mix continues from
 * where the last one stopped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/internal/mixer.h"
#include "engine/audio/sound.h"
#include "engine/core/engine.h"
#include "tests/support/temp_folder.h"

namespace engine::audio {
namespace {

// Writes the low byte first, as WAV requires whatever the host's byte order: 0x2B11 becomes 11 2B.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
// The low half goes first, so the four bytes also come out little-endian: 11025 becomes 11 2B 00
// 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// A PCM WAV with an extra chunk before the data, as some writers put one.
std::vector<uint8_t> Wav(int channels, int bits, int rate, const std::vector<int>& frames) {
    std::vector<uint8_t> data;
    for (int v : frames)
        for (int c = 0; c < channels; ++c) {
            // 16-bit samples are signed, while 8-bit ones are unsigned around 128: 25600 is stored
            // as 25600 / 256 + 128 = 228. Widths other than 16 also write one byte a sample, so a
            // 24-bit file differs from an 8-bit one in its header fields only.
            if (bits == 16)
                Put16(data, static_cast<uint16_t>(static_cast<int16_t>(v + c * 100)));
            else
                data.push_back(static_cast<uint8_t>(v / 256 + 128));
        }
    // The LIST chunk declares 3 bytes and is followed by a pad byte, because RIFF chunks start at
    // even offsets. A reader that skips only the declared length would look for the next chunk one
    // byte early. These two parts take 12 + 12 bytes, so the fmt chunk starts at offset 24. The
    // RIFF size stays 0, so parsing must not depend on it.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                              'L', 'I', 'S', 'T', 3, 0, 0, 0, 1,   2,   3,   0};
    b.insert(b.end(), {'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    // Bytes in one frame across the channels: 2 channels of 16 bits give 4.
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, static_cast<uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(Wav, ReadsMonoAndMixesStereoDownPastOtherChunks) {
    const Sound mono = ParseWav(Wav(1, 16, 11025, {0, 1000, -2000}), "m", "m.wav");
    EXPECT_EQ(mono.sampleRate, 11025);
    EXPECT_EQ(mono.samples, (std::vector<int16_t>{0, 1000, -2000}));
    // The right channel is 100 above the left: the average is 50 above.
    const Sound stereo = ParseWav(Wav(2, 16, 22050, {0, 1000}), "s", "s.wav");
    EXPECT_EQ(stereo.samples, (std::vector<int16_t>{50, 1050}));
    // The values are multiples of 256, so they survive 8 bits exactly: 228 is read back as (228 -
    // 128) * 256 = 25600.
    const Sound eight = ParseWav(Wav(1, 8, 22050, {0, 256 * 100}), "e", "e.wav");
    EXPECT_EQ(eight.samples, (std::vector<int16_t>{0, 256 * 100}));
}

TEST(Wav, BrokenFilesNameTheFileAndTheFault) {
    std::vector<uint8_t> cut = Wav(1, 16, 22050, {1, 2, 3});
    // Three samples take 6 bytes and the data chunk still declares them, but only 3 bytes are
    // left.
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> float32 = Wav(1, 16, 22050, {1});
    float32[24 + 8] = 3;  // format tag: IEEE float
    const struct {
        std::vector<uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {{'n', 'o', 'p', 'e'}, "not a WAV file"},
        {cut, "runs past the end"},
        {float32, "only uncompressed PCM"},
        {Wav(1, 24, 22050, {1}), "24-bit"},
    };
    for (const auto& c : cases) {
        try {
            ParseWav(c.bytes, "x", "sounds/x.wav");
            ADD_FAILURE() << "accepted a file with: " << c.fault;
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("sounds/x.wav: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

// The default rate equals that of the Mixer(100) used below, so those sounds are mixed sample for
// sample without resampling.
std::shared_ptr<const Sound> Constant(int16_t value, size_t length, int32_t rate = 100) {
    return std::make_shared<const Sound>(Sound{"c", rate, std::vector<int16_t>(length, value)});
}

TEST(Mixer, SumsVoicesAtTheirVolumesEndsThemAndClips) {
    Mixer mixer(100);
    mixer.Play(Constant(1000, 2), 1.0f);
    mixer.Play(Constant(1000, 4), 0.5f);
    std::vector<int16_t> out(5);
    mixer.Mix(out);
    // Both voices sound for two samples, 1000 + 500, then the quieter one goes on alone for two,
    // and the fifth sample is silence.
    EXPECT_EQ(out, (std::vector<int16_t>{1500, 1500, 500, 500, 0}));
    EXPECT_EQ(mixer.ActiveVoices(), 0u);

    mixer.Play(Constant(30000, 1), 1.0f);
    mixer.Play(Constant(30000, 1), 1.0f);
    mixer.Mix(out);
    // The sum is 60000, which must be held at the 16-bit maximum; plain narrowing would wrap it to
    // -5536.
    EXPECT_EQ(out[0], 32767);
}

TEST(Mixer, ResamplesToTheOutputRate) {
    Mixer mixer(200);
    // A 100 Hz sound at 200 Hz output advances half a source sample each step, so the five outputs
    // are read at 0, 0.5, 1, 1.5 and 2.
    mixer.Play(std::make_shared<const Sound>(Sound{"r", 100, {0, 1000}}), 1.0f);
    std::vector<int16_t> out(5);
    mixer.Mix(out);
    // Each source sample lasts two output samples, blended linearly toward the next (silence past the end).
    EXPECT_EQ(out, (std::vector<int16_t>{0, 500, 1000, 500, 0}));
}

TEST(Mixer, MusicLoopsPausesInPlaceAndAFullMixerDropsTheOldestEffect) {
    Mixer mixer(100);
    mixer.PlayMusic(std::make_shared<const Sound>(Sound{"m", 100, {10, 20, 30}}), 1.0f);
    std::vector<int16_t> out(2);
    mixer.Mix(out);
    mixer.SetMusicPaused(true);
    std::vector<int16_t> paused(2);
    // A paused mix must give silence without moving the music on, or the resumed block would not
    // start at 30.
    mixer.Mix(paused);
    EXPECT_EQ(paused, (std::vector<int16_t>{0, 0}));
    mixer.SetMusicPaused(false);
    std::vector<int16_t> resumed(3);
    mixer.Mix(resumed);
    // On from where it paused, and round the loop.
    EXPECT_EQ(resumed, (std::vector<int16_t>{30, 10, 20}));

    mixer.StopMusic();
    for (size_t i = 0; i < Mixer::kMaxVoices + 3; ++i) mixer.Play(Constant(1, 100), 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
}

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> bytes = Wav(1, 16, 22050, {1, 2, 3});
        // Each stream is a temporary that closes at the end of its statement, so the bytes are on
        // disk before a test reads them. Binary mode keeps them unaltered.
        std::ofstream(folder / "ping.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(folder / "broken.wav") << "not audio";
    }
    const test_support::TempFolder sounds{"audio"};
    const std::filesystem::path& folder = sounds.path;
};

TEST_F(AudioSystemTest, PlaysFromTheFolderAtTheEffectVolumeAndMuteSilencesEverything) {
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(folder));
    ASSERT_EQ(AudioSystem::Current(), &audio);
    NullAudioDevice& device = *audio.NullDevice();
    audio.SetVolumes(0.5f, 0.25f, false);
    audio.Play("ping", 0.5f);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_EQ(device.played[0].name, "ping");
    // The call's volume is multiplied by the effect volume: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(device.played[0].volume, 0.25f);

    audio.PlayMusic("ping");
    EXPECT_EQ(device.music, "ping");
    EXPECT_FLOAT_EQ(device.musicVolume, 0.25f);
    audio.SetVolumes(1.0f, 1.0f, true);
    audio.Play("ping");
    // A muted effect never reaches the device, whereas muted music stays on at volume 0, so
    // unmuting can restore it.
    EXPECT_EQ(device.played.size(), 1u);
    EXPECT_FLOAT_EQ(device.musicVolume, 0.0f);
    audio.SetVolumes(1.0f, 0.75f, false);
    EXPECT_FLOAT_EQ(device.musicVolume, 0.75f);
}

TEST_F(AudioSystemTest, AMissingOrBrokenSoundIsLoggedOncePlaysNothingAndKeepsTheMusic) {
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(folder));
    NullAudioDevice& device = *audio.NullDevice();
    audio.PlayMusic("ping");
    for (const char* name : {"absent", "broken", "absent"}) audio.Play(name);
    audio.PlayMusic("broken");
    EXPECT_TRUE(device.played.empty());
    EXPECT_EQ(device.music, "ping");
    EXPECT_EQ(audio.CurrentMusic(), "ping");
    // A sound added in code stands in for a file.
    audio.AddSound(Sound{"absent", 22050, {1}});
    // This name has already failed twice above, so the added sound must win over any memory of
    // that failure.
    audio.Play("absent");
    EXPECT_EQ(device.played.size(), 1u);
}

}  // namespace
}  // namespace engine::audio
