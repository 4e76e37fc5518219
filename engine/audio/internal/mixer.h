#pragma once
// The software mixer behind the audio device: a few effect voices and one looping music voice,
// mixed into mono 16-bit output at the device's rate. Sounds at another rate are resampled
// linearly. Not thread-safe: the device locks around every call.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/sound.h"

namespace engine::audio {

class Mixer {
public:
    // When every voice is busy, a new effect takes the place of the one that has played longest.
    static constexpr size_t kMaxVoices = 8;

    explicit Mixer(int32_t outputRate = 22050) : _outputRate(outputRate) {}

    // `volume` 0..1 (clamped).
    void Play(std::shared_ptr<const Sound> sound, float volume);
    // Replaces the music; it loops until StopMusic.
    void PlayMusic(std::shared_ptr<const Sound> sound, float volume);
    void StopMusic() { _music = {}; }
    void SetMusicVolume(float volume);
    // A paused music voice keeps its place.
    void SetMusicPaused(bool paused) { _musicPaused = paused; }

    // Fills `out` with the next samples and advances every voice; silence when nothing plays.
    void Mix(std::span<int16_t> out);

    size_t ActiveVoices() const { return _voices.size(); }
    bool MusicPlaying() const { return _music.sound && !_musicPaused; }

private:
    struct Voice {
        std::shared_ptr<const Sound> sound;
        double position = 0.0;  // in the sound's samples
        double step = 1.0;
        float volume = 1.0f;
    };
    // Adds the voice's next sample times its volume; false once a one-shot voice has ended.
    bool Advance(Voice& voice, float& sum, bool loop) const;
    Voice MakeVoice(std::shared_ptr<const Sound> sound, float volume) const;

    int32_t _outputRate;
    std::vector<Voice> _voices;
    Voice _music;
    bool _musicPaused = false;
};

}  // namespace engine::audio
