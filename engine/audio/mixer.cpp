/*
 * Mixes voices into 16-bit output, one sample at a time. Play and PlayMusic turn a sound into a
 * voice with a read position and a step; Mix lets Advance add each playing voice to a sum and move
 * it on. Effects that run out are dropped, while music wraps round.
 */
#include "engine/audio/internal/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

Mixer::Voice Mixer::MakeVoice(std::shared_ptr<const Sound> sound, float volume) const {
    Voice voice;
    // Source samples per output sample: a 44100 Hz sound on 22050 Hz output steps by 2.0. Read
    // before `sound` is moved from below.
    voice.step = static_cast<double>(sound->sampleRate) / std::max(1, _outputRate);
    voice.sound = std::move(sound);
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    return voice;
}

void Mixer::Play(std::shared_ptr<const Sound> sound, float volume) {
    if (!sound || sound->samples.empty()) return;
    if (_voices.size() >= kMaxVoices) {
        auto longest = std::max_element(_voices.begin(), _voices.end(),
                                        [](const Voice& a, const Voice& b) { return a.position < b.position; });
        *longest = MakeVoice(std::move(sound), volume);
        return;
    }
    _voices.push_back(MakeVoice(std::move(sound), volume));
}

void Mixer::PlayMusic(std::shared_ptr<const Sound> sound, float volume) {
    if (!sound || sound->samples.empty()) {
        StopMusic();
        return;
    }
    // The paused flag is left alone, so music started during a pause stays silent until the pause
    // ends.
    _music = MakeVoice(std::move(sound), volume);
}

void Mixer::SetMusicVolume(float volume) { _music.volume = std::clamp(volume, 0.0f, 1.0f); }

bool Mixer::Advance(Voice& voice, float& sum, bool loop) const {
    const std::vector<int16_t>& s = voice.sound->samples;
    const size_t n = s.size();
    if (voice.position >= static_cast<double>(n)) {
        if (!loop) return false;
        // Keeps the fraction: position 4.5 in a 4-sample loop becomes 0.5. Unlike subtracting n
        // once, this also holds when a step is longer than the loop.
        voice.position = std::fmod(voice.position, static_cast<double>(n));
    }
    const auto i = static_cast<size_t>(voice.position);
    const float t = static_cast<float>(voice.position - static_cast<double>(i));
    // A loop blends its last sample into its first, so the seam does not click.
    const float next = i + 1 < n ? s[i + 1] : (loop ? s[0] : 0.0f);
    sum += (s[i] + (next - s[i]) * t) * voice.volume;
    voice.position += voice.step;
    return true;
}

void Mixer::Mix(std::span<int16_t> out) {
    for (int16_t& sample : out) {
        float sum = 0.0f;
        for (Voice& voice : _voices)
            if (voice.sound && !Advance(voice, sum, false)) voice.sound.reset();
        if (_music.sound && !_musicPaused) Advance(_music, sum, true);
        // Clamped after summing: two voices at 30000 make 60000, written as 32767.
        sample = static_cast<int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
    }
    // Removal waits until here because the loop above iterates over _voices.
    std::erase_if(_voices, [](const Voice& v) { return !v.sound; });
}

}  // namespace engine::audio
