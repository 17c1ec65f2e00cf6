/*
 * Stands between the game and a replaceable sound backend, keeping the music's state, its file and
 * both volumes, so they are known whatever the backend does. Play, pause, stop and volume requests
 * go to the backend first and are then told to the single listener as an event, even when nothing
 * could be played. Backends get resolved paths, while events carry the file as the caller named
 * it. The director's ticks drive step(), which notices when a track has run out.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SimulatedAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

AudioEngine& AudioEngine::instance() {
    // Never deleted, so the this pointer held by the director's time listener stays valid.
    static AudioEngine* engine = new AudioEngine;
    return *engine;
}

// Starting on the simulated backend means backend_ is never null, and setBackend keeps that rule
// by putting one in place of a null argument.
AudioEngine::AudioEngine() : backend_(std::make_unique<SimulatedAudioBackend>()) {
    Director::instance().addTimeListener([this](float dt) { step(dt); });
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SimulatedAudioBackend>();
    // The old backend took its track with it.
    music_ = MusicState::Stopped;
    musicFile_.clear();
    // Only a volume other than 1 is passed on, so a new backend has to start at full volume by
    // itself.
    if (volume_ != 1) backend_->setMusicVolume(volume_);
    if (effectsVolume_ != 1) backend_->setEffectsVolume(effectsVolume_);
}

// The state and file are saved first because setBackend clears both; musicLoops_ survives it. The
// track starts again with a new play call, and no event is emitted. Paused music is played and
// then paused, so that a later resume has a track to continue. A stopped or ended track is not
// started again.
void AudioEngine::handOverTo(std::unique_ptr<AudioBackend> backend) {
    const MusicState music = music_;
    const std::string file = musicFile_;
    setBackend(std::move(backend));
    if (music != MusicState::Playing && music != MusicState::Paused) return;
    musicFile_ = file;
    const bool playing = backend_->playMusic(FileUtils::instance().resolveContent(file), musicLoops_);
    music_ = playing ? MusicState::Playing : MusicState::Ended;
    if (playing && music == MusicState::Paused) {
        backend_->pauseMusic();
        music_ = MusicState::Paused;
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoops_ = loop;
    std::string path = FileUtils::instance().resolveContent(file);
    // An unresolved file still goes on to the backend as an empty path. When the play fails the
    // state becomes Ended rather than Playing, so step() does not report a MusicEnded for it.
    if (path.empty()) log("audio: music file not found: %s", file.c_str());
    // Even a missing track replaces the one playing: the caller asked for that one, not the old.
    music_ = backend_->playMusic(path, loop) ? MusicState::Playing : MusicState::Ended;
    AudioEvent event = eventFor(AudioEvent::Kind::MusicPlay, musicFile_);
    event.loop = loop;
    emit(event);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    // Built before musicFile_ is cleared, so the event can still name the track that was stopped.
    AudioEvent event = eventFor(AudioEvent::Kind::MusicStop, musicFile_);
    event.release = releaseData;
    backend_->stopMusic(releaseData);
    music_ = MusicState::Stopped;
    musicFile_.clear();
    emit(event);
}

void AudioEngine::pauseBackgroundMusic() {
    // Only playing music can become paused, so pausing after a stop or an end leaves the state
    // alone, though the event goes out regardless.
    if (music_ == MusicState::Playing) {
        backend_->pauseMusic();
        music_ = MusicState::Paused;
    }
    emit(eventFor(AudioEvent::Kind::MusicPause, musicFile_));
}

void AudioEngine::resumeBackgroundMusic() {
    if (music_ == MusicState::Paused) {
        backend_->resumeMusic();
        music_ = MusicState::Playing;
    }
    emit(eventFor(AudioEvent::Kind::MusicResume, musicFile_));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // The state alone would be late: it stays Playing until the next step() sees that the backend
    // has finished.
    return music_ == MusicState::Playing && backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // NaN needs its own case because clamp would hand it back unchanged. Otherwise 1.5 becomes 1
    // and -0.2 becomes 0.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(volume_);
    AudioEvent event = eventFor(AudioEvent::Kind::MusicVolume, musicFile_);
    event.value = volume_;
    emit(event);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    std::string path = FileUtils::instance().resolveContent(file);
    if (path.empty()) log("audio: effect file not found: %s", file.c_str());
    unsigned id = backend_->playEffect(path, loop);
    AudioEvent event = eventFor(AudioEvent::Kind::EffectPlay, file);
    event.loop = loop;
    event.effect = id;
    emit(event);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
    AudioEvent event = eventFor(AudioEvent::Kind::EffectStop, "");
    event.effect = id;
    emit(event);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
    emit(eventFor(AudioEvent::Kind::EffectsStop, ""));
}

void AudioEngine::pauseAllEffects() {
    backend_->pauseEffects();
    emit(eventFor(AudioEvent::Kind::EffectsPause, ""));
}

void AudioEngine::resumeAllEffects() {
    backend_->resumeEffects();
    emit(eventFor(AudioEvent::Kind::EffectsResume, ""));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
    AudioEvent event = eventFor(AudioEvent::Kind::EffectsVolume, "");
    event.value = effectsVolume_;
    emit(event);
}

int AudioEngine::soundsPlaying() const {
    return backend_->effectsPlaying() + (isBackgroundMusicPlaying() ? 1 : 0);
}

void AudioEngine::setListener(std::function<void(const AudioEvent&)> listener) {
    listener_ = std::move(listener);
}

void AudioEngine::reset() {
    // Dropped first, so nothing that follows can reach the old listener. The backend object itself
    // is kept and only reset.
    listener_ = nullptr;
    backend_->reset();
    music_ = MusicState::Stopped;
    musicFile_.clear();
    volume_ = 1;
    effectsVolume_ = 1;
}

void AudioEngine::step(float dt) {
    backend_->update(dt);
    // A paused track is not Playing here, so its silence is not taken for an end. The state
    // changes before the event, which reports each end once and lets the listener start another
    // track without having its state overwritten.
    if (music_ == MusicState::Playing && !backend_->isMusicPlaying()) {
        music_ = MusicState::Ended;
        emit(eventFor(AudioEvent::Kind::MusicEnded, musicFile_));
    }
}

void AudioEngine::emit(const AudioEvent& event) {
    // A copy, so a listener may replace itself while being told.
    if (auto listener = listener_) listener(event);
}

AudioEvent AudioEngine::eventFor(AudioEvent::Kind kind, const std::string& file) {
    AudioEvent event;
    event.kind = kind;
    event.file = file;
    return event;
}

}  // namespace engine
