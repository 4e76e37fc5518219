/*
 * Plays sounds from three sources: the coin event, the click signal shared by all buttons, and the
 * play cues read in LateUpdate. OnEnable connects the first two, looks the effects up ahead of use
 * and starts the music; OnDisable undoes the connections and stops that music. The audio system is
 * fetched anew for each use, and without one nothing is played.
 */
#include "game/feel/game_sounds.h"

#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"
#include "game/events/game_events.h"
#include "game/framework/development_settings.h"

namespace Core {

void GameSounds::OnEnable() {
    CoinCollectEvent::Subscribe({this, &GameSounds::OnCoinCollected});
    _buttonTaps = engine::ui::Button::AnyClicked().Connect(*this, [this] { Play(buttonSound); });
    // Comes before the music so that it starts at the configured volume.
    ApplySettings();
    engine::audio::AudioSystem* audio = engine::audio::AudioSystem::Current();
    if (!audio) return;
    // Read from disk now, as the core comes up, not in the frame that first plays each one.
    for (const std::string* name : {&launchSound, &kickSound, &catchSound, &releaseSound, &landingSound, &glassSound,
                                    &fistSound, &deathSound, &coinSound, &winSound, &buttonSound})
        if (!name->empty()) audio->Find(*name);
    if (!music.empty()) audio->PlayMusic(music);
}

void GameSounds::OnDisable() {
    // Removal goes by equality, so a newly built handler for the same object and method finds the
    // subscribed one.
    CoinCollectEvent::Unsubscribe({this, &GameSounds::OnCoinCollected});
    engine::ui::Button::AnyClicked().Disconnect(_buttonTaps);
    // Stops the music only if it is this component's own track; one started elsewhere plays on.
    if (engine::audio::AudioSystem* audio = engine::audio::AudioSystem::Current();
        audio && audio->CurrentMusic() == music)
        audio->StopMusic();
}

void GameSounds::ApplySettings() {
    engine::audio::AudioSystem* audio = engine::audio::AudioSystem::Current();
    const DevelopmentSettings* settings = DevelopmentSettingsHolder::Current();
    if (!audio || !settings) return;
    // SetVolumes is called only when one of the three values differs, though the check runs every
    // frame.
    if (audio->EffectVolume() != settings->soundVolume || audio->MusicVolume() != settings->musicVolume ||
        audio->Muted() != settings->mute)
        audio->SetVolumes(settings->soundVolume, settings->musicVolume, settings->mute);
}

void GameSounds::Play(const std::string& name) {
    if (engine::audio::AudioSystem* audio = engine::audio::AudioSystem::Current()) audio->Play(name);
}

void GameSounds::OnCoinCollected(engine::Vec3) { Play(coinSound); }

void GameSounds::LateUpdate() {
    ApplySettings();
    // The cues are tested independently, so a frame with both a catch and broken glass plays both
    // sounds.
    const PlayCues& cues = PlayWatcher::ThisFrame();
    if (cues.launched) Play(launchSound);
    // Kicking off an apparatus is heard as letting go.
    if (cues.released) Play(releaseSound);
    if (cues.kicked && !cues.released) Play(kickSound);
    if (cues.caught) Play(catchSound);
    if (cues.landed) Play(landingSound);
    if (cues.glassBroke) Play(glassSound);
    if (cues.fistPunched) Play(fistSound);
    if (cues.died) Play(deathSound);
    if (cues.won) Play(winSound);
}

}  // namespace Core
