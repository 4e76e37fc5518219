/*
 * Plays sounds on the default output through SDL. Calls on the device change the mixer under the
 * device lock, and SDL's callback has the mixer fill each buffer. Opening has a fixed order: start
 * the audio subsystem, create the object, open the SDL device with that object as callback data,
 * then unpause it.
 */
#include <SDL.h>

#include "engine/audio/device.h"
#include "engine/audio/internal/mixer.h"

namespace engine::audio {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID id, int32_t rate) : _id(id), _mixer(rate) {}
    ~SdlAudioDevice() override {
        // Closing comes first: it ends the callbacks, which would otherwise still use _mixer while
        // it is destroyed.
        SDL_CloseAudioDevice(_id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The callback reads the mixer on SDL's audio thread; the device lock keeps the two apart.
    static void Callback(void* self, Uint8* stream, int length) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        // `length` counts bytes: 1024 bytes are 512 mono samples.
        device->_mixer.Mix({reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t)});
    }
    void Start(SDL_AudioDeviceID id) {
        _id = id;
        // SDL opens a device paused, so the mixer is first asked for samples after this call.
        SDL_PauseAudioDevice(_id, 0);
    }

    void Play(std::shared_ptr<const Sound> sound, float volume) override {
        Locked([&] { _mixer.Play(std::move(sound), volume); });
    }
    void PlayMusic(std::shared_ptr<const Sound> sound, float volume) override {
        Locked([&] { _mixer.PlayMusic(std::move(sound), volume); });
    }
    void StopMusic() override {
        Locked([&] { _mixer.StopMusic(); });
    }
    void SetMusicVolume(float volume) override {
        Locked([&] { _mixer.SetMusicVolume(volume); });
    }
    void SetMusicPaused(bool paused) override {
        Locked([&] { _mixer.SetMusicPaused(paused); });
    }

private:
    // Runs `f` before returning, so the lambdas can capture the caller's arguments by reference.
    template <class F>
    void Locked(F&& f) {
        SDL_LockAudioDevice(_id);
        f();
        SDL_UnlockAudioDevice(_id);
    }

    SDL_AudioDeviceID _id;
    Mixer _mixer;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string& whyNot, uint16_t bufferSamples) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    // Created before the open because `userdata` needs its address; the id is 0 until Start.
    // Created after the init succeeded, so the destructor's quit pairs with it.
    auto device = std::make_unique<SdlAudioDevice>(0, 22050);
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = bufferSamples;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // SDL converts our mono 16-bit stream to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        whyNot = std::string("no audio device opens: ") + SDL_GetError();
        return nullptr;  // the device's destructor quits the subsystem
    }
    device->Start(id);
    return device;
}

}  // namespace engine::audio
