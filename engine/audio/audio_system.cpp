/*
 * Turns sound names into shared sample data and hands that data, with a final volume, to whichever
 * device is installed. Find is the one route from name to data, used for effects, music and device
 * changes, and it remembers failures as well as successes. The current music's name and the
 * volumes are kept here as well as being sent to the device, so a replacement device can be given
 * the same music at the same level.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::audio {

AudioSystem::AudioSystem(std::filesystem::path soundFolder)
    : _folder(std::move(soundFolder)), _device(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // The old device is destroyed before the new one is given anything. _device is never left
    // null, so the other methods call it unchecked.
    _device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    _device->SetMusicPaused(false);
    if (auto music = _music.empty() ? nullptr : Find(_music))
        _device->PlayMusic(std::move(music), AudibleMusicVolume());
}

void AudioSystem::AddSound(Sound sound) {
    std::string name = sound.name;
    _missing.erase(name);
    // Voices still playing an earlier sound of this name keep it alive through their own
    // shared_ptr.
    _sounds[std::move(name)] = std::make_shared<const Sound>(std::move(sound));
}

std::shared_ptr<const Sound> AudioSystem::Find(std::string_view name) {
    if (auto found = _sounds.find(name); found != _sounds.end()) return found->second;
    // A failed name is not tried again until AddSound supplies it.
    if (_missing.contains(name)) return nullptr;
    if (_folder.empty()) {
        log::Warning("Audio: no sound named '{}' (no sound folder set)", name);
    } else {
        try {
            auto sound =
                std::make_shared<const Sound>(LoadWav(_folder / (std::string(name) + ".wav"), std::string(name)));
            _sounds.emplace(std::string(name), sound);
            return sound;
        } catch (const AudioError& e) {
            log::Warning("Audio: sound '{}' does not play: {}", name, e.what());
        }
    }
    _missing.emplace(name);
    return nullptr;
}

void AudioSystem::Play(std::string_view name, float volume) {
    if (_mute || name.empty()) return;
    // The product is clamped, not the factors: 0.5 times 1.5 plays at 0.75, 0.8 times 2 at 1.
    if (auto sound = Find(name)) _device->Play(std::move(sound), std::clamp(_effectVolume * volume, 0.0f, 1.0f));
}

void AudioSystem::PlayMusic(std::string_view name) {
    if (name == _music) return;
    auto sound = Find(name);
    // A missing sound leaves the earlier music playing and _music unchanged.
    if (!sound) return;
    _music = name;
    _device->PlayMusic(std::move(sound), AudibleMusicVolume());
}

void AudioSystem::StopMusic() {
    _music.clear();
    _device->StopMusic();
}

void AudioSystem::SetMusicPaused(bool paused) { _device->SetMusicPaused(paused); }

void AudioSystem::SetVolumes(float effectVolume, float musicVolume, bool mute) {
    _effectVolume = std::clamp(effectVolume, 0.0f, 1.0f);
    _musicVolume = std::clamp(musicVolume, 0.0f, 1.0f);
    _mute = mute;
    // Muting sends volume 0 and does not stop the music.
    _device->SetMusicVolume(AudibleMusicVolume());
}

void AudioSystem::OnShutdown() {
    // The device's thread stops before the scenes (and anything that asked for sounds) go.
    _device = std::make_unique<NullAudioDevice>();
    _music.clear();
}

}  // namespace engine::audio
