#pragma once
// Sound effects and music for the engine: sounds by name from a folder of WAV files (loaded on
// first use and kept), played on a device. The device is the null one until the program opens a
// real one, so headless runs and tests stay silent and can read what played.
//
//   auto& audio = engine.AddSystem(std::make_unique<audio::AudioSystem>("content/sounds"));
//   audio.Play("coin");

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/device.h"
#include "engine/audio/sound.h"
#include "engine/core/engine.h"

namespace engine::audio {

class AudioSystem : public EngineSystem {
public:
    // `soundFolder` holds <name>.wav for every sound name; empty: every sound must be added.
    explicit AudioSystem(std::filesystem::path soundFolder = {});
    ~AudioSystem() override;

    // The live engine's audio system, nullptr when it has none.
    static AudioSystem* Current();

    // Takes over the device; nullptr puts the null device back.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *_device; }
    // The null device when that is the one in use, else nullptr.
    NullAudioDevice* NullDevice() { return dynamic_cast<NullAudioDevice*>(_device.get()); }

    // A sound under `name`, in place of any file of that name.
    void AddSound(Sound sound);
    // The sound of that name, loaded on first use; nullptr (logged once per name) when its file
    // is missing or unreadable.
    std::shared_ptr<const Sound> Find(std::string_view name);

    // An effect at effectVolume times `volume`; nothing while muted or when the sound is missing.
    void Play(std::string_view name, float volume = 1.0f);
    // Loops the music at musicVolume; the same music asked for again keeps playing where it is.
    void PlayMusic(std::string_view name);
    void StopMusic();
    // Pausing (the window lost focus) keeps the music's place.
    void SetMusicPaused(bool paused);

    // 0..1 each. Muting silences effects and music at once, and unmuting brings the music back.
    void SetVolumes(float effectVolume, float musicVolume, bool mute);
    float EffectVolume() const { return _effectVolume; }
    float MusicVolume() const { return _musicVolume; }
    bool Muted() const { return _mute; }
    const std::string& CurrentMusic() const { return _music; }

    void OnShutdown() override;

private:
    float AudibleMusicVolume() const { return _mute ? 0.0f : _musicVolume; }

    std::filesystem::path _folder;
    std::unique_ptr<AudioDevice> _device;
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> _sounds;
    std::set<std::string, std::less<>> _missing;
    std::string _music;
    float _effectVolume = 1.0f;
    float _musicVolume = 1.0f;
    bool _mute = false;
};

}  // namespace engine::audio
