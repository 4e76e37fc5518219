#pragma once
// Where sounds go: the SDL device that mixes them to the speakers, or the null device, which
// plays nothing and records what it was asked to play (headless runs and tests never open a
// device).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound.h"

namespace engine::audio {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // `volume` 0..1.
    virtual void Play(std::shared_ptr<const Sound> sound, float volume) = 0;
    // Loops until StopMusic or the next PlayMusic.
    virtual void PlayMusic(std::shared_ptr<const Sound> sound, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetMusicPaused(bool paused) = 0;
};

class NullAudioDevice final : public AudioDevice {
public:
    struct Played {
        std::string name;
        float volume = 0.0f;
    };

    void Play(std::shared_ptr<const Sound> sound, float volume) override { played.push_back({sound->name, volume}); }
    void PlayMusic(std::shared_ptr<const Sound> sound, float volume) override {
        music = sound->name;
        musicVolume = volume;
    }
    void StopMusic() override { music.clear(); }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void SetMusicPaused(bool paused) override { musicPaused = paused; }

    // Every effect in the order asked for.
    std::vector<Played> played;
    // The looping music's name; empty when none plays.
    std::string music;
    float musicVolume = 0.0f;
    bool musicPaused = false;
};

// The default output device through SDL's audio, mixed by Mixer; nullptr (with the reason in
// `whyNot`) when there is no audio driver or no device opens. The caller goes on silently then.
// `bufferSamples` (a power of two) is what the device asks for at a time: a longer buffer adds
// latency but plays on through a late callback, as where the callback shares a thread with frames.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string& whyNot, uint16_t bufferSamples = 512);

}  // namespace engine::audio
